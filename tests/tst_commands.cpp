// Every ledgerdb command on both engines: each case runs on a ledger file and
// on the test server (pg:CONNECTION), the command run as a user runs it. The
// parts of the commands (CSV, the balance walk, the Jet reader) and what only
// a file has are tested in tst_csv, tst_balance, tst_jetimport and
// tst_ledgerdb.
#include "support/BothEngines.h"
#include "support/JetFiles.h"
#include "support/LedgerDb.h"
#include "support/LedgerTable.h"
#include "support/TestLedger.h"

#include "platform/data/DataSet.h"
#include "platform/data/Field.h"

#include <sqlite3.h>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QTest>
#include <atomic>
#include <cmath>
#include <thread>

namespace {

// Opens without QIODevice::Text, so CRLF, a byte order mark and invalid UTF-8 reach the disk
// exactly as the test spells them. WriteOnly also cuts off what an existing file held. A relative
// path is resolved against the current folder, which is why some tests set that folder first.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    // A write that stores fewer bytes than given counts as a failure just as a failed open does;
    // otherwise a test could go on with half a CSV file and blame the command. qFail records the
    // failure against the running test, but the helper then returns normally to its caller.
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        QTest::qFail("cannot write the test's file", __FILE__, __LINE__);
}

// What a ledger holds, to compare before and after a command that must not
// change it: a file's every byte, a server's rows.
QByteArray contents(const TestLedger& ledger)
{
    // Comparing the bytes is stricter than comparing rows: a command that rewrote the file with
    // the same entries, or left another table behind, would still show up as a change.
    if (ledger.backend() == Backend::File)
        return fileBytes(ledger.path());
    // A server has no file to compare, so its entries are written out one after another, each
    // ended by a line feed. This sees changes of entries, not changes elsewhere in the database.
    QByteArray rows;
    for (const Entry& e : ledger.rows())
        rows += describe(e).toUtf8() + '\n';
    return rows;
}

// Entries whose texts need every kind of care in CSV.
std::vector<Entry> awkwardEntries()
{
    // The IDs have gaps (3, 4, 7 and 8 are missing), so an import that numbered afresh would be
    // noticed. The amounts reach the largest that fits, 99999999.99, and the smallest step, 0.01.
    // The balances follow the rule up to ID 5 (1679.5 - 0.01 = 1679.49) and not at ID 6, which
    // holds -0.01 where 1679.49 is due, so an import has to keep these balances as they came.
    return {
        {1, "Income", "2500", {}, "2500", "Salary, March"},
        {2, "Outcome", {}, "820.5", "1679.5", "the \"flat\" rent"},
        {5, "Outcome", {}, "0.01", "1679.49", "two\nlines and\r\nCRLF"},
        {6, {}, {}, {}, "-0.01", "  blanks around  "},
        {9, "Income", "99999999.99", {}, "99999999.99", "午餐 😀"},
        {10, "Outcome", {}, "99999999.99", "0", {}},
    };
}

// Every row a query gives in a ledger file, its values joined by "|".
QStringList sqlDump(const QString& path, const QString& sql)
{
    QStringList rows;
    sqlite3* db = nullptr;
    // Opened read-only, so that looking at a ledger can neither create a missing file nor change
    // one that a test compares byte for byte afterwards.
    sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* stmt = nullptr;
    // When the SQL does not compile, `stmt` stays null, the loop is not entered and the result is
    // an empty list. Two such lists compare equal, so callers check a count or a value too, as the
    // export test does with its size of 6.
    sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &stmt, nullptr);
    while (stmt && sqlite3_step(stmt) == SQLITE_ROW) {
        QStringList values;
        // Every value is read as text, and a NULL comes out as an empty string, the same as a
        // stored ''. A query that must tell the two apart, or a number from its text, has to wrap
        // its columns in quote().
        for (int c = 0; c < sqlite3_column_count(stmt); ++c)
            values << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, c)));
        rows << values.join(u'|');
    }
    // The statement is finalized before the connection is closed, because sqlite3_close refuses to
    // close a connection that still has statements and would leave the file open. Finalizing a
    // null statement does nothing, so the failed case needs no branch.
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return rows;
}

// The order of fields and the CRLF are those that "ledgerdb export" writes, so this constant
// serves both as the start of input files and as the exact first line expected of an export.
const QByteArray kHeader = "ID,TypeName,Income,Outcome,Balance,ActName\r\n";

// The last line of "balance" for a ledger that does not keep its balance.
const QString kNotKeeping = QStringLiteral(
    "The ledger does not keep its balance itself; \"ledgerdb balance --keep\" corrects it and makes it do so from then on.\n");

// What a command says after filling `ledger` with `wrong` balances that do not follow the rule.
QString notKept(int wrong, const QString& ledger)
{
    // The wording is for several entries, so it fits counts other than 1. `ledger` is the argument
    // as typed on a command line, not the display name, because the message quotes a command to
    // run.
    return QStringLiteral(
               "The balances of %1 entries do not follow the running balance, so they were kept as they came and the "
               "ledger does not keep its balance itself; \"ledgerdb balance --keep %2\" corrects them and makes it do so.\n")
        .arg(wrong)
        .arg(ledger);
}

// What an import into a new or empty ledger says when `wrong` of the balances
// that the file `from` brought do not follow the rule.
QString notKeptImport(int wrong, const QString& from, const QString& ledger)
{
    // The verb changes with the count: "The balance ... brought for 1 entry does" against "The
    // balances ... brought for 2 entries do", and the common rest of the sentence goes on with
    // "not follow". Where two values are filled in, they go into one arg() call, which replaces
    // both in one pass, so a percent sign within a file name is not taken for a placeholder.
    const QString which = wrong == 1 ? QStringLiteral("The balance %1 brought for 1 entry does").arg(from)
                                     : QStringLiteral("The balances %1 brought for %2 entries do").arg(from, QString::number(wrong));
    return QStringLiteral(
               "%1 not follow the running balance (the balance before plus Income minus Outcome), so every balance was "
               "kept as the file brought it and the ledger does not keep its balance itself; \"ledgerdb balance --keep "
               "%2\" corrects them and makes it do so.\n")
        .arg(which, ledger);
}

// Whether "ledgerdb balance" says the ledger keeps its balance; fails the
// test when the command finds wrong balances or fails.
bool keepsItsBalance(const TestLedger& ledger)
{
    // There are three outcomes: status 0 with the sentence gives true, status 0 without it gives
    // false, and any other status fails the test with the command's own output. A caller may thus
    // read the result as "right and keeping", since wrong balances end with status 1.
    const ToolRun r = ledgerdb({QStringLiteral("balance"), ledger.argument()});
    if (r.status != 0)
        QTest::qFail(qPrintable(r.outText() + r.err), __FILE__, __LINE__);
    // The leading line feed makes the sentence begin a line of its own, after the report on the
    // balances. The text stops before the full stop because the command may go on with the number
    // of changes so far.
    return r.outText().contains(QLatin1String("\nThe ledger keeps its balance itself and records every change"));
}

// The lines a command printed, each without the time of a change
// ("Change 3, 2024-05-01 14:03:22: entry ..." becomes "Change 3: entry ...").
QStringList linesWithoutTimes(const ToolRun& r)
{
    // Empty parts are skipped, so the line feed that ends the output does not give an extra empty
    // line and tests can compare or count the lines directly.
    QStringList lines = r.outText().split(u'\n', Qt::SkipEmptyParts);
    for (QString& line : lines) {
        // In "Change 3, 2024-05-01 14:03:22: entry 3" the first comma is at index 8; 21 characters
        // are removed from there, the comma, the blank and the 19 of the time, which leaves
        // "Change 3: entry 3". The time has a fixed width, so the sample text serves only for its
        // length. Commas later in the line, between fields, stay, and the summary line does not
        // begin with "Change " and is left alone.
        if (line.startsWith(QLatin1String("Change ")) && line.indexOf(u',') > 0)
            line.remove(line.indexOf(u','), QStringLiteral(", 2024-05-01 14:03:22").size());
    }
    return lines;
}

// `rows` is taken by value, so the caller's entries are not changed. `balances` is matched by
// position, not by ID, and needs at least one text for each row: a shorter list would be read past
// its end. An empty text stands for an entry without a balance.
std::vector<Entry> withBalances(std::vector<Entry> rows, const QStringList& balances)
{
    for (std::size_t i = 0; i < rows.size(); ++i)
        rows[i].balance = balances[qsizetype(i)];
    return rows;
}

// Files in the folder whose names start with the new ledger's: the ledger
// itself and any temporary file of it.
QStringList leftovers(const QString& dir, const QString& name)
{
    // The star catches names that only begin with `name`, which is how a temporary file beside the
    // ledger is found, and hidden files are listed too. The result is an empty list when neither
    // the file nor such a remnant is there.
    return QDir(dir).entryList({name + u'*'}, QDir::Files | QDir::Hidden);
}

}  // namespace

// Each private slot is one test, run once for each row that the slot of the same name ending in
// _data adds. `ledger(entries)` gives a ledger that holds entries, and `ledger({}, false)` one
// that is not there yet, for a command to make. The tests run a command through ledgerdb(), then
// check its exit status, its words and the rows read back. Status 1 goes with work refused or
// balances found wrong, status 2 with a command line that makes no sense. Differences between the
// engines are handled by asking onServer().
class TestCommands : public BothEngines {
    Q_OBJECT

    // Makes the ledger hold a stored amount of three decimals at entry `id`,
    // as another program may: a file takes any number; a server's column is
    // widened to three places first.
    void storeThreeDecimals(const TestLedger& ledger, const char* field, int id)
    {
        // PostgreSQL rounds a number to the scale of its column as it stores it, so without the
        // wider column 12.345 would be stored with two decimals and the command under test would
        // find nothing to refuse.
        if (onServer())
            ledger.exec(QStringLiteral("ALTER TABLE \"AList\" ALTER \"%1\" TYPE numeric(12,3)").arg(QLatin1String(field)));
        ledger.exec(QStringLiteral("UPDATE \"AList\" SET \"%1\" = 12.345 WHERE \"ID\" = %2").arg(QLatin1String(field)).arg(id));
    }

private slots:
    // --- create and demo ----------------------------------------------------

    void createMakesAnEmptyLedgerAndNeverTouchesOne()
    {
        // Two forms of the ledger's name are in play: argument() goes onto the command line, and
        // name() is what the command prints. exists() is checked before rows(), so a create that
        // reports success without making anything fails at the clearer line.
        auto made = ledger({}, /*create=*/false);
        ToolRun r = ledgerdb({QStringLiteral("create"), made->argument()});
        QCOMPARE(r.status, 0);
        QCOMPARE(r.outText(), QStringLiteral("Made the empty ledger %1\n").arg(made->name()));
        QVERIFY(made->exists());
        QVERIFY(made->rows().empty());
        // Adding entries proves that the empty ledger is usable, and it gives the second create
        // something to lose: the comparison of contents would say little about a ledger that was
        // still empty.
        made->add(sampleEntries());
        QCOMPARE(made->rows().size(), std::size_t(4));

        const QByteArray before = contents(*made);
        r = ledgerdb({QStringLiteral("create"), made->argument()});
        QCOMPARE(r.status, 1);
        QVERIFY2(r.err.contains(onServer() ? QLatin1String("has that table already") : QLatin1String("already exists")), qPrintable(r.err));
        QVERIFY2(r.err.contains(QLatin1String("it was left as it is")), qPrintable(r.err));
        QCOMPARE(contents(*made), before);
    }

