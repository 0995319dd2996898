// The first entries of a file as an import will store them, for the dialog
// that shows them: each with its line, the lines that are no entries with
// why, those the ledger holds already marked (KnownEntries, counted), the
// balances a ledger that keeps its own will give them. The import itself
// leaving duplicates out is in tst_bankcsv.cpp.
#include "import/CsvPreview.h"
#include "import/KnownEntries.h"
#include "platform/data/Field.h"

#include <QTest>

namespace {

using Kind = csv::PreviewLine::Kind;

ledger::EntryValues entry(const char* type, const char* income, const char* outcome, const char* name)
{
    const ledger::EntryFields fields;
    ledger::EntryValues e;
    e[ledger::kTypeName] = fields[ledger::kTypeName].parse(QString::fromUtf8(type));
    e[ledger::kIncome] = fields[ledger::kIncome].parse(QString::fromLatin1(income));
    e[ledger::kOutcome] = fields[ledger::kOutcome].parse(QString::fromLatin1(outcome));
    e[ledger::kActName] = fields[ledger::kActName].parse(QString::fromUtf8(name));
    return e;
}

// A preview's lines as "LINE KIND TYPE|INCOME|OUTCOME|BALANCE|NAME" or
// "LINE KIND reason".
QStringList shape(const csv::Preview& p)
{
    QStringList out;
    for (const csv::PreviewLine& l : p.lines) {
        static const char* const kinds[] = {"entry", "duplicate", "no amount", "refused"};
        QString text = QStringLiteral("%1 %2 ").arg(QString::number(l.line), QLatin1String(kinds[int(l.kind)]));
        if (l.problem) {
            text += l.problem->reason();
        } else {
            QStringList values{l.values[ledger::kTypeName].text};
            for (int f : {ledger::kIncome, ledger::kOutcome, ledger::kBalance})
                values << ledger::amountText(l.values[std::size_t(f)]);
            values << l.values[ledger::kActName].text;
            text += values.join(u'|');
        }
        out << text;
    }
    return out;
}

csv::ImportOptions bankOptions()
{
    csv::ImportOptions o;
    o.map.amount = QStringLiteral("Amount");
    o.map.name = QStringList{QStringLiteral("Memo")};
    o.map.columns[ledger::kBalance] = QStringLiteral("Balance");
    return o;
}

const QByteArray kBank(
    "Memo,Amount,Balance\n"
    "Beginning balance,,100.00\n"
    "Coffee,-3.50,96.50\n"
    "Coffee,-3.50,93.00\n"
    "\n"
    "Salary,\"1,000.00\",\"1,093.00\"\n"
    "Books,12x,1081.00\n"
    "Rent,-700.00,381.00\n");

}  // namespace

class TestCsvPreview : public QObject {
    Q_OBJECT
private slots:
    // In the file's order: the entries, those the ledger holds marked and
    // counted (two like coffees, one in the ledger), the lines that are no
    // entries with why and the fix; no more than asked for.
    void showsTheFirstEntries()
    {
        csv::KnownEntries known;
        known.add(entry("Outcome", "", "3.50", "Coffee"));
        known.add(entry("Income", "5", "", "Something else"));
        csv::BytesSource source(kBank);
        const csv::Preview p = csv::preview(source, bankOptions(), 4, &known);
        QCOMPARE(shape(p), QStringList({"2 no amount Amount: the amount is empty.", "3 duplicate Outcome||3.50|96.50|Coffee",
                                        "4 entry Outcome||3.50|93.00|Coffee", "6 entry Income|1000.00||1093.00|Salary",
                                        "7 refused Amount: \"12x\" is not a number.", "8 entry Outcome||700.00|381.00|Rent"}));
        QVERIFY(!p.more);
        QCOMPARE(p.lines[0].problem->fix().kind, csv::Fix::Kind::SkipIncomplete);
        QCOMPARE(p.lines[4].problem->field(), QStringLiteral("Amount"));
        QVERIFY(!p.stopped && !p.failed);
        QCOMPARE(p.header.fields.size(), std::size_t(3));

        csv::BytesSource again(kBank);
        const csv::Preview first = csv::preview(again, bankOptions(), 2);
        QCOMPARE(shape(first), QStringList({"2 no amount Amount: the amount is empty.", "3 entry Outcome||3.50|96.50|Coffee",
                                            "4 entry Outcome||3.50|93.00|Coffee"}));
        QVERIFY(first.more);
    }

