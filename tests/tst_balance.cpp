// "ledgerdb balance": the walk that finds the wrong balances; the command
// itself, on both engines, is in tst_commands.cpp.
#include "platform/data/DataError.h"
#include "platform/data/Decimal.h"
#include "tools/Balance.h"

#include <QTest>

namespace {

// An empty text stands for an empty field, not for zero. The view borrows the string's own UTF-16,
// which outlives the call.
Value amount(const QString& text)
{
    if (text.isEmpty())
        return {};
    return Value::ofNumber(
        decimal::parse(std::u16string_view(reinterpret_cast<const char16_t*>(text.utf16()), std::size_t(text.size())), 10, 2).scaled);
}

// Entries from "income/outcome/balance" triples, numbered from 1.
std::vector<ledger::EntryValues> entries(const QStringList& rows)
{
    std::vector<ledger::EntryValues> out;
    for (const QString& row : rows) {
        const QStringList parts = row.split(u'/');
        ledger::EntryValues e;
        // The size before the push, so the first entry gets ID 1.
        e[ledger::kId] = Value::ofNumber(std::int64_t(out.size()) + 1);
        e[ledger::kIncome] = amount(parts[0]);
        e[ledger::kOutcome] = amount(parts[1]);
        e[ledger::kBalance] = amount(parts[2]);
        out.push_back(e);
    }
    return out;
}

}  // namespace

class TestBalance : public QObject {
    Q_OBJECT
private slots:
    void findsWrongBalances_data()
    {
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QStringList>("wrong");  // "ID:should be"
        QTest::newRow("all right") << QStringList{"100//100", "/12.5/87.5", "0.01//87.51"} << QStringList{};
        QTest::newRow("first starts from 0") << QStringList{"100//90"} << QStringList{"1:100.00"};
        QTest::newRow("empty amounts count 0") << QStringList{"//0", "//"} << QStringList{"2:0.00"};
        // 100 - 10 is 90, so the stored 95 is wrong; the next entry is checked against 90 - 5 = 85
        // and is right. The walk goes on from the balance it expects, not from the stored one.
        QTest::newRow("one typo reported once") << QStringList{"100//100", "/10/95", "/5/85"} << QStringList{"2:90.00"};
        // Here the stored balances after the change all rest on the old amount: 100 - 20 = 80 and
        // 80 - 5 = 75, so both are reported.
        QTest::newRow("changed amount carries on") << QStringList{"100//100", "/20/90", "/5/85"} << QStringList{"2:80.00", "3:75.00"};
        // 0.1 + 0.2 - 0.3 must be exactly 0, which binary floating point would miss.
        QTest::newRow("exact cents") << QStringList{"0.1//0.1", "0.2//0.3", "/0.3/0"} << QStringList{};
        QTest::newRow("negative balance") << QStringList{"/50/-50", "/0.01/-50"} << QStringList{"2:-50.01"};
    }
    void findsWrongBalances()
    {
        QFETCH(QStringList, rows);
        QFETCH(QStringList, wrong);
        QStringList found;
        for (const tool::WrongBalance& w : tool::wrongBalances(entries(rows)))
            found << QStringLiteral("%1:%2").arg(w.id).arg(QString::fromStdString(decimal::formatFixed(w.expected, 2)));
        QCOMPARE(found, wrong);
    }

    void aBalanceTooLargeForAnAmountIsRefused()
    {
        // 99999999.99 + 0.01 needs one digit more than an amount has, so the walk throws instead
        // of reporting a balance.
        QVERIFY_THROWS_EXCEPTION(DataError, tool::wrongBalances(entries({"99999999.99//99999999.99", "0.01//0"})));
    }
};

QTEST_GUILESS_MAIN(TestBalance)
#include "tst_balance.moc"