    void demoMakesANewLedgerOfExamples()
    {
        // The fourth entry is checked in full because it has the most to get wrong: no Income, an
        // amount with one decimal in its balance, and a name outside ASCII. The balance command
        // then judges all eight, so the test need not repeat their amounts.
        auto made = ledger({}, false);
        ToolRun r = ledgerdb({QStringLiteral("demo"), made->argument()});
        QCOMPARE(r.status, 0);
        QCOMPARE(r.outText(), QStringLiteral("Made the example ledger %1 with 8 entries\n").arg(made->name()));
        const std::vector<Entry> rows = made->rows();
        QCOMPARE(rows.size(), std::size_t(8));
        QCOMPARE(describe(rows[3]), describe(Entry{4, "Outcome", {}, "12", "1603.2", "午餐"}));
        r = ledgerdb({QStringLiteral("balance"), made->argument()});
        QCOMPARE(r.status, 0);
        QVERIFY2(r.outText().contains(QLatin1String("All 8 balances")), qPrintable(r.outText()));
        // The window goes on numbering after the examples.
        QCOMPARE(idOfNextEntry(made->location()), QStringLiteral("9"));

        // A ledger with entries is never added to.
        const QByteArray before = contents(*made);
        r = ledgerdb({QStringLiteral("demo"), made->argument()});
        QCOMPARE(r.status, 1);
        QVERIFY2(r.err.contains(onServer() ? QLatin1String("already holds rows; nothing was added")
                                           : QLatin1String("already exists; it was left as it is")),
                 qPrintable(r.err));
        QCOMPARE(contents(*made), before);
    }

    // On a server a new ledger may be a table made beforehand, empty.
    void demoTakesAnEmptyTableOnAServer()
    {
        if (!onServer())
            QSKIP("a file is new only when it is not there");
        // ledger() without arguments gives a ledger that is there and holds no entries. On a
        // server that counts as new, while a file in the same state would be refused for existing.
        auto empty = ledger();
        const ToolRun r = ledgerdb({QStringLiteral("demo"), empty->argument()});
        QCOMPARE(r.status, 0);
        QCOMPARE(empty->rows().size(), std::size_t(8));
    }

    // --- copy ---------------------------------------------------------------

    void copyKeepsEveryEntryAndItsId()
    {
        // After the four sample entries the running balance is 100.24. Entry 7 should then hold
        // 100.24 - 0.01 = 100.23 but holds -99999999.99, and entry 12 should hold 100.23 too but
        // has no balance at all, which makes the 2 wrong ones. The gaps up to ID 12 show that IDs
        // are copied rather than counted, and the next entry gets 13.
        std::vector<Entry> entries = sampleEntries();
        entries.push_back(Entry{7, "Outcome", {}, "0.01", "-99999999.99", "tab\tand \\ 午餐 😀"});
        entries.push_back(Entry{12, {}, {}, {}, {}, {}});
        auto from = ledger(entries);
        auto to = ledger({}, false);
        ToolRun r = ledgerdb({QStringLiteral("copy"), from->argument(), to->argument()});
        QCOMPARE(r.status, 0);
        // Two balances do not follow the rule: copied as they are, and said.
        QCOMPARE(r.outText(),
                 QStringLiteral("Copied 6 entries from %1 to %2\n").arg(from->name(), to->name()) + notKept(2, to->argument()));
        QCOMPARE(to->rows(), entries);
        QCOMPARE(idOfNextEntry(to->location()), QStringLiteral("13"));

        // Into a ledger that holds entries: refused, nothing changed.
        const QByteArray before = contents(*to);
        r = ledgerdb({QStringLiteral("copy"), from->argument(), to->argument()});
        QCOMPARE(r.status, 1);
        QCOMPARE(contents(*to), before);
    }

    // A stored value the copy could not give back exactly stops it, naming
    // the entry, the field and the value as the copy would hold it (a file's
    // FLOAT column keeps a whole 1e12 as a REAL; the copy's own column an
    // integer); nothing is left of the copy.
    void copyRefusesWhatCantComeBackExactly_data()
    {
        // The two set-up columns choose one of three ways to make the source: both empty for a
        // stored 12.345, which either engine can hold; only `change` for an SQL statement run on
        // the sample entries; both filled for a table laid out by the test and then filled by
        // `change`.
        QTest::addColumn<QString>("columns");  // of a file's table made elsewhere; empty: the tools' own
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("said");
        QTest::newRow("three decimals") << QString() << QString()
                                        << "The entry with ID 4 holds \"12.345\" as its \"Income\", which is not an amount that "
                                           "fits; nothing was copied.";
        QTest::newRow("a word") << QString() << "UPDATE AList SET Outcome = 'lots' WHERE ID = 2"
                                << "The entry with ID 2 holds \"lots\" as its \"Outcome\", which is not an amount that fits; "
                                   "nothing was copied.";
        // The limit is eight digits before the point, and 1000000000000 has thirteen. SQLite
        // stores it without complaint, so it is the copy that has to notice it.
        QTest::newRow("too large") << QString() << "UPDATE AList SET Balance = 1000000000000 WHERE ID = 3"
                                   << "The entry with ID 3 holds \"1000000000000\" as its \"Balance\", which is not an amount "
                                      "that fits; nothing was copied.";
        QTest::newRow("too large in a FLOAT column")
            << "ID INTEGER PRIMARY KEY AUTOINCREMENT, TypeName VARCHAR(50), Income FLOAT, Outcome NUMERIC, Balance NUMERIC, "
               "ActName VARCHAR(50)"
            << "INSERT INTO AList VALUES (1, 'Income', 12.5, NULL, 12.5, 'a'), (2, 'Income', 1e12, NULL, 1e12, 'b')"
            << "The entry with ID 2 holds \"1000000000000\" as its \"Income\", which is not an amount that fits; nothing "
               "was copied.";
    }
    void copyRefusesWhatCantComeBackExactly()
    {
        QFETCH(QString, columns);
        QFETCH(QString, change);
        QFETCH(QString, said);
        // Rows with a `change` put values into the table that a server's numeric column would not
        // take, so they run on files only. The remaining row, three decimals, has its own helper
        // that works on both.
        if (onServer() && !change.isEmpty())
            QSKIP("a file's column holds any value");
        std::unique_ptr<TestLedger> from;
        if (columns.isEmpty()) {
            from = ledger(sampleEntries());
            if (change.isEmpty())
                storeThreeDecimals(*from, "Income", 4);
            else
                from->exec(change);
        } else {
            from = ledger({}, false);
            from->makeTable(columns);
            from->exec(change);
        }
        auto to = ledger({}, false);
        const ToolRun r = ledgerdb({QStringLiteral("copy"), from->argument(), to->argument()});
        QCOMPARE(r.status, 1);
        // The whole of the error output is compared, not a part of it, so a second message or a
        // warning beside the refusal would fail the test as well.
        QCOMPARE(r.err, QStringLiteral("ledgerdb copy: ") + said + u'\n');
        QVERIFY(!to->exists());
        // The refused entry is not the first one, so a copy may have been begun when the value is
        // met. The pattern looks for a file left under a temporary name, which exists() on the
        // final name would not see.
        QVERIFY(QDir(to->dir()).entryList({QStringLiteral("*.ledgerdb-unfinished*")}, QDir::Files).isEmpty());
    }

    // --- export -------------------------------------------------------------

    void exportWritesPlainCsv()
    {
        // The sample amounts are given as short texts such as "100" and "12.5" and come out with
        // two decimals, while an absent amount is written as nothing between its commas. The
        // balances can be followed by hand: 100.00 - 12.50 = 87.50, - 7.25 = 80.25, + 19.99 =
        // 100.24.
        auto file = ledger(sampleEntries());
        const ToolRun r = ledgerdb({QStringLiteral("export"), file->argument()});
        QCOMPARE(r.status, 0);
        QCOMPARE(r.out, kHeader +
                            "1,Income,100.00,,100.00,Salary\r\n"
                            "2,Outcome,,12.50,87.50,Lunch\r\n"
                            "3,Outcome,,7.25,80.25,Bus\r\n"
                            "4,Income,19.99,,100.24,Gift\r\n");
        // Without --output the CSV goes to the standard output, where a pipe may read it. Nothing
        // may be said on the error output when all went well.
        QVERIFY(r.err.isEmpty());
    }

    // The round trip is checked in three ways, each stricter than the one before: the rows as the
    // program reads them, a second export compared byte for byte with the first, and, for files,
    // the values and types as SQLite stores them. All three are needed, because two different
    // stored values can look alike when read as an amount.
    void exportThenImportGivesTheSameLedger()
    {
        auto file = ledger(awkwardEntries());
        // Entry 10 now has an empty TypeName beside an ActName that is absent, so the CSV has to
        // write the two differently and the import has to read them back as different.
        file->exec(QStringLiteral("UPDATE \"AList\" SET \"TypeName\" = '' WHERE \"ID\" = 10"));  // an empty text, not none
        const QString csv = QDir(file->dir()).filePath(QStringLiteral("out.csv"));
        const ToolRun exported = ledgerdb({QStringLiteral("export"), file->argument(), QStringLiteral("--output"), csv});
        QCOMPARE(exported.status, 0);
        QCOMPARE(exported.outText(), QStringLiteral("Exported 6 entries of %1 to %2\n").arg(file->name(), csv));

        // Into a ledger that is not there yet, and into an empty one.
        auto fresh = ledger({}, false);
        // `empty` also starts as a ledger that is not there, and the tool's own create makes it,
        // so its table is laid out the way a user's would be. It keeps its balance until the
        // import brings balances that do not follow the rule.
        auto empty = ledger({}, false);
        QCOMPARE(ledgerdb({QStringLiteral("create"), empty->argument()}).status, 0);
        for (TestLedger* target : {fresh.get(), empty.get()}) {
            const ToolRun imported = ledgerdb({QStringLiteral("import-csv"), csv, target->argument()});
            QCOMPARE(imported.status, 0);
            QVERIFY2(imported.outText().contains(QLatin1String("keeping their IDs")), qPrintable(imported.outText()));
            QVERIFY2(imported.outText().contains(target == fresh.get() ? QLatin1String("into the new ledger ")
                                                                       : QLatin1String("into the empty ledger ")),
                     qPrintable(imported.outText()));
            const ToolRun again = ledgerdb({QStringLiteral("export"), target->argument()});
            QCOMPARE(again.out, fileBytes(csv));
            QCOMPARE(target->rows(), file->rows());
        }
        if (onServer())
            return;
        // The stored values themselves, their SQLite types included.
        const QString sql = QStringLiteral(
            "SELECT ID, quote(TypeName), quote(Income), quote(Outcome), quote(Balance), quote(ActName) FROM AList ORDER BY ID");
        // The count is checked first because a query that failed would give an empty list for each
        // file, and the two comparisons below would then pass without having compared anything.
        QCOMPARE(sqlDump(file->path(), sql).size(), 6);
        QCOMPARE(sqlDump(fresh->path(), sql), sqlDump(file->path(), sql));
        QCOMPARE(sqlDump(empty->path(), sql), sqlDump(file->path(), sql));
    }