    // Into a ledger that keeps its balance: the balances it will give, from
    // the one before, the duplicates left out of them.
    void givesTheBalancesALedgerWillGive()
    {
        csv::KnownEntries known;
        known.add(entry("Outcome", "", "3.5", "Coffee"));
        csv::ImportOptions o = bankOptions();
        o.skipIncomplete = true;
        csv::BytesSource source(kBank);
        const csv::Preview p = csv::preview(source, o, 3, &known, 1000);
        QCOMPARE(shape(p).mid(1, 3), QStringList({"3 duplicate Outcome||3.50|96.50|Coffee", "4 entry Outcome||3.50|6.50|Coffee",
                                                  "6 entry Income|1000.00||1006.50|Salary"}));
    }

    // What stops the reading is said, with the lines before it.
    void saysWhatStopsIt()
    {
        csv::ImportOptions o = bankOptions();
        o.map.amount = QStringLiteral("Betrag");
        csv::BytesSource wrong(kBank);
        const csv::Preview header = csv::preview(wrong, o, 10);
        QVERIFY(header.lines.empty());
        QVERIFY(header.stopped);
        QCOMPARE(header.stopped->line(), 1);
        QCOMPARE(header.stopped->choice().kind, csv::Choice::Kind::Amount);

        const QByteArray broken("Memo,Amount,Balance\nCoffee,-3.50,1\n\"Never closed,1,1\n");
        csv::BytesSource source(broken);
        const csv::Preview p = csv::preview(source, bankOptions(), 10);
        QCOMPARE(shape(p), QStringList({"2 entry Outcome||3.50|1.00|Coffee"}));
        QVERIFY(p.stopped);
        QCOMPARE(p.stopped->line(), 3);

        csv::ImportOptions skipped = bankOptions();
        skipped.format.skip = 9;
        csv::BytesSource shortFile(broken);
        QVERIFY(csv::preview(shortFile, skipped, 10).failed);
    }

    // Entries are alike by type, amounts and name: not by ID or balance;
    // no value and an empty text alike; amounts to the cent.
    void knownEntriesCompareTypeAmountsAndName()
    {
        csv::KnownEntries known;
        ledger::EntryValues stored = entry("Outcome", "", "3.50", "Coffee");
        stored[ledger::kId] = Value::ofNumber(7);
        stored[ledger::kBalance] = Value::ofNumber(1234);
        known.add(stored);
        known.add(entry("", "1", "", ""));
        QCOMPARE(known.size(), std::size_t(2));
        QVERIFY(!known.take(entry("Outcome", "", "3.51", "Coffee")));
        QVERIFY(!known.take(entry("Outcome", "", "3.50", "coffee")));
        QVERIFY(!known.take(entry("Income", "", "3.50", "Coffee")));
        QVERIFY(!known.take(entry("Outcome", "3.50", "", "Coffee")));
        QVERIFY(known.take(entry("Outcome", "", "3.5", "Coffee")));
        QVERIFY(!known.take(entry("Outcome", "", "3.5", "Coffee")));
        ledger::EntryValues empty = entry("", "1", "", "");
        empty[ledger::kActName] = Value::ofText(QString());
        QVERIFY(known.take(empty));
    }
};

QTEST_GUILESS_MAIN(TestCsvPreview)
#include "tst_csvpreview.moc"
