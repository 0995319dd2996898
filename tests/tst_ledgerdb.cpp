// ledgerdb as a whole: its usage and help, and what only a file or only a
// server has. Every command on both engines is in tst_commands.cpp.
#include "support/LedgerDb.h"
#include "support/LedgerTable.h"
#include "support/TestLedger.h"

#include <QDir>
#include <QFile>
#include <QTest>

// Runs the ledgerdb tool through ledgerdb(), which takes the arguments and, where needed, the text
// for "-", and checks the status, output and error text that come back. A TestLedger usually sets
// the scene first: with create=false it leaves the ledger for the command to make, and its rows()
// later show what the command did. Relative names such as LEDGERDB.MDB resolve to that ledger's
// folder, so it must be constructed before the tool runs. The expected statuses are 0 for success,
// 1 for a command that could not do its work and 2 for wrong usage. Cases that need a server skip
// when testServer() is empty.
class TestLedgerDb : public QObject {
    Q_OBJECT
private slots:
    void createMakesAnEmptyLedgerInTheWorkingDirectory()
    {
        TestLedger dir({}, /*create=*/false);
        const ToolRun r = ledgerdb({QStringLiteral("create")});
        QCOMPARE(r.status, 0);
        QVERIFY(r.outText().contains(QDir(dir.dir()).filePath(QStringLiteral("LEDGERDB.MDB"))));
        QVERIFY(dir.rows().empty());
        // An empty result alone would not show that the new table is usable, so the four sample
        // entries are stored in it and counted.
        dir.add(sampleEntries());
        QCOMPARE(dir.rows().size(), std::size_t(4));
    }

    void createInAFolderThatIsNotThereFails()
    {
        TestLedger dir({}, false);
        const ToolRun r = ledgerdb({QStringLiteral("create"), QStringLiteral("no/such/folder/L.MDB")});
        // Status 1, not 2: the arguments are well formed, and it is the work itself that fails.
        QCOMPARE(r.status, 1);
        QVERIFY2(r.err.contains(QLatin1String("Cannot create")), qPrintable(r.err));
    }

    void createOnAServer()
    {
        // QSKIP returns from the test, so this has to come before the server ledger is
        // constructed.
        if (testServer().isEmpty())
            QSKIP(kNoServer);
        TestLedger server({}, /*create=*/false, Backend::Server);
        ToolRun r = ledgerdb({QStringLiteral("create"), QStringLiteral("--database"), server.location().server});
        QCOMPARE(r.status, 0);
        QVERIFY2(r.outText().startsWith(QLatin1String("Made the empty ledger \"ledgertest\" at ")), qPrintable(r.outText()));
        QVERIFY(server.rows().empty());
        server.add(sampleEntries());
        // The second run meets a table with four entries in it. It also spells the option as
        // "--database=value", where the first run gave the value as an argument of its own; both
        // forms must be accepted.
        r = ledgerdb({QStringLiteral("create"), QStringLiteral("--database=") + server.location().server});
        QCOMPARE(r.status, 1);
        QVERIFY2(r.err.contains(QLatin1String("has that table already")), qPrintable(r.err));
        QVERIFY2(r.err.contains(QLatin1String("it was left as it is")), qPrintable(r.err));
        QCOMPARE(server.rows().size(), std::size_t(4));
    }

    void passwordsAreRefused()
    {
        // Needs no test server: the host does not exist, and the error has to be about the
        // password, not about a failed connection.
        TestLedger dir({}, false);
        const ToolRun r = ledgerdb({QStringLiteral("create"), QStringLiteral("--database"),
                                    QStringLiteral("host=/nonexistent dbname=ledger password=Hunter2secret")});
        QCOMPARE(r.status, 1);
        QVERIFY2(r.err.contains(QLatin1String("holds a password")), qPrintable(r.err));
        // Looks for the first part of the password only, so a message that quotes it cut short
        // fails as well.
        QVERIFY(!r.err.contains(QLatin1String("Hunter2")));
    }