    void exportRefusesWhatCantComeBackExactly()
    {
        auto file = ledger(sampleEntries());
        // The bad value sits in the last entry, so three good ones come before it. An export that
        // wrote lines as it read them would have begun the CSV by the time it finds this one, and
        // the check that no file exists would catch it.
        storeThreeDecimals(*file, "Income", 4);
        const QString csv = QDir(file->dir()).filePath(QStringLiteral("out.csv"));
        // Here the option and its value are one argument joined by "=", while other tests give
        // them as two, so both spellings are covered.
        ToolRun r = ledgerdb({QStringLiteral("export"), file->argument(), QStringLiteral("--output=") + csv});
        QCOMPARE(r.status, 1);
        QVERIFY2(r.err.contains(QLatin1String("The entry with ID 4 holds a value that is not an amount: Income: 12.345 has more "
                                              "than 2 decimal places")),
                 qPrintable(r.err));
        QVERIFY(!QFile::exists(csv));
        if (onServer())
            return;  // a server's number column holds numbers only
        // SQLite lets a column declared numeric hold a text that is no number, and the word
        // replaces the 12.345 stored before. The same entry is refused for another reason, which
        // shows that the message follows the value and is not one fixed text.
        file->exec(QStringLiteral("UPDATE AList SET Income = 'lots' WHERE ID = 4"));
        r = ledgerdb({QStringLiteral("export"), file->argument(), QStringLiteral("--output=") + csv});
        QCOMPARE(r.status, 1);
        QVERIFY2(r.err.contains(QLatin1String("The entry with ID 4 holds a value that is not an amount: Income: \"lots\" is not a number")),
                 qPrintable(r.err));
        QVERIFY(!QFile::exists(csv));
    }

    void exportNeverWritesOverAFile()
    {
        auto file = ledger(sampleEntries());
        // The file is named relative to the current folder both here and on the command line, so
        // the tool and the test must share that folder. The four bytes "mine" stand for a user's
        // own file, and they have to survive unchanged.
        writeFile(QStringLiteral("out.csv"), "mine");
        const ToolRun r = ledgerdb({QStringLiteral("export"), file->argument(), QStringLiteral("--output"), QStringLiteral("out.csv")});
        QCOMPARE(r.status, 1);
        QVERIFY2(r.err.contains(QLatin1String("already exists; it was left as it is")), qPrintable(r.err));
        QCOMPARE(fileBytes(QStringLiteral("out.csv")), QByteArray("mine"));
    }

    void aLedgerThatIsNotThereFailsClearly_data()
    {
        QTest::addColumn<QStringList>("command");
        // Both forms of "balance" are listed because --fix writes: opening a missing ledger for
        // writing must not create it, which the last check of the test looks for. The ledger's
        // argument is added after the options.
        QTest::newRow("export") << QStringList{"export"};
        QTest::newRow("balance") << QStringList{"balance"};
        QTest::newRow("balance --fix") << QStringList{"balance", "--fix"};
    }
    void aLedgerThatIsNotThereFailsClearly()
    {
        QFETCH(QStringList, command);
        auto missing = ledger({}, false);
        const ToolRun r = ledgerdb(command + QStringList{missing->argument()});
        QCOMPARE(r.status, 1);
        QVERIFY2(r.err.contains(onServer() ? QLatin1String("has no table \"AList\"") : QLatin1String("there is no such file")),
                 qPrintable(r.err));
        QVERIFY(!missing->exists());
    }

    // --- import-csv ---------------------------------------------------------

