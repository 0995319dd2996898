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

#include <QDir>
#include <QFile>
#include <QTest>
#include <sqlite3.h>

namespace {

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        QTest::qFail("cannot write the test's file", __FILE__, __LINE__);
}

// What a ledger holds, to compare before and after a command that must not
// change it: a file's every byte, a server's rows.
QByteArray contents(const TestLedger& ledger)
{
    if (ledger.backend() == Backend::File)
        return fileBytes(ledger.path());
    QByteArray rows;
    for (const Entry& e : ledger.rows())
        rows += describe(e).toUtf8() + '\n';
    return rows;
}

// Entries whose texts need every kind of care in CSV.
std::vector<Entry> awkwardEntries()
{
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
    sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &stmt, nullptr);
    while (stmt && sqlite3_step(stmt) == SQLITE_ROW) {
        QStringList values;
        for (int c = 0; c < sqlite3_column_count(stmt); ++c)
            values << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, c)));
        rows << values.join(u'|');
    }
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return rows;
}

const QByteArray kHeader = "ID,TypeName,Income,Outcome,Balance,ActName\r\n";

// The last line of "balance" for a ledger that does not keep its balance.
const QString kNotKeeping = QStringLiteral(
    "The ledger does not keep its balance itself; \"ledgerdb balance --keep\" corrects it and makes it do so from then on.\n");

// What a command says after filling `ledger` with `wrong` balances that do not follow the rule.
QString notKept(int wrong, const QString& ledger)
{
    return QStringLiteral("The balances of %1 entries do not follow the running balance, so they were kept as they came and the "
                          "ledger does not keep its balance itself; \"ledgerdb balance --keep %2\" corrects them and makes it do so.\n")
        .arg(wrong)
        .arg(ledger);
}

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
    return QDir(dir).entryList({name + u'*'}, QDir::Files | QDir::Hidden);
}

}  // namespace

class TestCommands : public BothEngines {
    Q_OBJECT

    // Makes the ledger hold a stored amount of three decimals at entry `id`,
    // as another program may: a file takes any number; a server's column is
    // widened to three places first.
    void storeThreeDecimals(const TestLedger& ledger, const char* field, int id)
    {
        if (onServer())
            ledger.exec(QStringLiteral("ALTER TABLE \"AList\" ALTER \"%1\" TYPE numeric(12,3)").arg(QLatin1String(field)));
        ledger.exec(QStringLiteral("UPDATE \"AList\" SET \"%1\" = 12.345 WHERE \"ID\" = %2").arg(QLatin1String(field)).arg(id));
    }

private slots:
    // --- create and demo ----------------------------------------------------

    void createMakesAnEmptyLedgerAndNeverTouchesOne()
    {
        auto made = ledger({}, /*create=*/false);
        ToolRun r = ledgerdb({QStringLiteral("create"), made->argument()});
        QCOMPARE(r.status, 0);
        QCOMPARE(r.outText(), QStringLiteral("Made the empty ledger %1\n").arg(made->name()));
        QVERIFY(made->exists());
        QVERIFY(made->rows().empty());
        made->add(sampleEntries());
        QCOMPARE(made->rows().size(), std::size_t(4));

        const QByteArray before = contents(*made);
        r = ledgerdb({QStringLiteral("create"), made->argument()});
        QCOMPARE(r.status, 1);
        QVERIFY2(r.err.contains(onServer() ? QLatin1String("has that table already") : QLatin1String("already exists")),
                 qPrintable(r.err));
        QVERIFY2(r.err.contains(QLatin1String("it was left as it is")), qPrintable(r.err));
        QCOMPARE(contents(*made), before);
    }

    void demoMakesANewLedgerOfExamples()
    {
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
        auto empty = ledger();
        const ToolRun r = ledgerdb({QStringLiteral("demo"), empty->argument()});
        QCOMPARE(r.status, 0);
        QCOMPARE(empty->rows().size(), std::size_t(8));
    }

