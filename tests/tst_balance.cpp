// "ledgerdb balance": the running balance checked, and fixed.
#include "platform/data/DataError.h"
#include "platform/data/Decimal.h"
#include "support/LedgerDb.h"
#include "support/TestLedger.h"
#include "tools/Balance.h"

#include <QTest>
#include <sqlite3.h>

namespace {

Value amount(const QString& text)
{
    if (text.isEmpty())
        return {};
    return Value::ofNumber(decimal::parse(std::u16string_view(reinterpret_cast<const char16_t*>(text.utf16()), std::size_t(text.size())), 10, 2).scaled);
}

// Entries from "income/outcome/balance" triples, numbered from 1.
std::vector<ledger::EntryValues> entries(const QStringList& rows)
{
    std::vector<ledger::EntryValues> out;
    for (const QString& row : rows) {
        const QStringList parts = row.split(u'/');
        ledger::EntryValues e;
        e[ledger::kId] = Value::ofNumber(std::int64_t(out.size()) + 1);
        e[ledger::kIncome] = amount(parts[0]);
        e[ledger::kOutcome] = amount(parts[1]);
        e[ledger::kBalance] = amount(parts[2]);
        out.push_back(e);
    }
    return out;
}

std::vector<Entry> withBalances(std::vector<Entry> rows, const QStringList& balances)
{
    for (std::size_t i = 0; i < rows.size(); ++i)
        rows[i].balance = balances[qsizetype(i)];
    return rows;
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
        QTest::newRow("one typo reported once") << QStringList{"100//100", "/10/95", "/5/85"} << QStringList{"2:90.00"};
        QTest::newRow("changed amount carries on") << QStringList{"100//100", "/20/90", "/5/85"}
                                                   << QStringList{"2:80.00", "3:75.00"};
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
        QVERIFY_THROWS_EXCEPTION(DataError, tool::wrongBalances(entries({"99999999.99//99999999.99", "0.01//0"})));
    }

    void reportsAndFailsWithoutChangingAnything()
    {
        TestLedger file(withBalances(sampleEntries(), {"100", "87.5", "80", "100.24"}));
        const QByteArray before = fileBytes(file.path());
        const ToolRun r = ledgerdb({QStringLiteral("balance")});
        QCOMPARE(r.status, 1);
        QCOMPARE(r.outText().split(u'\n').first(), QStringLiteral("ID 3: Balance is 80.00, should be 80.25 (87.50 + 0.00 - 7.25)"));
        QVERIFY2(r.outText().contains(QLatin1String("1 of 4 balances")), qPrintable(r.outText()));
        QCOMPARE(fileBytes(file.path()), before);
    }

    void rightBalancesAreOk()
    {
        TestLedger file(sampleEntries());
        const ToolRun r = ledgerdb({QStringLiteral("balance"), file.path()});
        QCOMPARE(r.status, 0);
        QVERIFY2(r.outText().contains(QLatin1String("All 4 balances")), qPrintable(r.outText()));
    }

    void fixRewritesExactlyTheWrongBalances()
    {
        std::vector<Entry> rows = withBalances(sampleEntries(), {"100", "", "80", "100.24"});
        rows[1].income = QStringLiteral("0.5");  // 100 + 0.5 - 12.5 = 88
        TestLedger file(rows);
        const ToolRun r = ledgerdb({QStringLiteral("balance"), QStringLiteral("--fix")});
        QCOMPARE(r.status, 0);
        const QStringList lines = r.outText().split(u'\n', Qt::SkipEmptyParts);
        QCOMPARE(lines.value(0), QStringLiteral("ID 2: Balance is empty, should be 88.00 (100.00 + 0.50 - 12.50)"));
        QCOMPARE(lines.value(1), QStringLiteral("ID 3: Balance is 80.00, should be 80.75 (88.00 + 0.00 - 7.25)"));
        QCOMPARE(lines.value(2), QStringLiteral("ID 4: Balance is 100.24, should be 100.74 (80.75 + 19.99 - 0.00)"));
        QVERIFY2(lines.value(3).startsWith(QLatin1String("Changed the balance of 3 of 4 entries")), qPrintable(r.outText()));
        const std::vector<Entry> after = file.rows();
        QCOMPARE(after[0].balance, QStringLiteral("100"));
        QCOMPARE(after[1].balance, QStringLiteral("88"));
        QCOMPARE(after[2].balance, QStringLiteral("80.75"));
        QCOMPARE(after[3].balance, QStringLiteral("100.74"));
        QCOMPARE(after[1].income, QStringLiteral("0.5"));
        QCOMPARE(ledgerdb({QStringLiteral("balance")}).status, 0);
    }

    void fixRefusesWhileAnotherProgramHoldsTheWriteLock()
    {
        TestLedger file(withBalances(sampleEntries(), {"1", "2", "3", "4"}));
        sqlite3* other = nullptr;
        QCOMPARE(sqlite3_open(QFile::encodeName(file.path()).constData(), &other), SQLITE_OK);
        QCOMPARE(sqlite3_exec(other, "BEGIN IMMEDIATE; UPDATE AList SET ActName = 'held' WHERE ID = 1", nullptr, nullptr, nullptr), SQLITE_OK);
        const ToolRun r = ledgerdb({QStringLiteral("balance"), QStringLiteral("--fix")});
        sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(other);
        QCOMPARE(r.status, 1);
        QVERIFY2(r.err.contains(QLatin1String("is locked by another program")), qPrintable(r.err));
        QVERIFY2(r.err.contains(QLatin1String("The change was not stored")), qPrintable(r.err));
        QCOMPARE(file.rows(), withBalances(sampleEntries(), {"1", "2", "3", "4"}));
    }

    void aStoredValueThatIsNoAmountStopsTheCheck()
    {
        TestLedger file(sampleEntries());
        file.exec(QStringLiteral("UPDATE AList SET Outcome = 12.345 WHERE ID = 3"));
        const QByteArray before = fileBytes(file.path());
        const ToolRun r = ledgerdb({QStringLiteral("balance"), QStringLiteral("--fix")});
        QCOMPARE(r.status, 1);
        QVERIFY2(r.err.contains(QLatin1String("The entry with ID 3 holds a value that is not an amount: Outcome: 12.345 has more than 2 decimal places")),
                 qPrintable(r.err));
        QCOMPARE(fileBytes(file.path()), before);
    }

    void notALedgerFailsClearly()
    {
        TestLedger file({}, false);
        const ToolRun r = ledgerdb({QStringLiteral("balance"), QStringLiteral("missing.mdb")});
        QCOMPARE(r.status, 1);
        QVERIFY2(r.err.contains(QLatin1String("there is no such file")), qPrintable(r.err));
        QVERIFY(!QFile::exists(QStringLiteral("missing.mdb")));
    }
};

QTEST_GUILESS_MAIN(TestBalance)
#include "tst_balance.moc"