    void lineEndsAndByteOrderMarkAreAccepted_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        // The quoted name holds a line feed of its own, and every row of this test expects exactly
        // that text, so the line ends between the records may vary while the one inside the quotes
        // may not.
        const QByteArray lf = "ID,TypeName,Income,Outcome,Balance,ActName\n7,Income,1.5,,1.5,\"a,\nb\"\n";
        QTest::newRow("LF") << lf;
        // The first replace turns every line feed into CRLF, also the one within the quoted name;
        // the second puts that one back. Without it the expected name would differ from the other
        // rows' by a carriage return.
        QTest::newRow("CRLF") << QByteArray(lf).replace("\n", "\r\n").replace("a,\r\nb", "a,\nb");
        // The three bytes before the header are the UTF-8 byte order mark. If they were taken as
        // part of the text, the first field's name would no longer be ID. chopped(1) drops the
        // last line feed, so the record ends with the end of the file.
        QTest::newRow("BOM, no last line end") << QByteArray("\xEF\xBB\xBF") + lf.chopped(1);
        // The header decides which column is which, and upper and lower case do not matter in it.
        // The balance 1.50 has to be read as the same amount as 1.5.
        QTest::newRow("fields in another order")
            << QByteArray("actname,BALANCE,Outcome,Income,TypeName,ID\n\"a,\nb\",1.50,,1.5,Income,7\n");
    }
    void lineEndsAndByteOrderMarkAreAccepted()
    {
        QFETCH(QByteArray, bytes);
        auto file = ledger();
        writeFile(QStringLiteral("in.csv"), bytes);
        const ToolRun r = ledgerdb({QStringLiteral("import-csv"), QStringLiteral("in.csv"), file->argument()});
        QCOMPARE(r.status, 0);
        QCOMPARE(file->rows(), std::vector<Entry>({{7, "Income", "1.5", {}, "1.5", "a,\nb"}}));
    }

    void appendingGivesNewIds()
    {
        auto file = ledger(sampleEntries());
        // The ledger holds IDs 1 to 4, so the file's ID 1 is taken already and its second line has
        // none. Both entries are numbered on from 4, as 5 and 6. The balances continue those
        // stored: 100.24 + 5 = 105.24, then - 5 = 100.24.
        const QByteArray csv = kHeader + "1,Income,5,,105.24,first\r\n,Outcome,,5,100.24,second\r\n";
        const ToolRun r = ledgerdb({QStringLiteral("import-csv"), QStringLiteral("-"), file->argument()}, csv);
        QCOMPARE(r.status, 0);
        QVERIFY2(r.outText().contains(QLatin1String("Added 2 entries from the standard input")), qPrintable(r.outText()));
        QVERIFY2(r.outText().contains(QLatin1String("new IDs 5 to 6")), qPrintable(r.outText()));
        std::vector<Entry> expected = sampleEntries();
        expected.push_back({5, "Income", "5", {}, "105.24", "first"});
        expected.push_back({6, "Outcome", {}, "5", "100.24", "second"});
        QCOMPARE(file->rows(), expected);
    }

    // Into a ledger whose entries kept their IDs, the window goes on
    // numbering past the highest.
    void importedIdsAreNumberedPast()
    {
        auto file = ledger();
        // The ledger is empty, so the entry keeps its ID of 40, and there are 39 unused numbers
        // below it. The next must be 41, not 1 or 2.
        const QByteArray csv = kHeader + "40,Income,5,,5,first\r\n";
        QCOMPARE(ledgerdb({QStringLiteral("import-csv"), QStringLiteral("-"), file->argument()}, csv).status, 0);
        QCOMPARE(idOfNextEntry(file->location()), QStringLiteral("41"));
    }

    void aBadLineImportsNothing_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("error");
        const QByteArray good = "7,Income,1,,1,ok\r\n";
        QTest::newRow("too few fields") << kHeader + good + "8,Income,1,,1\r\n"
                                        << "line 3: 5 fields where the header has 6";
        QTest::newRow("too many decimals") << kHeader + good + "8,Income,1.005,,1,x\r\n"
                                           << "line 3: Income: 1.005 has more than 2 decimal places.";
        QTest::newRow("too large") << kHeader + "8,Outcome,,123456789,,x\r\n"
                                   << "line 2: Outcome: 123456789 is too large; at most 8 digits fit before the point.";
        QTest::newRow("not a number") << kHeader + good + "8,Income,1,,2,x\r\n9,Income,ten,,,x\r\n"
                                      << "line 4: Income: \"ten\" is not a number.";
        // The amount is quoted because a bare 1,5 would be split into two fields and fail for
        // their number instead. The message offers the same number with a point.
        QTest::newRow("comma as decimal point") << kHeader + "9,Income,\"1,5\",,,x\r\n"
                                                << "line 2: Income: \"1,5\" is not a number. The decimal separator is a point: 1.5.";
        // The text is 51 letters, one more than fits, so the row tests the limit itself. The
        // length is counted in UTF-16 units rather than bytes or visible characters, which makes
        // no difference for plain letters.
        QTest::newRow("text too long") << kHeader + "9,Income,,,," + QByteArray(51, 'x') + "\r\n"
                                       << "line 2: ActName: the text is 51 UTF-16 code units long (an emoji counts two); at most 50 fit.";
        QTest::newRow("ID not a whole number") << kHeader + "1.5,Income,,,,x\r\n"
                                               << "line 2: ID: \"1.5\" is not a whole number.";
        QTest::newRow("same ID twice") << kHeader + good + "8,Income,,,,\"multi\nline\"\r\n" + good
                                       << "line 5: the ID 7 is already on line 2";
        QTest::newRow("quote never closed") << kHeader + good + "8,\"open,,,,\r\n"
                                            << "line 3: a quoted field is never closed";
        QTest::newRow("unknown header field") << QByteArray("ID,TypeName,Income,Outcome,Balance,ActName,Note\n")
                                              << "line 1: the header names \"Note\", which is not a field";
        QTest::newRow("header lacks a field") << QByteArray("ID,TypeName,Income,Outcome,ActName\n")
                                              << "line 1: the header does not name the field Balance";
        // The last name is in lower case and still counts as ID, since the header ignores case.
        // This header lacks ActName as well, and the name given twice is what is reported.
        QTest::newRow("field twice in the header")
            << QByteArray("ID,TypeName,Income,Outcome,Balance,id\n") << "line 1: the header names ID twice";
        QTest::newRow("empty file") << QByteArray() << "the file is empty";
        // The bytes C0 AF are an overlong form that UTF-8 does not allow. They must be refused,
        // not replaced by a substitute character, because a replaced text could not come back as
        // it was.
        QTest::newRow("not UTF-8") << kHeader + "8,\xC0\xAF,,,,\r\n"
                                   << "line 2: the text is not UTF-8";
    }
    void aBadLineImportsNothing()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, error);
        auto file = ledger(sampleEntries());
        auto fresh = ledger({}, false);
        // Two ledgers were made, each with its folder. The CSV has to lie in the first one's,
        // because the expected messages give its full path there and the listing at the end counts
        // it, although the command names it just "in.csv".
        QDir::setCurrent(file->dir());
        const QByteArray before = contents(*file);
        writeFile(QStringLiteral("in.csv"), bytes);
        // Into a ledger with entries, and into a new one.
        for (TestLedger* target : {file.get(), fresh.get()}) {
            const ToolRun r = ledgerdb({QStringLiteral("import-csv"), QStringLiteral("in.csv"), target->argument()});
            QCOMPARE(r.status, 1);
            QVERIFY2(r.err.contains(QDir(file->dir()).filePath(QStringLiteral("in.csv")) + QStringLiteral(": ") + error),
                     qPrintable(r.err));
            QVERIFY2(r.err.trimmed().endsWith(QLatin1String("Nothing was imported.")), qPrintable(r.err));
        }
        QCOMPARE(contents(*file), before);
        QVERIFY(!fresh->exists());
        // The listing covers the whole folder, hidden files too, so a remnant under whatever name
        // fails the test. On a server the ledger has no file, and only the CSV written by the test
        // is there.
        QCOMPARE(QDir(file->dir()).entryList(QDir::Files | QDir::Hidden),
                 onServer() ? QStringList({"in.csv"}) : QStringList({"in.csv", "LEDGERDB.MDB"}));
        QCOMPARE(leftovers(fresh->dir(), QStringLiteral("LEDGERDB.MDB")), QStringList());
    }

    // --- balance ------------------------------------------------------------

    void balanceReportsAndFailsWithoutChangingAnything()
    {
        // Only entry 3 is wrong. Entry 4 is judged by what entry 3 should hold, not by what it
        // does: 80.25 + 19.99 = 100.24 is right, while counting on from the stored 80.00 would
        // report it as wrong too. That is why the summary says 1 of 4.
        auto file = ledger(withBalances(sampleEntries(), {"100", "87.5", "80", "100.24"}));
        const QByteArray before = contents(*file);
        const ToolRun r = ledgerdb({QStringLiteral("balance"), file->argument()});
        QCOMPARE(r.status, 1);
        QCOMPARE(r.outText().split(u'\n').first(), QStringLiteral("ID 3: Balance is 80.00, should be 80.25 (87.50 + 0.00 - 7.25)"));
        QVERIFY2(r.outText().contains(QLatin1String("1 of 4 balances")), qPrintable(r.outText()));
        QVERIFY2(r.outText().contains(file->name()), qPrintable(r.outText()));
        QCOMPARE(contents(*file), before);
    }

    void rightBalancesAreOk()
    {
        // Right balances and keeping them are two separate things. The sample ledger is right,
        // which gives status 0, but nothing in it keeps it so, and the command adds the line that
        // says how to change that.
        auto file = ledger(sampleEntries());
        const ToolRun r = ledgerdb({QStringLiteral("balance"), file->argument()});
        QCOMPARE(r.status, 0);
        QCOMPARE(r.outText(), QStringLiteral("All 4 balances of %1 are right\n").arg(file->name()) + kNotKeeping);
    }

    void fixRewritesExactlyTheWrongBalances()
    {
        // The change to entry 2 carries through to the end, since each balance builds on the
        // corrected one before: 88.00, then 88.00 - 7.25 = 80.75, then 80.75 + 19.99 = 100.74.
        // Entry 4 held 100.24, right for the original sample, and becomes wrong by the 0.50 added.
        // Three entries change and the first does not.
        std::vector<Entry> rows = withBalances(sampleEntries(), {"100", "", "80", "100.24"});
        rows[1].income = QStringLiteral("0.5");  // 100 + 0.5 - 12.5 = 88
        auto file = ledger(rows);
        const ToolRun r = ledgerdb({QStringLiteral("balance"), file->argument(), QStringLiteral("--fix")});
        QCOMPARE(r.status, 0);
        const QStringList lines = r.outText().split(u'\n', Qt::SkipEmptyParts);
        QCOMPARE(lines.value(0), QStringLiteral("ID 2: Balance is empty, should be 88.00 (100.00 + 0.50 - 12.50)"));
        QCOMPARE(lines.value(1), QStringLiteral("ID 3: Balance is 80.00, should be 80.75 (88.00 + 0.00 - 7.25)"));
        QCOMPARE(lines.value(2), QStringLiteral("ID 4: Balance is 100.24, should be 100.74 (80.75 + 19.99 - 0.00)"));
        QVERIFY2(lines.value(3).startsWith(QLatin1String("Changed the balance of 3 of 4 entries")), qPrintable(r.outText()));
        const std::vector<Entry> after = file->rows();
        QCOMPARE(after[0].balance, QStringLiteral("100"));
        QCOMPARE(after[1].balance, QStringLiteral("88"));
        QCOMPARE(after[2].balance, QStringLiteral("80.75"));
        QCOMPARE(after[3].balance, QStringLiteral("100.74"));
        // Only the balance may be rewritten. The amount that was set for this test has to come out
        // as it went in.
        QCOMPARE(after[1].income, QStringLiteral("0.5"));
        QCOMPARE(ledgerdb({QStringLiteral("balance"), file->argument()}).status, 0);
    }

    void fixRefusesWhileAnotherProgramHoldsTheWriteLock()
    {
        auto file = ledger(withBalances(sampleEntries(), {"1", "2", "3", "4"}));
        ToolRun r;
        {
            // The lock is held for this block alone: `lock` goes out of scope at its end, after
            // the command has given up and before the rows are read back. `r` is declared outside
            // so that its result outlives the lock.
            const auto lock = file->lockByAnotherProgram();
            r = ledgerdb({QStringLiteral("balance"), QStringLiteral("--fix"), file->argument()});
        }
        QCOMPARE(r.status, 1);
        QVERIFY2(r.err.contains(QLatin1String("is locked by another program")), qPrintable(r.err));
        QVERIFY2(r.err.contains(QLatin1String("The change was not stored")), qPrintable(r.err));
        QCOMPARE(file->rows(), withBalances(sampleEntries(), {"1", "2", "3", "4"}));
    }

    void aStoredValueThatIsNoAmountStopsTheCheck()
    {
        auto file = ledger(sampleEntries());
        // The value sits in the third entry, after two that are fine. Without an amount for it no
        // balance from there on can be worked out, so even --fix has to stop and leave the ledger
        // as it was, not correct a part of it.
        storeThreeDecimals(*file, "Outcome", 3);
        const QByteArray before = contents(*file);
        const ToolRun r = ledgerdb({QStringLiteral("balance"), QStringLiteral("--fix"), file->argument()});
        QCOMPARE(r.status, 1);
        QVERIFY2(r.err.contains(QLatin1String(
                     "The entry with ID 3 holds a value that is not an amount: Outcome: 12.345 has more than 2 decimal places")),
                 qPrintable(r.err));
        QCOMPARE(contents(*file), before);
    }

    // --- keeping the balance ------------------------------------------------

    // What the tools make keeps its balance: each change afterwards, by any
    // program, leaves every balance right.
    void newLedgersKeepTheirBalance_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("create") << "create";
        QTest::newRow("demo") << "demo";
        QTest::newRow("copy") << "copy";
        QTest::newRow("import-csv into a new ledger") << "import-csv";
        // The text is a list of commands parted by blanks, run in turn on the same ledger. Here
        // create makes the ledger and import-csv fills it.
        QTest::newRow("import-csv into an empty ledger made by create") << "create import-csv";
    }
    void newLedgersKeepTheirBalance()
    {
        QFETCH(QString, how);
        auto made = ledger({}, false);
        const QByteArray csv = kHeader + "1,Income,100.00,,100.00,Salary\r\n2,Outcome,,12.50,87.50,Lunch\r\n";
        auto from = ledger(sampleEntries());
        QDir::setCurrent(made->dir());
        // The arguments are put together in the order of the command line: the command, then its
        // source if it has one, then the new ledger. "-" makes import-csv read the CSV from the
        // standard input, and the other commands get no input.
        for (const QString& command : how.split(u' ')) {
            QStringList args{command};
            if (command == QLatin1String("copy"))
                args << from->argument();
            if (command == QLatin1String("import-csv"))
                args << QStringLiteral("-");
            const ToolRun r = ledgerdb(args << made->argument(), command == QLatin1String("import-csv") ? csv : QByteArray());
            QVERIFY2(r.status == 0, qPrintable(r.err));
            QVERIFY2(!r.outText().contains(QLatin1String("do not follow")), qPrintable(r.outText()));
        }
        QVERIFY(keepsItsBalance(*made));
        // create leaves the ledger empty, while the statements below need entries with the IDs 1
        // and 2. The other ways bring them along.
        if (how == QLatin1String("create"))
            made->add(sampleEntries());
        const std::size_t entries = made->rows().size();
        // One change of each kind, all made by plain SQL as another program might. The inserted
        // row names no balance, so the ledger has to supply it, and removing the first entry
        // shifts the balance of every one after it. One row is added and one removed, so the
        // number of entries ends as it began.
        made->exec(
            QStringLiteral("UPDATE \"AList\" SET \"Outcome\" = 1.5 WHERE \"ID\" = 2;"
                           " INSERT INTO \"AList\" (\"TypeName\", \"Income\", \"ActName\") VALUES ('Income', 3, 'more');"
                           " DELETE FROM \"AList\" WHERE \"ID\" = 1"));
        QVERIFY(keepsItsBalance(*made));
        QCOMPARE(made->rows().size(), entries);
    }

    // Balances that do not follow the rule are imported exactly as they
    // are, the empty one too, the tool says so, and the ledger does not keep
    // its balance.
    void wrongBalancesAreImportedAsTheyAre_data()
    {
        QTest::addColumn<bool>("intoAnEmptyLedger");
        QTest::newRow("into a new ledger") << false;
        QTest::newRow("into an empty ledger that kept its balance") << true;
    }
    void wrongBalancesAreImportedAsTheyAre()
    {
        QFETCH(bool, intoAnEmptyLedger);
        auto made = ledger({}, false);
        if (intoAnEmptyLedger)
            QCOMPARE(ledgerdb({QStringLiteral("create"), made->argument()}).status, 0);
        // Entry 2 should hold 100.00 - 12.50 = 87.50 and holds 80.00. Entry 3 brings no balance,
        // which is not counted as wrong, so the message speaks of 1 entry. Because of that one
        // wrong balance the empty one is not filled in either: the entries stay as the file had
        // them.
        const QByteArray csv = kHeader + "1,Income,100.00,,100.00,Salary\r\n2,Outcome,,12.50,80.00,Lunch\r\n3,Outcome,,1.00,,Bus\r\n";
        const ToolRun r = ledgerdb({QStringLiteral("import-csv"), QStringLiteral("-"), made->argument()}, csv);
        QCOMPARE(r.status, 0);
        QVERIFY2(r.outText().endsWith(notKeptImport(1, QStringLiteral("the standard input"), made->argument())), qPrintable(r.outText()));
        QCOMPARE(made->rows(), std::vector<Entry>({{1, "Income", "100", {}, "100", "Salary"},
                                                   {2, "Outcome", {}, "12.5", "80", "Lunch"},
                                                   {3, "Outcome", {}, "1", {}, "Bus"}}));
        // This settles the state of the ledger rather than the words of the import. For the row
        // that begins with create it also shows that the ledger, which kept its balance while
        // empty, no longer does.
        const ToolRun check = ledgerdb({QStringLiteral("balance"), made->argument()});
        QCOMPARE(check.status, 1);
        QVERIFY2(check.outText().endsWith(kNotKeeping), qPrintable(check.outText()));
    }

    // Entries that bring no balance get theirs from the ledger, which keeps
    // its balance: a bank's file, a file without a Balance column, empty
    // balances beside right ones; into a new ledger or the empty one create
    // made. --dry-run shows the balances the ledger will hold.
    void entriesWithoutBalancesGetTheirsFromTheLedger_data()
    {
        QTest::addColumn<QByteArray>("csv");
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<bool>("created");
        QTest::addColumn<int>("computed");
        const QStringList bank{"--delimiter", "semicolon", "--decimal", "comma", "--amount", "Betrag", "--name", "Text"};
        // The amounts are in one signed column with a decimal comma: 2500,00, then -820,50, then
        // -0,5. They lead to the balances 2500.00, 1679.50 and 1679.00 that all rows of this test
        // share. The file has neither an ID nor a balance, and its column Datum is not named by
        // any option.
        const QByteArray bankFile = "Datum;Text;Betrag\n01.03.2024;Lohn;2500,00\n02.03.2024;Miete;-820,50\n03.03.2024;Essen;-0,5\n";
        QTest::newRow("a bank's file") << bankFile << bank << false << 3;
        QTest::newRow("a bank's file into the ledger create made") << bankFile << bank << true << 3;
        QTest::newRow("every balance empty") << kHeader +
                                                    "1,Income,2500.00,,,Lohn\r\n2,Outcome,,820.50,,Miete\r\n3,Outcome,,0.50,,Essen\r\n"
                                             << QStringList() << false << 3;
        // Only the second entry lacks a balance, so the ledger computes 1. The third brings
        // 1679.00, which is right only if the missing one is taken as 2500.00 - 820.50 = 1679.50.
        QTest::newRow("some balances empty, the others right")
            << kHeader + "1,Income,2500.00,,2500.00,Lohn\r\n2,Outcome,,820.50,,Miete\r\n3,Outcome,,0.50,1679.00,Essen\r\n"
            << QStringList() << true << 1;
        // The column Name is matched to ActName by --columns, the others go by their own names,
        // and ID and Balance are absent. The amount .5 without a leading zero has to be read as
        // 0.50.
        QTest::newRow("no Balance column")
            << QByteArray("TypeName,Income,Outcome,Name\nIncome,2500,,Lohn\nOutcome,,820.5,Miete\nOutcome,,.5,Essen\n")
            << QStringList{"--columns", "ActName=Name"} << false << 3;
    }
    void entriesWithoutBalancesGetTheirsFromTheLedger()
    {
        QFETCH(QByteArray, csv);
        QFETCH(QStringList, options);
        QFETCH(bool, created);
        QFETCH(int, computed);
        auto made = ledger({}, false);
        if (created)
            QCOMPARE(ledgerdb({QStringLiteral("create"), made->argument()}).status, 0);
        const QStringList import = QStringList{QStringLiteral("import-csv"), QStringLiteral("-"), made->argument()} + options;
        // The dry run uses the same arguments and input as the real import, so the two can be
        // compared. It must store nothing: had it added its entries, the balances read at the end
        // would be more than three.
        const ToolRun dry = ledgerdb(import + QStringList{QStringLiteral("--dry-run")}, csv);
        QCOMPARE(dry.status, 0);
        const QStringList lines = dry.outText().split(u'\n', Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 6);
        for (const auto& [line, balance] : {std::pair{1, "2500.00"}, {2, "1679.50"}, {3, "1679.00"}})
            QVERIFY2(lines[line].contains(QLatin1String(balance)), qPrintable(lines[line]));
        QVERIFY2(lines[5].startsWith(QLatin1String("Balance: what the ledger will hold")), qPrintable(lines[5]));

        const ToolRun r = ledgerdb(import, csv);
        QVERIFY2(r.status == 0, qPrintable(r.err));
        // The number agrees with its noun, "1 entry" or "3 entries". endsWith makes this the last
        // thing said, so a notice about wrong balances after it would fail the test.
        QVERIFY2(r.outText().endsWith(QStringLiteral("the standard input brought no balance for %1: the ledger computed them, and keeps "
                                                     "its balance itself.\n")
                                          .arg(computed == 1 ? QStringLiteral("1 entry") : QStringLiteral("%1 entries").arg(computed))),
                 qPrintable(r.outText()));
        std::vector<QString> balances;
        for (const Entry& e : made->rows())
            balances.push_back(e.balance);
        QCOMPARE(balances, (std::vector<QString>{"2500", "1679.5", "1679"}));
        QVERIFY(keepsItsBalance(*made));
    }

    // The balances an import brings are judged in ID order, whatever the
    // order of the file's lines.
    void importedBalancesAreJudgedInIdOrder_data()
    {
        QTest::addColumn<QByteArray>("lines");
        QTest::addColumn<int>("wrong");
        // By ID the balances run 100.00, 87.50, 86.50 and all are right. Read from the top, the
        // first line would be wrong at once, since 0 - 1.00 is not 86.50.
        QTest::newRow("falling IDs, right by ID")
            << QByteArray("3,Outcome,,1.00,86.50,Bus\r\n2,Outcome,,12.50,87.50,Lunch\r\n1,Income,100.00,,100.00,Salary\r\n") << 0;
        // By ID, entry 1 should hold 100.00 and holds 87.50, and entry 2 should hold 87.50 and
        // holds 100.00, so both are wrong. The two amounts are those of a right ledger exchanged.
        QTest::newRow("falling IDs, wrong by ID") << QByteArray("2,Outcome,,12.50,100.00,Lunch\r\n1,Income,100.00,,87.50,Salary\r\n") << 2;
    }
    void importedBalancesAreJudgedInIdOrder()
    {
        QFETCH(QByteArray, lines);
        QFETCH(int, wrong);
        auto made = ledger({}, false);
        const ToolRun r = ledgerdb({QStringLiteral("import-csv"), QStringLiteral("-"), made->argument()}, kHeader + lines);
        QCOMPARE(r.status, 0);
        if (wrong > 0)
            QVERIFY2(r.outText().endsWith(notKeptImport(wrong, QStringLiteral("the standard input"), made->argument())),
                     qPrintable(r.outText()));
        else
            QVERIFY(keepsItsBalance(*made));
    }

    void keepCorrectsTheBalanceAndKeepsItUntilStopped()
    {
        // The test walks one ledger through correcting, keeping, stopping and being wrong again,
        // and each step relies on the state the last one left. At the start only entry 3 is wrong,
        // by 0.25.
        auto file = ledger(withBalances(sampleEntries(), {"100", "87.5", "80", "100.24"}));
        ToolRun r = ledgerdb({QStringLiteral("balance"), file->argument(), QStringLiteral("--keep")});
        QCOMPARE(r.status, 0);
        QCOMPARE(r.outText().split(u'\n', Qt::SkipEmptyParts),
                 QStringList({"ID 3: Balance is 80.00, should be 80.25 (87.50 + 0.00 - 7.25)",
                              QStringLiteral("Changed the balance of 1 of 4 entries in %1").arg(file->name()),
                              "The ledger keeps its balance itself from now on, and records every change of an entry in "
                              "the table \"AList_history\"."}));
        QCOMPARE(file->rows(), sampleEntries());
        // The first income falls from 100 to 50, so each balance after it falls by 50 and the last
        // goes from 100.24 to 50.24. The command then counts 1 change, though four balances moved:
        // neither those nor the earlier correction by --keep are changes of their own.
        file->exec(QStringLiteral("UPDATE \"AList\" SET \"Income\" = 50 WHERE \"ID\" = 1"));
        QCOMPARE(file->rows().back().balance, QStringLiteral("50.24"));
        r = ledgerdb({QStringLiteral("balance"), file->argument()});
        QCOMPARE(r.status, 0);
        QVERIFY2(r.outText().endsWith(QLatin1String("The ledger keeps its balance itself and records every change of an entry "
                                                    "(1 change so far; \"ledgerdb history\" lists them).\n")),
                 qPrintable(r.outText()));

        r = ledgerdb({QStringLiteral("balance"), file->argument(), QStringLiteral("--stop-keeping")});
        QCOMPARE(r.status, 0);
        QVERIFY2(r.outText().endsWith(QLatin1String("The ledger no longer keeps its balance itself nor records changes; what it "
                                                    "recorded (1 change) stays in the table \"AList_history\".\n")),
                 qPrintable(r.outText()));
        // The income goes back to 100 after the keeping has stopped, so the last balance stays at
        // 50.24 where 100.24 is due. The check below therefore ends with status 1, and this change
        // does not appear in the history.
        file->exec(QStringLiteral("UPDATE \"AList\" SET \"Income\" = 100 WHERE \"ID\" = 1"));
        QCOMPARE(file->rows().back().balance, QStringLiteral("50.24"));
        r = ledgerdb({QStringLiteral("balance"), file->argument()});
        QCOMPARE(r.status, 1);
        QVERIFY2(r.outText().endsWith(kNotKeeping), qPrintable(r.outText()));
        // What it recorded stays.
        r = ledgerdb({QStringLiteral("history"), file->argument()});
        QCOMPARE(linesWithoutTimes(r).value(0), QStringLiteral("Change 1: entry 1 changed: Income 100.00 -> 50.00"));

        // The three options exclude each other, and giving two is a mistake in the command line,
        // hence status 2 rather than the 1 of a check that finds wrong balances.
        r = ledgerdb({QStringLiteral("balance"), file->argument(), QStringLiteral("--keep"), QStringLiteral("--fix")});
        QCOMPARE(r.status, 2);
        QVERIFY2(r.err.contains(QLatin1String("give one of --fix, --keep and --stop-keeping")), qPrintable(r.err));
    }

    // --- history and restore ------------------------------------------------

    void historyListsTheChangesNewestFirst()
    {
        auto file = ledger(sampleEntries());
        ToolRun r = ledgerdb({QStringLiteral("history"), file->argument()});
        QCOMPARE(r.status, 0);
        QCOMPARE(r.outText(), QStringLiteral("%1 records no changes: it does not keep its balance itself; \"ledgerdb balance "
                                             "--keep\" makes it do both.\n")
                                  .arg(file->name()));
        // Recording starts here, so the sample entries themselves are not in the history and the
        // first statement below becomes change 1. Before it, asking for the history is no error:
        // status 0 and a hint.
        file->keepBalance();
        file->exec(
            QStringLiteral("UPDATE \"AList\" SET \"Outcome\" = 13, \"ActName\" = 'Dinner' WHERE \"ID\" = 2;"
                           " INSERT INTO \"AList\" (\"TypeName\", \"Income\", \"ActName\") VALUES ('Income', 0.5, '');"
                           " DELETE FROM \"AList\" WHERE \"ID\" = 3"));
        r = ledgerdb({QStringLiteral("history"), file->argument()});
        QCOMPARE(r.status, 0);
        // Each kind of change is told in its own way: a deletion and an addition list the fields
        // that had a value, a change only those that differ, old and new. The empty name given to
        // entry 5 appears as "" instead of being left out. The balances that moved are not
        // mentioned.
        QCOMPARE(linesWithoutTimes(r),
                 QStringList({"Change 3: entry 3 deleted: TypeName \"Outcome\", Outcome 7.25, ActName \"Bus\"",
                              "Change 2: entry 5 added: TypeName \"Income\", Income 0.50, ActName \"\"",
                              "Change 1: entry 2 changed: Outcome 12.50 -> 13.00, ActName \"Lunch\" -> \"Dinner\"",
                              QStringLiteral("3 changes recorded in %1; \"ledgerdb restore CHANGE\" undoes one").arg(file->name())}));
        // The time is the local time of the change.
        const QString time = r.outText().section(u',', 1, 1).section(u':', 0, 2).trimmed();
        const QDateTime at = QDateTime::fromString(time, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        // Two minutes leave room for a slow run and are still far less than the offset of a time
        // zone, so a time printed in UTC would fail wherever the local clock differs from it.
        QVERIFY2(at.isValid() && std::abs(at.secsTo(QDateTime::currentDateTime())) < 120, qPrintable(time));

        // Two lines are expected, the one change of entry 2 and the summary, so the changes of the
        // entries 3 and 5 are left out.
        r = ledgerdb({QStringLiteral("history"), file->argument(), QStringLiteral("--id=2")});
        QCOMPARE(linesWithoutTimes(r).size(), 2);
        QVERIFY2(linesWithoutTimes(r).value(1).startsWith(QLatin1String("1 change of the entry with ID 2 recorded")),
                 qPrintable(r.outText()));
    }

    void pruneForgetsTheOlderChanges()
    {
        auto file = ledger(sampleEntries());
        file->keepBalance();
        // This deletion is the one change in the history. Pruning before the year 2000 must leave
        // it, and pruning before tomorrow must remove it, since a bare date means its first
        // moment, 00:00:00.
        file->exec(QStringLiteral("DELETE FROM \"AList\" WHERE \"ID\" = 4"));
        ToolRun r = ledgerdb({QStringLiteral("history"), file->argument(), QStringLiteral("--prune"), QStringLiteral("2000-01-01")});
        QCOMPARE(r.status, 0);
        QCOMPARE(r.outText(),
                 QStringLiteral("Forgot 0 changes made before 2000-01-01 00:00:00; 1 change of %1 remain\n").arg(file->name()));
        const QString tomorrow = QDate::currentDate().addDays(1).toString(Qt::ISODate);
        r = ledgerdb({QStringLiteral("history"), file->argument(), QStringLiteral("--prune"), tomorrow});
        QCOMPARE(r.outText(),
                 QStringLiteral("Forgot 1 change made before %1 00:00:00; 0 changes of %2 remain\n").arg(tomorrow, file->name()));
        // The number of a pruned change is not reused or guessed at: restoring it is refused with
        // status 1. The word "yesterday" further down is not a date the command can read, which is
        // an error in the command line and gives 2.
        r = ledgerdb({QStringLiteral("restore"), file->argument(), QStringLiteral("1")});
        QCOMPARE(r.status, 1);
        QVERIFY2(r.err.contains(QLatin1String("holds no change 1 (it was never made, or it was pruned)")), qPrintable(r.err));
        r = ledgerdb({QStringLiteral("history"), file->argument(), QStringLiteral("--prune"), QStringLiteral("yesterday")});
        QCOMPARE(r.status, 2);
    }

    // BEFORE is read in local time, as the clock showed it; a time the clock
    // skipped as it was put forward is taken as the moment it jumped, and
    // said so. The history holds two changes, a millisecond apart, on
    // either side of the moment meant.
    void pruneReadsBeforeOnTheLocalClock_data()
    {
        QTest::addColumn<QByteArray>("zone");
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("moment");  // in UTC, to the millisecond: the later change's time
        QTest::addColumn<QString>("said");
        // On this day Berlin is one hour ahead of UTC until the clock changes, so 01:30 local time
        // is 00:30 UTC, half an hour before the jump.
        QTest::newRow("a day and a time") << QByteArray("Europe/Berlin") << "2024-03-31 01:30"
                                          << "2024-03-31 00:30:00.000"
                                          << "Forgot 1 change made before 2024-03-31 01:30:00; 1 change of %1 remain\n";
        // The clock goes from 02:00 to 03:00 at 01:00 UTC, so 02:30 does not occur. The moment of
        // the jump is used, not 02:30 moved on by an hour, which would be 03:30.
        QTest::newRow("a time the clock skipped") << QByteArray("Europe/Berlin") << "2024-03-31 02:30"
                                                  << "2024-03-31 01:00:00.000"
                                                  << "The local clock never showed 2024-03-31 02:30 (it went from 2024-03-31 02:00 "
                                                     "straight to 2024-03-31 03:00); taken as 2024-03-31 03:00.\n"
                                                     "Forgot 1 change made before 2024-03-31 03:00:00; 1 change of %1 remain\n";
        // In Santiago the jump is at midnight, so the date alone already names a time that was
        // skipped. The day begins at 01:00 local time, which is 04:00 UTC at three hours behind.
        QTest::newRow("a day whose midnight the clock skipped")
            << QByteArray("America/Santiago") << "2024-09-08"
            << "2024-09-08 04:00:00.000"
            << "The local clock never showed 2024-09-08 (it went from 2024-09-08 00:00 straight to 2024-09-08 01:00); taken as "
               "2024-09-08 01:00.\n"
               "Forgot 1 change made before 2024-09-08 01:00:00; 1 change of %1 remain\n";
    }
    void pruneReadsBeforeOnTheLocalClock()
    {
        QFETCH(QByteArray, zone);
        QFETCH(QString, before);
        QFETCH(QString, moment);
        QFETCH(QString, said);
        auto file = ledger(sampleEntries());
        file->keepBalance();
        const QDateTime later(QDate::fromString(moment.left(10), Qt::ISODate),
                              QTime::fromString(moment.mid(11), QStringLiteral("HH:mm:ss.zzz")), Qt::UTC);
        // The two times lie on either side of the limit, for example 00:29:59.999 and
        // 00:30:00.000. Exactly one must be forgotten: "before" does not include the moment
        // itself, and an error of a millisecond or an hour would change the count to 0 or 2.
        for (const QDateTime& at : {later.addMSecs(-1), later}) {
            QString time = at.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
            // The server is told that the time is UTC, as it would otherwise read a time without
            // an offset in the zone of its session. A file's history holds UTC as plain text
            // without one.
            if (onServer())
                time += QStringLiteral("+00");
            file->exec(QStringLiteral("INSERT INTO \"AList_history\" (\"At\", \"Kind\", \"ID\") VALUES ('%1', 'update', 1)").arg(time));
        }
        // The tool's zone; this program's own stays as it was.
        const std::optional<QByteArray> zoneBefore = qEnvironmentVariableIsSet("TZ") ? std::optional(qgetenv("TZ")) : std::nullopt;
        qputenv("TZ", zone);
        const ToolRun r = ledgerdb({QStringLiteral("history"), file->argument(), QStringLiteral("--prune"), before});
        // The zone is put back before anything is checked. A failing check returns from the test
        // at once, and the tests after it would then run in the wrong zone.
        if (zoneBefore)
            qputenv("TZ", *zoneBefore);
        else
            qunsetenv("TZ");
        QVERIFY2(r.status == 0, qPrintable(r.err));
        QCOMPARE(r.outText(), said.arg(file->name()));
    }

    // A deleted entry comes back with its ID, a changed one gets its values
    // back; the balances follow, and the restore is recorded too.
    void restoreUndoesChanges()
    {
        auto file = ledger(sampleEntries());
        file->keepBalance();
        {
            // The changes are made through the same table class that the program's data goes
            // through, not by SQL. The block ends its life before the restore runs, so the tool
            // does not meet a ledger still open here.
            Table t(file->location());
            t.open();
            // Rows are counted from 0, so this is the entry with ID 2. Once it is deleted the
            // cursor stands on the entry that followed, ID 3, and the next lines change that one.
            // Both fields are stored by a single post and so make up one change, number 2.
            t.table->moveTo(1);
            t.table->deleteCurrent();
            t.outcome->setAsString(QStringLiteral("20"));
            t.name->setAsString(QStringLiteral("Taxi"));
            t.table->post();
        }
        QCOMPARE(file->rows().size(), std::size_t(3));
        // The changes are named as 1 and 2 but undone from the newest back, 2 before 1, as the
        // order of the lines below shows.
        ToolRun r = ledgerdb({QStringLiteral("restore"), file->argument(), QStringLiteral("1"), QStringLiteral("2")});
        QCOMPARE(r.status, 0);
        QCOMPARE(r.outText().split(u'\n', Qt::SkipEmptyParts),
                 QStringList({"Undid change 2 (entry 3 changed: Outcome 7.25 -> 20.00, ActName \"Bus\" -> \"Taxi\"): the entry "
                              "with ID 3 holds Outcome 7.25, ActName \"Bus\" again",
                              "Undid change 1 (entry 2 deleted: TypeName \"Outcome\", Outcome 12.50, ActName \"Lunch\"): the entry "
                              "with ID 2 is back",
                              QStringLiteral("Restored 2 changes in %1, recorded as changes of their own; the balances follow by "
                                             "themselves")
                                  .arg(file->name())}));
        QCOMPARE(file->rows(), sampleEntries());
        QVERIFY(keepsItsBalance(*file));
        r = ledgerdb({QStringLiteral("history"), file->argument()});
        // The undoing was recorded in the order it was done: change 3 took back change 2, and
        // change 4 took back change 1. The two newest lines are enough, as the older ones were not
        // touched.
        QCOMPARE(linesWithoutTimes(r).mid(0, 2),
                 QStringList({"Change 4: entry 2 added: TypeName \"Outcome\", Outcome 12.50, ActName \"Lunch\"",
                              "Change 3: entry 3 changed: Outcome 20.00 -> 7.25, ActName \"Taxi\" -> \"Bus\""}));
        // The restore itself can be undone.
        QCOMPARE(ledgerdb({QStringLiteral("restore"), file->argument(), QStringLiteral("4")}).status, 0);
        QCOMPARE(file->rows().size(), std::size_t(3));
        QVERIFY(keepsItsBalance(*file));
    }

    // A restore that would overwrite a later change is refused whole.
    void restoreRefusesWhatChangedSince_data()
    {
        QTest::addColumn<QString>("sql");          // changes after keeping starts
        QTest::addColumn<QStringList>("changes");  // to restore
        QTest::addColumn<QString>("error");
        // Entry 3 was set to 8 by change 1 and to 9 by change 2, so taking back change 1 alone
        // would lose the 9. Change 3 concerns entry 4 and could be undone by itself; asking for
        // both shows that one refusal stops the other as well.
        QTest::newRow("changed again since")
            << "UPDATE \"AList\" SET \"Outcome\" = 8 WHERE \"ID\" = 3; UPDATE \"AList\" SET \"Outcome\" = 9 WHERE \"ID\" = 3;"
               " UPDATE \"AList\" SET \"ActName\" = 'x' WHERE \"ID\" = 4"
            << QStringList{"3", "1"}
            << "The entry with ID 3 was changed again by change 2 after change 1; restore change 2 first, or both together. "
               "Nothing was restored.";
        // The deletion is change 1 and the new entry under the same ID is change 2. Bringing the
        // old one back would have to overwrite the new.
        QTest::newRow("deleted and added again")
            << "DELETE FROM \"AList\" WHERE \"ID\" = 2; INSERT INTO \"AList\" (\"ID\", \"ActName\") VALUES (2, 'new')" << QStringList{"1"}
            << "The entry with ID 2 was changed again by change 2 after change 1";
        // Change 1 could be undone, but 7 does not exist. All numbers have to be good before the
        // first is acted on.
        QTest::newRow("no such change") << "DELETE FROM \"AList\" WHERE \"ID\" = 2" << QStringList{"1", "7"}
                                        << "holds no change 7 (it was never made, or it was pruned); nothing was restored.";
    }
    void restoreRefusesWhatChangedSince()
    {
        QFETCH(QString, sql);
        QFETCH(QStringList, changes);
        QFETCH(QString, error);
        auto file = ledger(sampleEntries());
        file->keepBalance();
        file->exec(sql);
        const std::vector<Entry> before = file->rows();
        // The history is compared as printed, with its times, before and after. Since a restore
        // records what it does, a part that was undone and then put back would show here even
        // where the entries look the same.
        const QByteArray history = ledgerdb({QStringLiteral("history"), file->argument()}).out;
        const ToolRun r = ledgerdb(QStringList{QStringLiteral("restore"), file->argument()} + changes);
        QCOMPARE(r.status, 1);
        QVERIFY2(r.err.contains(error), qPrintable(r.err));
        QCOMPARE(file->rows(), before);
        QCOMPARE(ledgerdb({QStringLiteral("history"), file->argument()}).out, history);
    }

    void restoreNeedsALedgerThatKeepsItsBalance()
    {
        auto file = ledger(sampleEntries());
        file->keepBalance();
        file->exec(QStringLiteral("DELETE FROM \"AList\" WHERE \"ID\" = 2"));
        // Another program puts an entry under the ID while nothing records it.
        QCOMPARE(ledgerdb({QStringLiteral("balance"), file->argument(), QStringLiteral("--stop-keeping")}).status, 0);
        ToolRun r = ledgerdb({QStringLiteral("restore"), file->argument(), QStringLiteral("1")});
        QCOMPARE(r.status, 1);
        QVERIFY2(r.err.contains(QLatin1String("does not keep its balance, so it does not record changes to restore")), qPrintable(r.err));
        // This entry is added while nothing is recorded, so the history knows of no change after
        // change 1. The refusal further down can only come from looking at the entries themselves,
        // not from the history.
        file->exec(QStringLiteral("INSERT INTO \"AList\" (\"ID\", \"ActName\") VALUES (2, 'theirs')"));
        QCOMPARE(ledgerdb({QStringLiteral("balance"), file->argument(), QStringLiteral("--keep")}).status, 0);
        r = ledgerdb({QStringLiteral("restore"), file->argument(), QStringLiteral("1")});
        QCOMPARE(r.status, 1);
        QVERIFY2(r.err.contains(QLatin1String("There is an entry with ID 2 again, so change 1 cannot bring the deleted one back")),
                 qPrintable(r.err));
        QCOMPARE(file->rows()[1].name, QStringLiteral("theirs"));
    }

    // --- backup ---------------------------------------------------------------

    // Backups taken while another user stores entries, changes amounts and
    // deletes entries are each a whole ledger of one moment: every balance
    // right, and (for a file) the history agreeing with the entries.
    void backupIsOneMomentOfALedgerBeingWritten()
    {
        auto file = ledger(sampleEntries());
        file->keepBalance();
        std::atomic<bool> stop{false};
        std::atomic<int> stores{0};
        std::atomic<bool> failed{false};
        QString failure;  // written before `failed` is set
        std::thread writer([&] {
            try {
                // The table is opened within the thread that uses it, and the thread shares
                // nothing with the test but the flags, the counter and the text of a failure.
                Table t(file->location());
                t.open();
                for (int i = 0; !stop; ++i) {
                    // Each round adds an entry, changes the income of another and, every third
                    // round, deletes one from the middle, so balances are moving far before the
                    // end of the ledger. The table starts with four entries and gains more than it
                    // loses, so rowCount() is not zero where it divides.
                    t.table->insert(DataSet::Position::AtEnd);
                    t.outcome->setAsString(QStringLiteral("%1.25").arg(i % 7));
                    t.table->post();
                    t.table->moveTo(i % t.table->rowCount());
                    t.income->setAsString(QString::number(i % 11));
                    t.table->post();
                    if (i % 3 == 0) {
                        t.table->moveTo(t.table->rowCount() / 2);
                        t.table->deleteCurrent();
                    }
                    // A measure of progress for the loop below, not an exact count: it rises by 3
                    // a round whether or not that round deleted an entry.
                    stores += 3;
                    // As fast as a program stores, not faster than anyone could
                    // read the file between its commits.
                    std::this_thread::sleep_for(std::chrono::milliseconds(5));
                }
            } catch (const DataError& e) {
                // The error has to be caught here, since an exception that leaves a thread's
                // function ends the whole program. The text is stored first and the flag after it,
                // and the test reads the text once the thread has been joined.
                failure = e.message();
                failed = true;
            }
        });
        // A failed check returns at once: the writer is stopped on every way out.
        auto stopWriter = [&] {
            // This may run twice, by name before the copies are examined and again from the guard.
            // The second time the thread is no longer joinable, and nothing happens.
            stop = true;
            if (writer.joinable())
                writer.join();
        };
        // Destroying a std::thread that was not joined ends the program. The guard is declared
        // after the thread and so is destroyed before it, which joins the writer first, while the
        // variables it uses still exist.
        const auto stopped = qScopeGuard(stopWriter);
        QStringList copies;
        for (int n = 0; n < 3 && !failed; ++n) {
            // The backups wait until the counter is past 15, 30 and 45, so there are new writes
            // between one and the next and each catches the ledger in another state. A writer that
            // failed ends the wait early, and its message is reported after the loop.
            QTRY_VERIFY(stores > 15 * (n + 1) || failed);
            const QString copy = QDir(file->dir()).filePath(QStringLiteral("copy%1.mdb").arg(n));
            const ToolRun r = ledgerdb({QStringLiteral("backup"), file->argument(), copy});
            QVERIFY2(r.status == 0, qPrintable(r.err));
            QVERIFY2(r.outText().startsWith(QLatin1String("Backed up ")), qPrintable(r.outText()));
            copies << copy;
        }
        // The writer is stopped before the copies are read, which also makes it sound to read
        // `failure` here. The copies are files of their own and need no writer at rest; the source
        // is not looked at again.
        stopWriter();
        QVERIFY2(!failed, qPrintable(failure));
        for (const QString& copy : copies) {
            // A backup is a file even when its source is on a server, so the copy is examined as a
            // file ledger on both engines. QFile::copy does not overwrite, which is why the target
            // is made as a ledger that is not there.
            TestLedger copied({}, false);
            QVERIFY(QFile::copy(copy, copied.path()));
            // A server's ledger comes back as copy makes it, keeping its
            // balance only when every balance was right at that moment.
            QVERIFY(keepsItsBalance(copied));
            if (onServer())
                continue;
            // Every entry not of the first four was added by a recorded change,
            // and every recorded delete took one away.
            const QStringList counts =
                sqlDump(copied.path(),
                        QStringLiteral("SELECT (SELECT count(*) FROM AList), (SELECT count(*) FROM AList_history WHERE Kind = 'insert')"
                                       " - (SELECT count(*) FROM AList_history WHERE Kind = 'delete')"));
            const QStringList both = counts.value(0).split(u'|');
            QCOMPARE(both.value(0).toInt(), both.value(1).toInt() + 4);
            QCOMPARE(sqlDump(copied.path(), QStringLiteral("PRAGMA integrity_check")), QStringList({"ok"}));
        }
    }

    void backupNeverWritesOverAFile()
    {
        auto file = ledger(sampleEntries());
        writeFile(QStringLiteral("there.mdb"), "mine");
        ToolRun r = ledgerdb({QStringLiteral("backup"), file->argument(), QStringLiteral("there.mdb")});
        QCOMPARE(r.status, 1);
        QVERIFY2(r.err.contains(QLatin1String("already exists; it was left as it is")), qPrintable(r.err));
        QCOMPARE(fileBytes(QStringLiteral("there.mdb")), QByteArray("mine"));
        // Three refusals follow one another: a name that is taken, a folder that does not exist
        // and a server as the target. The first two depend on the disk and give status 1, while
        // the third is wrong whatever is there and gives 2. The listing at the end shows that none
        // of them left a file behind.
        r = ledgerdb({QStringLiteral("backup"), file->argument(), QStringLiteral("no/such/folder/b.mdb")});
        QCOMPARE(r.status, 1);
        r = ledgerdb({QStringLiteral("backup"), file->argument(), QStringLiteral("pg:service=ledger")});
        QCOMPARE(r.status, 2);
        QVERIFY2(r.err.contains(QLatin1String("a backup is a file; \"ledgerdb copy\" puts a ledger on a server")), qPrintable(r.err));
        QCOMPARE(QDir(file->dir()).entryList(QDir::Files | QDir::Hidden),
                 onServer() ? QStringList({"there.mdb"}) : QStringList({"LEDGERDB.MDB", "there.mdb"}));
    }

    // A file's pages are copied as they are, damage and all: the entries'
    // table is read back before the copy is named, and with --check the
    // whole of it; a copy that fails either is never made.
    void backupOfADamagedFileIsNeverMade_data()
    {
        QTest::addColumn<QString>("tree");  // the name of the damaged table or index
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QString>("error");
        QTest::newRow("the entries' table") << "AList" << QStringList() << "its entries cannot be read back";
        QTest::newRow("the entries' table, checked") << "AList" << QStringList{"--check"} << "the copy did not pass SQLite's check";
        QTest::newRow("the history's index, checked")
            << "AList_history_ID" << QStringList{"--check"} << "the copy did not pass SQLite's check";
    }

    void backupOfADamagedFileIsNeverMade()
    {
        if (onServer())
            QSKIP("a server's ledger is copied entry by entry");
        QFETCH(QString, tree);
        QFETCH(QStringList, options);
        QFETCH(QString, error);
        // Enough entries for a table of several pages, below a root page of
        // their own.
        std::vector<Entry> entries;
        // Each income is 1, so the balance of entry i is i and all 300 are right. The long names
        // are there to fill pages: in a table of one page the root would hold the entries
        // themselves.
        for (int i = 1; i <= 300; ++i)
            entries.push_back(
                Entry{i, "Income", "1", {}, QString::number(i), QStringLiteral("An entry with a name of some length %1").arg(i)});
        auto file = ledger(entries);
        file->keepBalance();
        // The place of the damage is read from the file and not assumed, as both the page size and
        // the root page depend on how the ledger was made.
        const int pageSize = sqlDump(file->path(), QStringLiteral("PRAGMA page_size")).value(0).toInt();
        const int root =
            sqlDump(file->path(), QStringLiteral("SELECT rootpage FROM sqlite_schema WHERE name = '%1'").arg(tree)).value(0).toInt();
        // A query that finds nothing gives 0 here, so a misspelt table name stops the test instead
        // of damaging another place. Page 1 is ruled out because it holds the file's header and
        // the schema.
        QVERIFY(pageSize > 0 && root > 1);
        {
            // The page's first byte says what kind of page it is: none.
            QFile damage(file->path());
            // ReadWrite keeps what the file holds, whereas WriteOnly alone would empty it.
            QVERIFY(damage.open(QIODevice::ReadWrite));
            // SQLite numbers its pages from 1, so page 2 begins one page size into the file: with
            // pages of 4096 bytes, at offset 4096. The cast comes first so that the product is
            // worked out in 64 bits.
            QVERIFY(damage.seek(qint64(root - 1) * pageSize));
            QCOMPARE(damage.write(QByteArray(1, '\0')), qint64(1));
        }
        const ToolRun r = ledgerdb(QStringList{QStringLiteral("backup"), file->argument(), QStringLiteral("copy.mdb")} + options);
        QCOMPARE(r.status, 1);
        QVERIFY2(r.err.contains(error), qPrintable(r.err));
        QVERIFY2(r.err.contains(QLatin1String("Nothing was written.")), qPrintable(r.err));
        // The copy's name must not be there, nor a temporary file whose name begins with it,
        // although the pages had to be copied before the damage could be found.
        QCOMPARE(leftovers(file->dir(), QStringLiteral("copy.mdb")), QStringList());
    }

    // --- import-jet ---------------------------------------------------------

    void importsTable1IntoANewLedger_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("columns");
        QTest::addColumn<QStringList>("ids");
        // The rows differ in the column the ID is read from, and so in its width: column E gives
        // 333333333, D gives 222 and C gives 2 for the same second row. The mapping is otherwise
        // the shared one, with that one part replaced.
        QTest::newRow("Jet 3, ID from a long integer") << "testV1997.mdb" << kTable1Columns << QStringList{"0", "333333333"};
        QTest::newRow("Jet 4, ID from a long integer") << "testV2003.mdb" << kTable1Columns << QStringList{"0", "333333333"};
        QTest::newRow("Jet 4, ID from an integer")
            << "testV2003.mdb" << QString(kTable1Columns).replace("ID=E", "ID=D") << QStringList{"0", "222"};
        QTest::newRow("Jet 3, ID from a byte") << "testV1997.mdb" << QString(kTable1Columns).replace("ID=E", "ID=C")
                                               << QStringList{"0", "2"};
    }
    void importsTable1IntoANewLedger()
    {
        REQUIRE_JET_TESTDATA();
        QFETCH(QString, file);
        QFETCH(QString, columns);
        QFETCH(QStringList, ids);
        auto dir = ledger({}, false);
        const QString old = jetFile(qPrintable(file));
        // The old database is only a source. Its bytes are taken before the import and compared
        // after it, so opening it must not alter it either.
        const QByteArray before = fileBytes(old);
        const ToolRun r = ledgerdb({QStringLiteral("import-jet"), old, dir->argument(), QStringLiteral("--table"), QStringLiteral("Table1"),
                                    QStringLiteral("--columns"), columns});
        QCOMPARE(r.status, 0);
        QVERIFY2(r.outText().contains(QLatin1String("Read 2 rows of the table \"Table1\"")), qPrintable(r.outText()));
        QVERIFY2(r.outText().contains(dir->name()), qPrintable(r.outText()));
        // The first row has the ID 0, which has to be kept as a real ID and not be taken for a
        // missing one. An amount of 0 is likewise stored as "0", whereas the outcome that the
        // table does not supply stays absent.
        const std::vector<Entry> expected{
            {ids[0].toLongLong(), "a", "0", {}, "0", "b"},
            {ids[1].toLongLong(), "abcdefg", "3.5", {}, "3.5", "hijklmnop"},
        };
        QCOMPARE(dir->rows(), expected);
        QCOMPARE(fileBytes(old), before);
        QCOMPARE(leftovers(dir->dir(), QStringLiteral("LEDGERDB.MDB")), onServer() ? QStringList() : QStringList{"LEDGERDB.MDB"});
        // The new ledger opens as any other and goes on numbering after the kept IDs.
        dir->add({{std::nullopt, "Income", "1", {}, "4.5", "next"}});
        // The entry was added without an ID. It must get the one after the highest kept, for
        // example 333333334 after 333333333, even though the ledger has just two entries.
        QCOMPARE(dir->rows().back().id, ids[1].toLongLong() + 1);
    }

    void importsDecimalColumnsAndNumbersEntriesWithoutAnIdColumn()
    {
        REQUIRE_JET_TESTDATA();
        auto dir = ledger({}, false);
        const ToolRun r =
            ledgerdb({QStringLiteral("import-jet"), jetFile("fixedNumericTestV2000.mdb"), dir->argument(), QStringLiteral("--table=test"),
                      QStringLiteral("--columns=ID=,TypeName=,ActName=,Income=col2,Outcome=col5,Balance=col6")});
        QCOMPARE(r.status, 0);
        QVERIFY2(r.outText().contains(QLatin1String("numbered from 1")), qPrintable(r.outText()));
        // The balance of -1 is the table's own. By the rule it would be 1 - 4 = -3, so the row
        // also shows that a balance that does not follow it is imported as it came.
        QCOMPARE(dir->rows(), std::vector<Entry>({{1, {}, "1", "4", "-1", {}}}));
    }

    void importJetNeverWritesOverALedger()
    {
        REQUIRE_JET_TESTDATA();
        auto dir = ledger(sampleEntries());
        const QByteArray before = contents(*dir);
        const ToolRun r = ledgerdb({QStringLiteral("import-jet"), jetFile("testV2003.mdb"), dir->argument(), QStringLiteral("--table"),
                                    QStringLiteral("Table1"), QStringLiteral("--columns"), kTable1Columns});
        QCOMPARE(r.status, 1);
        QVERIFY2(r.err.contains(onServer() ? QLatin1String("already holds rows; nothing was added to it")
                                           : QLatin1String("already exists; it was left as it is")),
                 qPrintable(r.err));
        QCOMPARE(contents(*dir), before);
    }

    void importJetRefusesAndLeavesNothing_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QString>("error");
        // The list ends with --columns, so that each row can add the mapping as the next argument.
        // Rows that do without a mapping or name another table build their options themselves.
        const QStringList table1{"--table", "Table1", "--columns"};
        QTest::newRow("too many decimals") << "testV2003.mdb"
                                           << (table1 + QStringList{QString(kTable1Columns).replace("Outcome=", "Outcome=F")})
                                           << "the row with ID 333333333 of \"Table1\": Outcome: 444.555 has more than 2 decimal places. "
                                              "Nothing was written.";
        // The type of the column decides, not the value: an integer column is refused as an amount
        // although whole numbers would fit. The message names the column given on the command line
        // as well as the field.
        QTest::newRow("a whole number is no amount")
            << "testV1997.mdb" << (table1 + QStringList{"ID=E,TypeName=A,ActName=B,Income=E,Outcome=,Balance="})
            << "Table1: Type mismatch for field 'Income', expecting: BCD actual: Integer (the column \"E\" of --columns)";
        QTest::newRow("a date is no text") << "testV2003.mdb"
                                           << (table1 + QStringList{QString(kTable1Columns).replace("TypeName=A", "TypeName=G")})
                                           << "Table1: Type mismatch for field 'TypeName', expecting: WideString actual: DateTime";
        QTest::newRow("text too long") << "testUnicodeCompV2003.mdb"
                                       << QStringList{"--table", "Table", "--columns",
                                                      "TypeName=Unicode,Income=,Outcome=,Balance=,ActName="}
                                       << "the row with ID 8 of \"Table\": TypeName: the text is ";
        QTest::newRow("no such column") << "testV2003.mdb" << (table1 + QStringList{"ID=Z"})
                                        << "Table1: Field 'ID' not found (the column \"Z\" of --columns)";
        // Without --columns each field is looked up under its own name, and Table1 has no column
        // called ID. The row for "no AList" does the same for the table, which is AList unless
        // --table says otherwise.
        QTest::newRow("field under its own name")
            << "testV2003.mdb" << QStringList{"--table", "Table1"} << "Table1: Field 'ID' not found. Nothing was written.";
        QTest::newRow("no such table") << "testV1997.mdb" << QStringList{"--table", "Nope"}
                                       << "has no table \"Nope\"; its tables are: Table1, Table2, Table3, Table4.";
        QTest::newRow("no AList") << "testV2003.mdb" << QStringList{} << "has no table \"AList\"";
    }
    void importJetRefusesAndLeavesNothing()
    {
        REQUIRE_JET_TESTDATA();
        QFETCH(QString, file);
        QFETCH(QStringList, options);
        QFETCH(QString, error);
        auto dir = ledger({}, false);
        const QByteArray before = fileBytes(jetFile(qPrintable(file)));
        const ToolRun r = ledgerdb(QStringList{QStringLiteral("import-jet"), jetFile(qPrintable(file)), dir->argument()} + options);
        QCOMPARE(r.status, 1);
        QVERIFY2(r.err.contains(error), qPrintable(r.err));
        QVERIFY2(r.err.startsWith(QLatin1String("ledgerdb import-jet: ")), qPrintable(r.err));
        // Every kind of entry is listed, folders and hidden files too, and the folder must be
        // empty. Some of these refusals come from a later row of the table, when the new ledger
        // may have been begun, so finding no ledger under its final name would not be enough.
        QCOMPARE(QDir(dir->dir()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
        QVERIFY(!dir->exists());
        QCOMPARE(fileBytes(jetFile(qPrintable(file))), before);
    }
};

// The GUILESS form runs the tests with a QCoreApplication, so no display is needed. The moc output
// is included below because the class with Q_OBJECT is declared in a source file, not a header.
QTEST_GUILESS_MAIN(TestCommands)
#include "tst_commands.moc"
