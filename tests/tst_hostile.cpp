// What other programs' statements do to a ledger that keeps its balance, one
// table of statements for each engine, each run by a connection of its own
// (SQLite's C API, libpq), as another program would: every statement the
// database takes either leaves every balance right ("ledgerdb balance" finds
// none wrong) and a history from which "ledgerdb restore" of every change
// brings back each entry as it was, or is refused, with the ledger's message
// and the ledger as it was. The one statement a file lets past, a write of
// "Balance" alone, is reported by "ledgerdb balance" and repaired by --fix.
#include "ledger/LedgerFile.h"
#include "ledger/LedgerHistory.h"
#include "ledger/LedgerSql.h"
#include "support/LedgerDb.h"
#include "support/TestLedger.h"

#include <QTest>

namespace {

// What a statement may do to the ledger.
enum class Outcome {
    // The one outcome that leaves the switch in runOne and goes on to the balance check and the
    // restore.
    Kept,     // taken; balances right, every change restorable
    Refused,  // refused with the message given; nothing changed
    Report,   // taken, and "ledgerdb balance" reports the balance it wrote
};

// Eight entries, as "ledgerdb demo" makes them.
std::vector<Entry> eight()
{
    // The fields are ID, type, income, outcome, balance and name. Each balance is the one before
    // it plus income less outcome: 2500 - 820.5 = 1679.5, then 1679.5 - 64.3 = 1615.2. The report
    // expected in runOne quotes that last figure, so a changed amount in the first three entries
    // has to be followed there.
    return {
        {1, "Income", "2500", {}, "2500", "Salary March"},   {2, "Outcome", {}, "820.5", "1679.5", "Rent"},
        {3, "Outcome", {}, "64.3", "1615.2", "Groceries"},   {4, "Outcome", {}, "12", "1603.2", "Lunch"},
        {5, "Income", "150.75", {}, "1753.95", "Bicycle"},   {6, "Outcome", {}, "39.99", "1713.96", "Phone bill"},
        {7, "Outcome", {}, "230", "1483.96", "Electricity"}, {8, "Income", "2500", {}, "3983.96", "Salary April"},
    };
}

std::vector<std::int64_t> recordedChanges(const TestLedger& ledger)
{
    // Opened anew on each call, apart from the connection that ran the statement, so it reads what
    // that statement left stored.
    ledger::LedgerFile file(ledger.location());
    std::vector<std::int64_t> numbers;
    for (const ledger::Change& c : ledger::History(file).changes())
        numbers.push_back(c.number);
    return numbers;
}

// The message may be left out, because runOne looks at it for Refused alone. The order of the
// values streamed here must be that of the addColumn calls: sql, outcome, message.
void addRow(const char* name, const QString& sql, Outcome outcome, const char* message = "")
{
    QTest::newRow(name) << sql << outcome << QString::fromLatin1(message);
}

// Runs `sql` on a fresh kept ledger of eight entries and checks what it left.
void runOne(Backend backend, const QString& sql, Outcome outcome, const QString& message)
{
    TestLedger ledger(eight(), true, backend);
    ledger.keepBalance();
    // Read after keepBalance, so that a later difference comes from the statement and not from
    // setting the ledger up.
    const std::vector<Entry> before = ledger.rows();
    const QString error = ledger.attempt(sql);
    switch (outcome) {
        case Outcome::Refused:
            // The database may put words of its own around the message, hence contains. A
            // statement that was taken leaves the error empty, which fails here too.
            QVERIFY2(error.contains(message), qPrintable(error));
            QCOMPARE(ledger.rows(), before);
            QVERIFY(recordedChanges(ledger).empty());
            return;
        case Outcome::Report: {
            QVERIFY2(error.isEmpty(), qPrintable(error));
            QVERIFY(recordedChanges(ledger).empty());
            const ToolRun found = ledgerdb({QStringLiteral("balance"), ledger.argument()});
            // The text is that of one statement, the write of 0 to the balance of ID 3; another
            // row with this outcome would need its own ID and amounts here.
            QVERIFY2(found.status == 1 && found.outText().startsWith(QLatin1String("ID 3: Balance is 0.00, should be 1615.20")),
                     qPrintable(found.outText()));
            QCOMPARE(ledgerdb({QStringLiteral("balance"), QStringLiteral("--fix"), ledger.argument()}).status, 0);
            // The repair has to give back the old balance exactly and touch nothing else.
            QCOMPARE(ledger.rows(), before);
            return;
        }
        case Outcome::Kept:
            break;
    }
    QVERIFY2(error.isEmpty(), qPrintable(error));
    const ToolRun check = ledgerdb({QStringLiteral("balance"), ledger.argument()});
    QVERIFY2(check.status == 0 && check.outText().contains(QLatin1String("The ledger keeps its balance itself")),
             qPrintable(check.outText() + check.err));
    const std::vector<std::int64_t> changes = recordedChanges(ledger);
    // An empty history is right for a statement that changed nothing, such as an insert that gives
    // way to an existing ID, but not once the rows differ.
    if (ledger.rows() != before)
        QVERIFY2(!changes.empty(), "the ledger changed, and nothing was recorded");
    if (!changes.empty()) {
        // The recorded numbers go to one restore command, in the order the history gives them, so
        // changes to the same entry are undone together.
        QStringList restore{QStringLiteral("restore"), ledger.argument()};
        for (const std::int64_t n : changes)
            restore << QString::number(n);
        const ToolRun r = ledgerdb(restore);
        QVERIFY2(r.status == 0, qPrintable(r.err));
    }
    // Checks both ways here: a ledger that never changed, and one that was restored. Entries the
    // statement added must be gone again, and deleted ones back with their old ID and balance.
    QCOMPARE(ledger.rows(), before);
}

}  // namespace