    // A file to a server and back: every entry whole, IDs kept, and new rows
    // numbered past the highest ID on both sides.
    void copyBetweenFileAndServer()
    {
        if (testServer().isEmpty())
            QSKIP(kNoServer);
        std::vector<Entry> entries = sampleEntries();
        // IDs 7 and 12 leave gaps after the four sample entries, so a copy that renumbered the
        // rows would show. The text holds a tab, a backslash, Chinese characters and an emoji,
        // which takes two QChars, to catch faulty escaping or encoding on the way.
        entries.push_back(Entry{7,
                                QStringLiteral("Outcome"),
                                {},
                                QStringLiteral("0.01"),
                                QStringLiteral("-99999999.99"),
                                QStringLiteral("tab\tand \\ 午餐 😀")});
        // An entry with nothing but its ID: empty fields have to arrive as empty, not as 0 or as
        // some text.
        entries.push_back(Entry{12, {}, {}, {}, {}, {}});
        TestLedger file(entries);
        TestLedger server({}, /*create=*/false, Backend::Server);
        const QString pg = QStringLiteral("pg:") + server.location().server;

        ToolRun r = ledgerdb({QStringLiteral("copy"), file.path(), pg});
        QCOMPARE(r.status, 0);
        // The 6 is the four sample entries plus the two added above; it changes with either.
        QVERIFY2(r.outText().startsWith(QStringLiteral("Copied 6 entries from %1 to \"ledgertest\" at ").arg(file.path())),
                 qPrintable(r.outText()));
        QCOMPARE(server.rows(), file.rows());

        // Into a ledger that holds entries: refused, nothing changed.
        r = ledgerdb({QStringLiteral("copy"), file.path(), pg});
        QCOMPARE(r.status, 1);
        QVERIFY2(r.err.contains(QLatin1String("already holds rows; nothing was added")), qPrintable(r.err));
        // Still 6 entries, not 12: the refused copy has not appended anything.
        QCOMPARE(server.rows().size(), entries.size());

        const QString back = QDir(file.dir()).filePath(QStringLiteral("back.mdb"));
        r = ledgerdb({QStringLiteral("copy"), pg, back});
        QCOMPARE(r.status, 0);
        // Made with create=false because QFile::copy does not overwrite: a ledger already at
        // copied.path() would make it return false. The checks on numbering below then work on
        // this second file, and back.mdb stays as the tool wrote it.
        TestLedger copied({}, false);
        QVERIFY(QFile::copy(back, copied.path()));
        QCOMPARE(copied.rows(), file.rows());

        // The highest ID copied is 12, so the next entry must get 13 on both sides. Numbering that
        // did not follow the copied IDs would give a lower one, perhaps one already taken.
        for (TestLedger* ledger : {&server, &copied})
            QCOMPARE(idOfNextEntry(ledger->location()), QStringLiteral("13"));

        // Onto an existing file: refused, the file as it was.
        r = ledgerdb({QStringLiteral("copy"), pg, back});
        QCOMPARE(r.status, 1);
        QVERIFY2(r.err.contains(QLatin1String("already exists")), qPrintable(r.err));
        QCOMPARE(TestLedger::rowsOf(back).size(), entries.size());
    }

    void copyOfAnAmountThatDoesNotFitCopiesNothing()
    {
        if (testServer().isEmpty())
            QSKIP(kNoServer);
        TestLedger file(sampleEntries());
        // SQLite keeps text in a numeric column when it cannot convert it, so a file can hold an
        // amount that a server's numeric column would refuse. ID 4 is the last sample entry, so
        // sound entries come before the one that fails.
        file.exec(QStringLiteral("UPDATE AList SET Income = 'lots' WHERE ID = 4"));
        TestLedger server({}, /*create=*/false, Backend::Server);
        const ToolRun r = ledgerdb({QStringLiteral("copy"), file.path(), QStringLiteral("pg:") + server.location().server});
        QCOMPARE(r.status, 1);
        QVERIFY2(r.err.contains(QLatin1String("The entry with ID 4 holds \"lots\" as its \"Income\"")), qPrintable(r.err));
        // rows() is empty here although there is no table, so this check cannot tell an emptied
        // table from a removed one; exists() below does.
        QVERIFY(server.rows().empty());
        // The table made for the copy went with it.
        QVERIFY(!server.exists());
    }

    // Without a ledger, a command takes LEDGERDB.MDB in the working directory,
    // the file the window opens.
    void commandsWithoutALedgerUseTheOneInTheWorkingDirectory()
    {
        TestLedger file(sampleEntries());
        ToolRun r = ledgerdb({QStringLiteral("export")});
        QCOMPARE(r.status, 0);
        // Compares the raw bytes, because the line must end in CR LF. The two commas in a row are
        // the empty Outcome of an income entry.
        QVERIFY(r.out.endsWith("4,Income,19.99,,100.24,Gift\r\n"));
        r = ledgerdb({QStringLiteral("balance")});
        QCOMPARE(r.status, 0);
        QCOMPARE(r.outText(), QStringLiteral("All 4 balances of %1 are right\n"
                                             "The ledger does not keep its balance itself; \"ledgerdb balance --keep\" corrects "
                                             "it and makes it do so from then on.\n")
                                  .arg(file.path()));
        // The "-" makes the command read the CSV from the text given as second argument. The row
        // has no ID, so the ledger has to number it, and its balance follows on from the last one:
        // 100.24 + 1 = 101.24.
        r = ledgerdb({QStringLiteral("import-csv"), QStringLiteral("-")},
                     "ID,TypeName,Income,Outcome,Balance,ActName\n,Income,1,,101.24,more\n");
        QCOMPARE(r.status, 0);
        QCOMPARE(file.rows().size(), std::size_t(5));
        r = ledgerdb({QStringLiteral("balance"), QStringLiteral("--fix")});
        QCOMPARE(r.status, 0);
    }