    // --- copy ---------------------------------------------------------------

    void copyKeepsEveryEntryAndItsId()
    {
        std::vector<Entry> entries = sampleEntries();
        entries.push_back(Entry{7, "Outcome", {}, "0.01", "-99999999.99", "tab\tand \\ 午餐 😀"});
        entries.push_back(Entry{12, {}, {}, {}, {}, {}});
        auto from = ledger(entries);
        auto to = ledger({}, false);
        ToolRun r = ledgerdb({QStringLiteral("copy"), from->argument(), to->argument()});
        QCOMPARE(r.status, 0);
        // Two balances do not follow the rule: copied as they are, and said.
        QCOMPARE(r.outText(), QStringLiteral("Copied 6 entries from %1 to %2\n").arg(from->name(), to->name()) +
                                  notKept(2, to->argument()));
        QCOMPARE(to->rows(), entries);
        QCOMPARE(idOfNextEntry(to->location()), QStringLiteral("13"));

        // Into a ledger that holds entries: refused, nothing changed.
        const QByteArray before = contents(*to);
        r = ledgerdb({QStringLiteral("copy"), from->argument(), to->argument()});
        QCOMPARE(r.status, 1);
        QCOMPARE(contents(*to), before);
    }

    // --- export -------------------------------------------------------------

    void exportWritesPlainCsv()
    {
        auto file = ledger(sampleEntries());
        const ToolRun r = ledgerdb({QStringLiteral("export"), file->argument()});
        QCOMPARE(r.status, 0);
        QCOMPARE(r.out, kHeader +
                            "1,Income,100.00,,100.00,Salary\r\n"
                            "2,Outcome,,12.50,87.50,Lunch\r\n"
                            "3,Outcome,,7.25,80.25,Bus\r\n"
                            "4,Income,19.99,,100.24,Gift\r\n");
        QVERIFY(r.err.isEmpty());
    }

    void exportThenImportGivesTheSameLedger()
    {
        auto file = ledger(awkwardEntries());
        file->exec(QStringLiteral("UPDATE \"AList\" SET \"TypeName\" = '' WHERE \"ID\" = 10"));  // an empty text, not none
        const QString csv = QDir(file->dir()).filePath(QStringLiteral("out.csv"));
        const ToolRun exported = ledgerdb({QStringLiteral("export"), file->argument(), QStringLiteral("--output"), csv});
        QCOMPARE(exported.status, 0);
        QCOMPARE(exported.outText(), QStringLiteral("Exported 6 entries of %1 to %2\n").arg(file->name(), csv));

        // Into a ledger that is not there yet, and into an empty one.
        auto fresh = ledger({}, false);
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
        QCOMPARE(sqlDump(file->path(), sql).size(), 6);
        QCOMPARE(sqlDump(fresh->path(), sql), sqlDump(file->path(), sql));
        QCOMPARE(sqlDump(empty->path(), sql), sqlDump(file->path(), sql));
    }

    void exportRefusesWhatCantComeBackExactly()
    {
        auto file = ledger(sampleEntries());
        storeThreeDecimals(*file, "Income", 4);
        const QString csv = QDir(file->dir()).filePath(QStringLiteral("out.csv"));
        ToolRun r = ledgerdb({QStringLiteral("export"), file->argument(), QStringLiteral("--output=") + csv});
        QCOMPARE(r.status, 1);
        QVERIFY2(r.err.contains(QLatin1String("The entry with ID 4 holds a value that is not an amount: Income: 12.345 has more "
                                              "than 2 decimal places")),
                 qPrintable(r.err));
        QVERIFY(!QFile::exists(csv));
        if (onServer())
            return;  // a server's number column holds numbers only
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
        writeFile(QStringLiteral("out.csv"), "mine");
        const ToolRun r = ledgerdb({QStringLiteral("export"), file->argument(), QStringLiteral("--output"), QStringLiteral("out.csv")});
        QCOMPARE(r.status, 1);
        QVERIFY2(r.err.contains(QLatin1String("already exists; it was left as it is")), qPrintable(r.err));
        QCOMPARE(fileBytes(QStringLiteral("out.csv")), QByteArray("mine"));
    }