// QTest carries the outcome in a QVariant, which needs this declaration outside any namespace and
// ahead of the addColumn and QFETCH calls that use the type.
Q_DECLARE_METATYPE(Outcome)

class TestHostile : public QObject {
    Q_OBJECT
private slots:
    // In a file, as the sqlite3 shell runs them: recursive_triggers off,
    // SQLite's default, unless the statement turns it on.
    void statementsOnAFile_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<Outcome>("outcome");
        QTest::addColumn<QString>("message");
        const char* replaced = ledger::LedgerSql::kReplaced;
        const char* renumbered = ledger::LedgerSql::kFileIdChanges;
        const char* notAnAmount = ledger::LedgerSql::kNotAnAmount;
        // ID 3 exists already with an outcome of 64.3, so the statements built on these values run
        // into a conflict.
        const QString values = QStringLiteral("(ID,TypeName,Income,Outcome,ActName) VALUES (3,'Outcome',NULL,70,'Groceries')");
        // With recursive_triggers off, SQLite removes the replaced row without firing its delete
        // triggers, so the old entry would vanish unrecorded if this were taken.
        addRow("REPLACE", "REPLACE INTO AList" + values, Outcome::Refused, replaced);
        addRow("INSERT OR REPLACE", "INSERT OR REPLACE INTO AList" + values, Outcome::Refused, replaced);
        addRow("REPLACE, recursive triggers on", "PRAGMA recursive_triggers = ON; REPLACE INTO AList" + values, Outcome::Refused, replaced);
        addRow("INSERT OR REPLACE of many",
               "INSERT OR REPLACE INTO AList SELECT ID, TypeName, Income, Outcome + 1, Balance, ActName FROM AList WHERE ID >= 6",
               Outcome::Refused, replaced);
        // No entry has ID 20, so nothing is replaced: the refusal must hang on the conflict, not
        // on the words OR REPLACE.
        addRow("INSERT OR REPLACE of a new ID",
               "INSERT OR REPLACE INTO AList(ID,TypeName,Outcome,ActName) VALUES (20,'Outcome',70,'Groceries')", Outcome::Kept);
        // The conflict becomes an update in place, from 64.3 to 70, and the balance of ID 3 goes
        // to 1679.5 - 70 = 1609.5.
        addRow("UPSERT", "INSERT INTO AList" + values + " ON CONFLICT(ID) DO UPDATE SET Outcome = excluded.Outcome", Outcome::Kept);
        addRow("UPSERT that does nothing", "INSERT INTO AList" + values + " ON CONFLICT DO NOTHING", Outcome::Kept);
        addRow("INSERT OR IGNORE", "INSERT OR IGNORE INTO AList" + values, Outcome::Kept);
        // Comes in as an insert, but the conflict on ID 2 turns it into an update of the row
        // number.
        addRow("UPSERT that renumbers", "INSERT INTO AList(ID,Outcome) VALUES (2,1) ON CONFLICT(ID) DO UPDATE SET rowid = 100",
               Outcome::Refused, renumbered);
        // SQLite knows the row number by the names rowid, oid and _rowid_ as well, in any letter
        // case, so a rule that watched for the name ID alone could be passed by.
        addRow("rowid", "UPDATE AList SET rowid = 100 WHERE ID = 2", Outcome::Refused, renumbered);
        addRow("oid", "UPDATE AList SET OID = 100 WHERE ID = 2", Outcome::Refused, renumbered);
        addRow("_rowid_", "UPDATE AList SET _rowid_ = 100 WHERE ID = 2", Outcome::Refused, renumbered);
        addRow("ID", "UPDATE AList SET \"ID\" = 100 WHERE ID = 2", Outcome::Refused, renumbered);
        addRow("every ID", "UPDATE AList SET id = id + 100", Outcome::Refused, renumbered);
        // Number 3 is taken, so OR REPLACE would also push out the entry that has it.
        addRow("UPDATE OR REPLACE of rowid", "UPDATE OR REPLACE AList SET rowid = 3 WHERE ID = 2", Outcome::Refused, renumbered);
        // An SQLite column can hold text or a blob where a number is meant, so the ledger has to
        // refuse these itself; on the server the column's type does it.
        addRow("a text amount", "UPDATE AList SET Outcome = '12.5x' WHERE ID = 2", Outcome::Refused, notAnAmount);
        addRow("a decimal comma", "UPDATE AList SET Outcome = '1,5' WHERE ID = 2", Outcome::Refused, notAnAmount);
        addRow("an empty text", "UPDATE AList SET Outcome = '' WHERE ID = 2", Outcome::Refused, notAnAmount);
        addRow("a blob", "UPDATE AList SET Outcome = x'3132' WHERE ID = 2", Outcome::Refused, notAnAmount);
        addRow("three decimals", "UPDATE AList SET Outcome = 0.004 WHERE ID = 2", Outcome::Refused, notAnAmount);
        addRow("three decimals, more", "UPDATE AList SET Income = 12.345 WHERE ID = 1", Outcome::Refused, notAnAmount);
        addRow("nine digits", "UPDATE AList SET Outcome = 123456789 WHERE ID = 2", Outcome::Refused, notAnAmount);
        addRow("1e300", "UPDATE AList SET Outcome = 1e300 WHERE ID = 2", Outcome::Refused, notAnAmount);
        // Inserts need the same check as updates, so two of the bad amounts are tried again as new
        // entries.
        addRow("a text amount added", "INSERT INTO AList(TypeName,Income,ActName) VALUES ('Income','12.5x','x')", Outcome::Refused,
               notAnAmount);
        addRow("three decimals added", "INSERT INTO AList(TypeName,Income,ActName) VALUES ('Income',0.005,'x')", Outcome::Refused,
               notAnAmount);
        addRow("a number as text", "UPDATE AList SET Outcome = '12.50' WHERE ID = 2", Outcome::Kept);
        // 902.5500000000001, which every program shows as 902.55.
        addRow("a product", "UPDATE AList SET Outcome = Outcome * 1.1 WHERE ID = 2", Outcome::Kept);
        // With both entries empty the running balance starts from nothing, and ID 3 comes to
        // -64.3: a negative balance has to be taken.
        addRow("empty amounts", "UPDATE AList SET Income = NULL, Outcome = NULL WHERE ID IN (1, 2)", Outcome::Kept);
        addRow("an empty entry", "INSERT INTO AList DEFAULT VALUES", Outcome::Kept);
        // Two changes to one ID. Restoring both must end at the outcome of 64.3, not at the income
        // of 5.
        addRow("an entry put back",
               "DELETE FROM AList WHERE ID = 3; INSERT INTO AList(ID,TypeName,Income,ActName) VALUES (3,'Income',5,'x')", Outcome::Kept);
        // The amount itself fits, and so do the balances up to ID 7. The last one does not:
        // 3983.96 + 99999999.99 - 2500 = 100001483.95, so a later entry decides the refusal.
        addRow("a balance too large", "UPDATE AList SET Income = 99999999.99 WHERE ID = 1", Outcome::Refused, ledger::LedgerSql::kTooLarge);
        // ID 1 has no outcome, and NULL + 1 stays NULL. The other three each lose 1, which leaves
        // ID 4 at 1600.2.
        addRow("many amounts", "UPDATE AList SET Outcome = Outcome + 1 WHERE ID <= 4", Outcome::Kept);
        // SQL reads both right-hand sides from the old row, so this is a true swap and each
        // balance changes its sign: ID 8 ends at -3983.96.
        addRow("every amount swapped", "UPDATE AList SET Income = Outcome, Outcome = Income", Outcome::Kept);
        // Gaps at several places in one statement: ID 8 goes to 3983.96 + 820.5 - 150.75 + 230 =
        // 4883.71.
        addRow("many deleted", "DELETE FROM AList WHERE ID IN (2, 5, 7)", Outcome::Kept);
        addRow("DELETE without WHERE", "DELETE FROM AList", Outcome::Kept);
        // No amount changes here, so nothing is recorded and the rows after ID 3 keep their
        // balances.
        addRow("a balance alone", "UPDATE AList SET Balance = 0 WHERE ID = 3", Outcome::Report);
    }
    void statementsOnAFile()
    {
        QFETCH(QString, sql);
        QFETCH(Outcome, outcome);
        QFETCH(QString, message);
        runOne(Backend::File, sql, outcome, message);
    }

    // On a server, as psql runs them.
    void statementsOnAServer_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<Outcome>("outcome");
        QTest::addColumn<QString>("message");
        const char* renumbered = ledger::LedgerSql::kIdChanges;
        const char* notAnAmount = ledger::LedgerSql::kNotAnAmount;
        // PostgreSQL folds unquoted names to lower case, so the table and its columns are quoted
        // throughout this table.
        const QString values =
            QStringLiteral("(\"ID\",\"TypeName\",\"Income\",\"Outcome\",\"ActName\") VALUES (3,'Outcome',NULL,70,'Groceries')");
        addRow("REPLACE", "REPLACE INTO \"AList\"" + values, Outcome::Refused, "syntax error at or near \"REPLACE\"");
        addRow("UPSERT", "INSERT INTO \"AList\"" + values + " ON CONFLICT (\"ID\") DO UPDATE SET \"Outcome\" = excluded.\"Outcome\"",
               Outcome::Kept);
        addRow("UPSERT that does nothing", "INSERT INTO \"AList\"" + values + " ON CONFLICT DO NOTHING", Outcome::Kept);
        addRow("UPSERT that renumbers",
               "INSERT INTO \"AList\"(\"ID\",\"Outcome\") VALUES (2,1) ON CONFLICT (\"ID\") DO UPDATE SET \"ID\" = 100", Outcome::Refused,
               renumbered);
        // One statement both updates and inserts: ID 3 goes from 64.3 to 70, which takes ID 8 to
        // 3978.26, and the new ID 20 follows with 3973.26.
        addRow("MERGE",
               "MERGE INTO \"AList\" a USING (VALUES (3, 70.00), (20, 5.00)) v(id, o) ON a.\"ID\" = v.id"
               " WHEN MATCHED THEN UPDATE SET \"Outcome\" = v.o"
               " WHEN NOT MATCHED THEN INSERT (\"ID\",\"TypeName\",\"Outcome\") VALUES (v.id, 'Outcome', v.o)",
               Outcome::Kept);
        // Here the delete of ID 3 lifts ID 8 to 4048.26, and the new ID 20 comes to 4043.26.
        addRow("MERGE that deletes",
               "MERGE INTO \"AList\" a USING (VALUES (3), (20)) v(id) ON a.\"ID\" = v.id WHEN MATCHED THEN DELETE"
               " WHEN NOT MATCHED THEN INSERT (\"ID\",\"TypeName\",\"Outcome\") VALUES (v.id, 'Outcome', 5)",
               Outcome::Kept);
        addRow("ID", "UPDATE \"AList\" SET \"ID\" = 100 WHERE \"ID\" = 2", Outcome::Refused, renumbered);
        addRow("every ID", "UPDATE \"AList\" SET \"ID\" = \"ID\" + 100", Outcome::Refused, renumbered);
        addRow("ctid", "UPDATE \"AList\" SET ctid = '(0,1)' WHERE \"ID\" = 2", Outcome::Refused, "cannot assign to system column");
        addRow("a text amount", "UPDATE \"AList\" SET \"Outcome\" = '12.5x' WHERE \"ID\" = 2", Outcome::Refused,
               "invalid input syntax for type numeric");
        // A numeric(10,2) column accepts NaN, so its type does not stop this one and the ledger
        // must. Infinity, further down, is stopped by the type.
        addRow("NaN", "UPDATE \"AList\" SET \"Outcome\" = 'NaN' WHERE \"ID\" = 2", Outcome::Refused, notAnAmount);
        addRow("NaN added", "INSERT INTO \"AList\"(\"TypeName\",\"Income\") VALUES ('Income', 'NaN')", Outcome::Refused, notAnAmount);
        addRow("Infinity", "UPDATE \"AList\" SET \"Outcome\" = 'Infinity' WHERE \"ID\" = 2", Outcome::Refused, "numeric field overflow");
        addRow("nine digits", "UPDATE \"AList\" SET \"Outcome\" = 123456789 WHERE \"ID\" = 2", Outcome::Refused, "numeric field overflow");
        // numeric(10,2) rounds it before any trigger sees it: an amount.
        addRow("three decimals", "UPDATE \"AList\" SET \"Outcome\" = 12.345 WHERE \"ID\" = 2", Outcome::Kept);
        // The sum is 0.30000000000000004 as a float and is stored as 0.30.
        addRow("a float", "UPDATE \"AList\" SET \"Outcome\" = 0.1::float8 + 0.2::float8 WHERE \"ID\" = 2", Outcome::Kept);
        addRow("empty amounts", "UPDATE \"AList\" SET \"Income\" = NULL, \"Outcome\" = NULL WHERE \"ID\" IN (1, 2)", Outcome::Kept);
        addRow("an empty entry", "INSERT INTO \"AList\" DEFAULT VALUES", Outcome::Kept);
        addRow("an entry put back",
               "DELETE FROM \"AList\" WHERE \"ID\" = 3; INSERT INTO \"AList\"(\"ID\",\"TypeName\",\"Income\") VALUES (3,'Income',5)",
               Outcome::Kept);
        // An ID written out does not move PostgreSQL's own numbering on, so the second entry can
        // get a number below 100 and come before the first in the order of balances.
        addRow("an ID of its own, then one numbered",
               "INSERT INTO \"AList\"(\"ID\",\"TypeName\",\"Income\") VALUES (100,'Income',5);"
               " INSERT INTO \"AList\"(\"TypeName\",\"Income\") VALUES ('Income',7)",
               Outcome::Kept);
        // The outcomes 1 to 300 add up to 45150, so the last balance is 3983.96 - 45150 =
        // -41166.04.
        addRow("many added at once",
               "INSERT INTO \"AList\"(\"TypeName\",\"Outcome\",\"ActName\") SELECT 'Outcome', n, 'bulk' FROM generate_series(1, 300) AS n",
               Outcome::Kept);
        addRow("a balance too large", "UPDATE \"AList\" SET \"Income\" = 99999999.99 WHERE \"ID\" = 1", Outcome::Refused,
               ledger::LedgerSql::kTooLarge);
        // Two large incomes pass the limit at ID 5 already, with a balance of 199999103.18.
        addRow("a balance too large, many at once", "UPDATE \"AList\" SET \"Income\" = 99999999.99 WHERE \"ID\" IN (1, 5)",
               Outcome::Refused, ledger::LedgerSql::kTooLarge);
        addRow("many amounts", "UPDATE \"AList\" SET \"Outcome\" = \"Outcome\" + 1 WHERE \"ID\" <= 4", Outcome::Kept);
        addRow("every amount swapped", "UPDATE \"AList\" SET \"Income\" = \"Outcome\", \"Outcome\" = \"Income\"", Outcome::Kept);
        addRow("many deleted", "DELETE FROM \"AList\" WHERE \"ID\" IN (2, 5, 7)", Outcome::Kept);
        addRow("many deleted, many added",
               "DELETE FROM \"AList\" WHERE \"ID\" IN (3, 5);"
               " INSERT INTO \"AList\"(\"ID\",\"TypeName\",\"Income\") VALUES (3,'Income',5), (5,'Income',6)",
               Outcome::Kept);
        addRow("DELETE without WHERE", "DELETE FROM \"AList\"", Outcome::Kept);
        // TRUNCATE fires no row-level delete triggers, so the entries would go without a record if
        // it were let through.
        addRow("TRUNCATE", "TRUNCATE \"AList\"", Outcome::Refused, ledger::LedgerSql::kTruncated);
        addRow("TRUNCATE RESTART IDENTITY", "TRUNCATE \"AList\" RESTART IDENTITY", Outcome::Refused, ledger::LedgerSql::kTruncated);
        // Unlike in a file, the balance must be right again once the statement is done, so
        // "ledgerdb balance" has nothing to report.
        addRow("a balance alone", "UPDATE \"AList\" SET \"Balance\" = 0 WHERE \"ID\" = 3", Outcome::Kept);
        // The 7 must not last: with an outcome of 2, ID 4 has to end at 1615.2 - 2 = 1613.2.
        addRow("a balance and an amount", "UPDATE \"AList\" SET \"Balance\" = 7, \"Outcome\" = 2 WHERE \"ID\" = 4", Outcome::Kept);
        // In the replica role ordinary triggers do not fire. The row expects a test login without
        // the right to set it; a superuser would be let through and fail the check.
        addRow("triggers switched off", "SET session_replication_role = replica; UPDATE \"AList\" SET \"Outcome\" = 1 WHERE \"ID\" = 2",
               Outcome::Refused, "permission denied to set parameter");
        // The setting the balance work marks its own writes with does not
        // let a writer's statements past.
        addRow("the balance work's setting", "SET cashledger.keeping = '0'; UPDATE \"AList\" SET \"Outcome\" = 1 WHERE \"ID\" = 2",
               Outcome::Kept);
        // An update of three entries and then a delete, both under the setting. ID 3 has to come
        // to 2500 - 1 - 1 - 1 = 2497, as it would without it.
        addRow(
            "the balance work's setting, one level",
            "SET cashledger.keeping = '1'; UPDATE \"AList\" SET \"Outcome\" = 1 WHERE \"ID\" <= 3; DELETE FROM \"AList\" WHERE \"ID\" = 5",
            Outcome::Kept);
    }
    void statementsOnAServer()
    {
        // Ahead of the fetches and of runOne, so that without a server the row is skipped before a
        // ledger is made.
        if (testServer().isEmpty())
            QSKIP(kNoServer);
        QFETCH(QString, sql);
        QFETCH(Outcome, outcome);
        QFETCH(QString, message);
        runOne(Backend::Server, sql, outcome, message);
    }
};

QTEST_GUILESS_MAIN(TestHostile)
#include "tst_hostile.moc"