    // Help that was asked for ends with 0, a command line that cannot be understood with 2. "demo"
    // without a file counts as wrong usage, unlike "create", which falls back to LEDGERDB.MDB.
    void usage_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("status");
        QTest::newRow("nothing") << QStringList{} << 2;
        QTest::newRow("unknown command") << QStringList{"frobnicate"} << 2;
        QTest::newRow("two files") << QStringList{"create", "a", "b"} << 2;
        QTest::newRow("database without connection") << QStringList{"create", "--database"} << 2;
        QTest::newRow("demo without file") << QStringList{"demo"} << 2;
        QTest::newRow("copy to nowhere") << QStringList{"copy", "LEDGERDB.MDB"} << 2;
        QTest::newRow("help") << QStringList{"--help"} << 0;
        QTest::newRow("short help") << QStringList{"-h"} << 0;
        QTest::newRow("help command") << QStringList{"help"} << 0;
        QTest::newRow("help on no such command") << QStringList{"help", "frobnicate"} << 2;
    }
    void usage()
    {
        QFETCH(QStringList, args);
        QFETCH(int, status);
        TestLedger dir({}, false);
        const ToolRun r = ledgerdb(args);
        QCOMPARE(r.status, status);
        // The usage text goes to standard output when it was asked for and to standard error when
        // it answers a mistake.
        QVERIFY((status == 0 ? r.outText() : r.err).contains(QLatin1String("Usage: ledgerdb")));
        // Wrong usage has to be found before any work starts: "create --database" without its
        // value must not fall back to making a file.
        QVERIFY(!QFile::exists(QStringLiteral("LEDGERDB.MDB")));
    }

    void versionIsTheProjects()
    {
        const ToolRun r = ledgerdb({QStringLiteral("--version")});
        QCOMPARE(r.status, 0);
        // LEDGER_VERSION must expand to a string literal, as it is joined with its neighbours at
        // compile time.
        QCOMPARE(r.outText(), QStringLiteral("ledgerdb " LEDGER_VERSION "\n"));
        QVERIFY(ledgerdb({QStringLiteral("--help")}).outText().contains(QLatin1String("--version")));
    }

    // The man pages, English and Simplified Chinese, name every command and
    // every option its help names.
    void manPageDocumentsEveryCommandAndOption_data() { everyCommandHasItsHelp_data(); }
    void manPageDocumentsEveryCommandAndOption()
    {
        QFETCH(QString, command);
        // Every "--name" in the help (no regular expression: its JIT upsets memcheck).
        const ToolRun help = ledgerdb({QStringLiteral("help"), command});
        const QString text = help.outText();
        QStringList options;
        // Collects the options by hand. Each search goes on two characters after the last hit, and
        // "--database=x" yields "--database", since the scan stops at the first character that is
        // neither a lower-case letter nor a dash.
        for (qsizetype at = text.indexOf(QLatin1String("--")); at >= 0; at = text.indexOf(QLatin1String("--"), at + 2)) {
            // Dashes right after a letter, a digit or another dash belong to a longer word or a
            // rule, and do not begin an option.
            if (at > 0 && (text[at - 1].isLetterOrNumber() || text[at - 1] == u'-'))
                continue;
            qsizetype end = at + 2;
            while (end < text.size() && (text[end].isLower() || text[end] == u'-'))
                ++end;
            // A bare "--" has a length of 2 and names no option.
            if (end - at > 2)
                options << text.mid(at, end - at);
        }
        // With no options found, the loop over them below would pass without checking anything.
        QVERIFY(!options.isEmpty());
        for (const char* path : {LEDGER_SOURCE_DIR "/doc/ledgerdb.1", LEDGER_SOURCE_DIR "/doc/zh_CN/ledgerdb.1"}) {
            QFile page(QString::fromUtf8(path));
            QVERIFY2(page.open(QIODevice::ReadOnly), path);
            const QString man = QString::fromUtf8(page.readAll());
            // In roff source a literal minus is written "\-", so "import-csv" is looked for as
            // "import\-csv" and "--keep" as "\-\-keep". The parameter is taken by value because
            // replace() changes the string in place.
            auto roff = [](QString words) { return words.replace(u'-', QLatin1String("\\-")); };
            QVERIFY2(man.contains(QStringLiteral("\n.B ") + roff(command) + u'\n'), qPrintable(command + u' ' + path));  // synopsis
            bool paragraph = false;  // its own, after .TP
            // The paragraph may open with any of these three font macros, but the command's name
            // must be followed by a space and thus by its arguments.
            for (const char* macro : {".B ", ".BI ", ".BR "})
                paragraph = paragraph || man.contains(QStringLiteral("\n.TP\n") + QLatin1String(macro) + roff(command) + u' ');
            QVERIFY2(paragraph, qPrintable(command + u' ' + path));
            for (const QString& option : options)
                QVERIFY2(man.contains(roff(option)), qPrintable(command + u' ' + option + u' ' + path));
        }
    }

    void everyCommandHasItsHelp_data()
    {
        QTest::addColumn<QString>("command");
        // This list also feeds the man page test. A new command has to be added here to have its
        // help and both pages checked.
        for (const char* c : {"create", "demo", "import-jet", "export", "import-csv", "balance", "history", "restore", "backup", "copy"})
            QTest::newRow(c) << QString::fromLatin1(c);
    }
    void everyCommandHasItsHelp()
    {
        QFETCH(QString, command);
        TestLedger dir({}, false);
        const ToolRun overview = ledgerdb({QStringLiteral("--help")});
        // The overview gives each command a line indented by two spaces. The space after the name
        // keeps a longer name that begins the same way from matching.
        QVERIFY2(overview.outText().contains(QStringLiteral("\n  ") + command + u' '), qPrintable(overview.outText()));
        const ToolRun asked = ledgerdb({QStringLiteral("help"), command});
        // --help has to win over missing arguments: "import-csv" alone is wrong usage, yet
        // "import-csv --help" ends with 0.
        const ToolRun option = ledgerdb({command, QStringLiteral("--help")});
        QCOMPARE(asked.status, 0);
        QCOMPARE(option.status, 0);
        QVERIFY2(asked.outText().startsWith(QStringLiteral("Usage: ledgerdb ") + command), qPrintable(asked.outText()));
        QVERIFY(asked.outText().contains(QLatin1String("-h, --help")));
        QCOMPARE(option.out, asked.out);
        QVERIFY(asked.err.isEmpty());
        // The folder started out empty, so anything in it now was left behind by asking for help.
        QVERIFY(QDir().entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty());
    }

    void wrongUsageOfACommandPointsAtItsHelp_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("error");
        QTest::newRow("unknown option") << QStringList{"balance", "--frobnicate"} << "ledgerdb balance: unknown option \"--frobnicate\"";
        QTest::newRow("flag with a value") << QStringList{"balance", "--fix=yes"} << "ledgerdb balance: the option --fix takes no value";
        QTest::newRow("option twice") << QStringList{"export", "--output", "a", "--output", "b"}
                                      << "ledgerdb export: the option --output is given twice";
        QTest::newRow("too many") << QStringList{"export", "a", "b"} << "ledgerdb export: too many arguments";
        QTest::newRow("too few") << QStringList{"import-csv"} << "ledgerdb import-csv: too few arguments";
    }
    void wrongUsageOfACommandPointsAtItsHelp()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, error);
        TestLedger dir({}, false);
        const ToolRun r = ledgerdb(args);
        QCOMPARE(r.status, 2);
        QVERIFY2(r.err.startsWith(error), qPrintable(r.err));
        // Each data row must therefore begin with the command, as args.first() fills in the hint.
        QVERIFY2(r.err.contains(QStringLiteral("Try 'ledgerdb help %1' for more information.").arg(args.first())), qPrintable(r.err));
        QVERIFY(r.out.isEmpty());
    }

    void optionsMayComeFirstAndDashDashEndsThem()
    {
        TestLedger dir(sampleEntries());
        // The copy has the same entries as LEDGERDB.MDB, so the status alone would not tell which
        // file was used. If "--fix" were read as an option, the command would turn to
        // LEDGERDB.MDB; the path in the output settles it.
        QFile::copy(dir.path(), QStringLiteral("--fix"));
        const ToolRun r = ledgerdb({QStringLiteral("balance"), QStringLiteral("--"), QStringLiteral("--fix")});
        QCOMPARE(r.status, 0);
        QVERIFY2(r.outText().contains(QDir(dir.dir()).filePath(QStringLiteral("--fix"))), qPrintable(r.outText()));
    }
};

// Runs the tests on a QCoreApplication, without a display. The moc output is included below
// because the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(TestLedgerDb)
#include "tst_ledgerdb.moc"