    void aLedgerThatIsNotThereFailsClearly_data()
    {
        QTest::addColumn<QStringList>("command");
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
        const QByteArray lf = "ID,TypeName,Income,Outcome,Balance,ActName\n7,Income,1.5,,1.5,\"a,\nb\"\n";
        QTest::newRow("LF") << lf;
        QTest::newRow("CRLF") << QByteArray(lf).replace("\n", "\r\n").replace("a,\r\nb", "a,\nb");
        QTest::newRow("BOM, no last line end") << QByteArray("\xEF\xBB\xBF") + lf.chopped(1);
        QTest::newRow("fields in another order") << QByteArray("actname,BALANCE,Outcome,Income,TypeName,ID\n\"a,\nb\",1.50,,1.5,Income,7\n");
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
        const QByteArray csv = kHeader + "40,Income,5,,5,first\r\n";
        QCOMPARE(ledgerdb({QStringLiteral("import-csv"), QStringLiteral("-"), file->argument()}, csv).status, 0);
        QCOMPARE(idOfNextEntry(file->location()), QStringLiteral("41"));
    }

    void aBadLineImportsNothing_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("error");
        const QByteArray good = "7,Income,1,,1,ok\r\n";
        QTest::newRow("too few fields") << kHeader + good + "8,Income,1,,1\r\n" << "line 3: 5 fields where the header has 6";
        QTest::newRow("too many decimals") << kHeader + good + "8,Income,1.005,,1,x\r\n"
                                           << "line 3: Income: 1.005 has more than 2 decimal places.";
        QTest::newRow("too large") << kHeader + "8,Outcome,,123456789,,x\r\n"
                                   << "line 2: Outcome: 123456789 is too large; at most 8 digits fit before the point.";
        QTest::newRow("not a number") << kHeader + good + "8,Income,1,,2,x\r\n9,Income,ten,,,x\r\n" << "line 4: Income: \"ten\" is not a number.";
        QTest::newRow("comma as decimal point") << kHeader + "9,Income,\"1,5\",,,x\r\n" << "line 2: Income: \"1,5\" is not a number.";
        QTest::newRow("text too long") << kHeader + "9,Income,,,," + QByteArray(51, 'x') + "\r\n"
                                       << "line 2: ActName: the text is 51 characters long; at most 50 fit.";
        QTest::newRow("ID not a whole number") << kHeader + "1.5,Income,,,,x\r\n" << "line 2: ID: \"1.5\" is not a whole number.";
        QTest::newRow("same ID twice") << kHeader + good + "8,Income,,,,\"multi\nline\"\r\n" + good
                                       << "line 5: the ID 7 is already on line 2";
        QTest::newRow("quote never closed") << kHeader + good + "8,\"open,,,,\r\n" << "line 3: a quoted field is never closed";
        QTest::newRow("unknown header field") << QByteArray("ID,TypeName,Income,Outcome,Balance,ActName,Note\n")
                                              << "line 1: the header names \"Note\", which is not a field";
        QTest::newRow("header lacks a field") << QByteArray("ID,TypeName,Income,Outcome,ActName\n")
                                              << "line 1: the header does not name the field Balance";
        QTest::newRow("field twice in the header") << QByteArray("ID,TypeName,Income,Outcome,Balance,id\n")
                                                   << "line 1: the header names ID twice";
        QTest::newRow("empty file") << QByteArray() << "the file is empty";
        QTest::newRow("not UTF-8") << kHeader + "8,\xC0\xAF,,,,\r\n" << "line 2: the text is not UTF-8";
    }
    void aBadLineImportsNothing()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, error);
        auto file = ledger(sampleEntries());
        auto fresh = ledger({}, false);
        QDir::setCurrent(file->dir());
        const QByteArray before = contents(*file);
        writeFile(QStringLiteral("in.csv"), bytes);
        // Into a ledger with entries, and into a new one.
        for (TestLedger* target : {file.get(), fresh.get()}) {
            const ToolRun r = ledgerdb({QStringLiteral("import-csv"), QStringLiteral("in.csv"), target->argument()});
            QCOMPARE(r.status, 1);
            QVERIFY2(r.err.contains(QDir(file->dir()).filePath(QStringLiteral("in.csv")) + QStringLiteral(": ") + error), qPrintable(r.err));
            QVERIFY2(r.err.trimmed().endsWith(QLatin1String("Nothing was imported.")), qPrintable(r.err));
        }
        QCOMPARE(contents(*file), before);
        QVERIFY(!fresh->exists());
        QCOMPARE(QDir(file->dir()).entryList(QDir::Files | QDir::Hidden),
                 onServer() ? QStringList({"in.csv"}) : QStringList({"in.csv", "LEDGERDB.MDB"}));
        QCOMPARE(leftovers(fresh->dir(), QStringLiteral("LEDGERDB.MDB")), QStringList());
    }

    // --- balance ------------------------------------------------------------

    void balanceReportsAndFailsWithoutChangingAnything()
    {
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
        auto file = ledger(sampleEntries());
        const ToolRun r = ledgerdb({QStringLiteral("balance"), file->argument()});
        QCOMPARE(r.status, 0);
        QCOMPARE(r.outText(), QStringLiteral("All 4 balances of %1 are right\n").arg(file->name()) + kNotKeeping);
    }

    void fixRewritesExactlyTheWrongBalances()
    {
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
        QCOMPARE(after[1].income, QStringLiteral("0.5"));
        QCOMPARE(ledgerdb({QStringLiteral("balance"), file->argument()}).status, 0);
    }

    void fixRefusesWhileAnotherProgramHoldsTheWriteLock()
    {
        auto file = ledger(withBalances(sampleEntries(), {"1", "2", "3", "4"}));
        ToolRun r;
        {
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
        storeThreeDecimals(*file, "Outcome", 3);
        const QByteArray before = contents(*file);
        const ToolRun r = ledgerdb({QStringLiteral("balance"), QStringLiteral("--fix"), file->argument()});
        QCOMPARE(r.status, 1);
        QVERIFY2(r.err.contains(QLatin1String("The entry with ID 3 holds a value that is not an amount: Outcome: 12.345 has more than 2 decimal places")),
                 qPrintable(r.err));
        QCOMPARE(contents(*file), before);
    }

    // --- import-jet ---------------------------------------------------------

    void importsTable1IntoANewLedger_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("columns");
        QTest::addColumn<QStringList>("ids");
        QTest::newRow("Jet 3, ID from a long integer") << "testV1997.mdb" << kTable1Columns << QStringList{"0", "333333333"};
        QTest::newRow("Jet 4, ID from a long integer") << "testV2003.mdb" << kTable1Columns << QStringList{"0", "333333333"};
        QTest::newRow("Jet 4, ID from an integer") << "testV2003.mdb" << QString(kTable1Columns).replace("ID=E", "ID=D")
                                                   << QStringList{"0", "222"};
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
        const QByteArray before = fileBytes(old);
        const ToolRun r = ledgerdb({QStringLiteral("import-jet"), old, dir->argument(), QStringLiteral("--table"),
                                    QStringLiteral("Table1"), QStringLiteral("--columns"), columns});
        QCOMPARE(r.status, 0);
        QVERIFY2(r.outText().contains(QLatin1String("Read 2 rows of the table \"Table1\"")), qPrintable(r.outText()));
        QVERIFY2(r.outText().contains(dir->name()), qPrintable(r.outText()));
        const std::vector<Entry> expected{
            {ids[0].toLongLong(), "a", "0", {}, "0", "b"},
            {ids[1].toLongLong(), "abcdefg", "3.5", {}, "3.5", "hijklmnop"},
        };
        QCOMPARE(dir->rows(), expected);
        QCOMPARE(fileBytes(old), before);
        QCOMPARE(leftovers(dir->dir(), QStringLiteral("LEDGERDB.MDB")), onServer() ? QStringList() : QStringList{"LEDGERDB.MDB"});
        // The new ledger opens as any other and goes on numbering after the kept IDs.
        dir->add({{std::nullopt, "Income", "1", {}, "4.5", "next"}});
        QCOMPARE(dir->rows().back().id, ids[1].toLongLong() + 1);
    }

    void importsDecimalColumnsAndNumbersEntriesWithoutAnIdColumn()
    {
        REQUIRE_JET_TESTDATA();
        auto dir = ledger({}, false);
        const ToolRun r = ledgerdb({QStringLiteral("import-jet"), jetFile("fixedNumericTestV2000.mdb"), dir->argument(),
                                    QStringLiteral("--table=test"),
                                    QStringLiteral("--columns=ID=,TypeName=,ActName=,Income=col2,Outcome=col5,Balance=col6")});
        QCOMPARE(r.status, 0);
        QVERIFY2(r.outText().contains(QLatin1String("numbered from 1")), qPrintable(r.outText()));
        QCOMPARE(dir->rows(), std::vector<Entry>({{1, {}, "1", "4", "-1", {}}}));
    }

    void importJetNeverWritesOverALedger()
    {
        REQUIRE_JET_TESTDATA();
        auto dir = ledger(sampleEntries());
        const QByteArray before = contents(*dir);
        const ToolRun r = ledgerdb({QStringLiteral("import-jet"), jetFile("testV2003.mdb"), dir->argument(),
                                    QStringLiteral("--table"), QStringLiteral("Table1"), QStringLiteral("--columns"), kTable1Columns});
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
        const QStringList table1{"--table", "Table1", "--columns"};
        QTest::newRow("too many decimals") << "testV2003.mdb" << (table1 + QStringList{QString(kTable1Columns).replace("Outcome=", "Outcome=F")})
                                           << "the row with ID 333333333 of \"Table1\": Outcome: 444.555 has more than 2 decimal places. "
                                              "Nothing was written.";
        QTest::newRow("a whole number is no amount")
            << "testV1997.mdb" << (table1 + QStringList{"ID=E,TypeName=A,ActName=B,Income=E,Outcome=,Balance="})
            << "Table1: Type mismatch for field 'Income', expecting: BCD actual: Integer (the column \"E\" of --columns)";
        QTest::newRow("a date is no text") << "testV2003.mdb" << (table1 + QStringList{QString(kTable1Columns).replace("TypeName=A", "TypeName=G")})
                                           << "Table1: Type mismatch for field 'TypeName', expecting: WideString actual: DateTime";
        QTest::newRow("text too long")
            << "testUnicodeCompV2003.mdb"
            << QStringList{"--table", "Table", "--columns", "TypeName=Unicode,Income=,Outcome=,Balance=,ActName="}
            << "the row with ID 8 of \"Table\": TypeName: the text is ";
        QTest::newRow("no such column") << "testV2003.mdb" << (table1 + QStringList{"ID=Z"})
                                        << "Table1: Field 'ID' not found (the column \"Z\" of --columns)";
        QTest::newRow("field under its own name") << "testV2003.mdb" << QStringList{"--table", "Table1"}
                                                  << "Table1: Field 'ID' not found. Nothing was written.";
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
        QCOMPARE(QDir(dir->dir()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
        QVERIFY(!dir->exists());
        QCOMPARE(fileBytes(jetFile(qPrintable(file))), before);
    }
};

QTEST_GUILESS_MAIN(TestCommands)
#include "tst_commands.moc"
