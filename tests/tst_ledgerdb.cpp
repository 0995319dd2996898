#include "support/LedgerTable.h"
#include "support/TestLedger.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

struct Run {
    int status;
    QString out;
    QString err;
};

Run ledgerdb(const QStringList& args)
{
    QProcess p;
    p.start(QStringLiteral(LEDGERDB_PATH), args);
    p.waitForFinished(30000);
    return {p.exitCode(), QString::fromLocal8Bit(p.readAllStandardOutput()), QString::fromLocal8Bit(p.readAllStandardError())};
}

}  // namespace

class TestLedgerDb : public QObject {
    Q_OBJECT
private slots:
    void createMakesAnEmptyLedgerInTheWorkingDirectory()
    {
        TestLedger dir({}, /*create=*/false);
        const Run r = ledgerdb({QStringLiteral("create")});
        QCOMPARE(r.status, 0);
        QVERIFY(r.out.contains(QDir(dir.dir()).filePath(QStringLiteral("LEDGERDB.MDB"))));
        QVERIFY(dir.rows().empty());
        dir.add(sampleEntries());
        QCOMPARE(dir.rows().size(), std::size_t(4));
    }

    void createNeverOverwrites()
    {
        TestLedger dir(sampleEntries());
        const QByteArray before = [&] {
            QFile f(dir.path());
            f.open(QIODevice::ReadOnly);
            return f.readAll();
        }();
        const Run r = ledgerdb({QStringLiteral("create"), dir.path()});
        QCOMPARE(r.status, 1);
        QVERIFY2(r.err.contains(QLatin1String("already exists")), qPrintable(r.err));
        QFile f(dir.path());
        f.open(QIODevice::ReadOnly);
        QCOMPARE(f.readAll(), before);
    }

    void createInAFolderThatIsNotThereFails()
    {
        TestLedger dir({}, false);
        const Run r = ledgerdb({QStringLiteral("create"), QStringLiteral("no/such/folder/L.MDB")});
        QCOMPARE(r.status, 1);
        QVERIFY2(r.err.contains(QLatin1String("Cannot create")), qPrintable(r.err));
    }

    void createOnAServer()
    {
        if (testServer().isEmpty())
            QSKIP(kNoServer);
        TestLedger server({}, /*create=*/false, Backend::Server);
        Run r = ledgerdb({QStringLiteral("create"), QStringLiteral("--database"), server.location().server});
        QCOMPARE(r.status, 0);
        QVERIFY2(r.out.startsWith(QLatin1String("Made the empty ledger \"ledgertest\" at ")), qPrintable(r.out));
        QVERIFY(server.rows().empty());
        server.add(sampleEntries());
        r = ledgerdb({QStringLiteral("create"), QStringLiteral("--database=") + server.location().server});
        QCOMPARE(r.status, 1);
        QVERIFY2(r.err.contains(QLatin1String("has that table already")), qPrintable(r.err));
        QVERIFY2(r.err.contains(QLatin1String("it was left as it is")), qPrintable(r.err));
        QCOMPARE(server.rows().size(), std::size_t(4));
    }

    void passwordsAreRefused()
    {
        TestLedger dir({}, false);
        const Run r = ledgerdb({QStringLiteral("create"), QStringLiteral("--database"),
                                QStringLiteral("host=/nonexistent dbname=ledger password=Hunter2secret")});
        QCOMPARE(r.status, 1);
        QVERIFY2(r.err.contains(QLatin1String("holds a password")), qPrintable(r.err));
        QVERIFY(!r.err.contains(QLatin1String("Hunter2")));
    }

    // A file to a server and back: every entry whole, IDs kept, and new rows
    // numbered past the highest ID on both sides.
    void copyBetweenFileAndServer()
    {
        if (testServer().isEmpty())
            QSKIP(kNoServer);
        std::vector<Entry> entries = sampleEntries();
        entries.push_back(Entry{7, QStringLiteral("Outcome"), {}, QStringLiteral("0.01"), QStringLiteral("-99999999.99"),
                                QStringLiteral("tab\tand \\ 午餐 😀")});
        entries.push_back(Entry{12, {}, {}, {}, {}, {}});
        TestLedger file(entries);
        TestLedger server({}, /*create=*/false, Backend::Server);
        const QString pg = QStringLiteral("pg:") + server.location().server;

        Run r = ledgerdb({QStringLiteral("copy"), file.path(), pg});
        QCOMPARE(r.status, 0);
        QVERIFY2(r.out.startsWith(QStringLiteral("Copied 6 entries from %1 to \"ledgertest\" at ").arg(file.path())), qPrintable(r.out));
        QCOMPARE(server.rows(), file.rows());

        // Into a ledger that holds entries: refused, nothing changed.
        r = ledgerdb({QStringLiteral("copy"), file.path(), pg});
        QCOMPARE(r.status, 1);
        QVERIFY2(r.err.contains(QLatin1String("already holds rows; nothing was added")), qPrintable(r.err));
        QCOMPARE(server.rows().size(), entries.size());

        const QString back = QDir(file.dir()).filePath(QStringLiteral("back.mdb"));
        r = ledgerdb({QStringLiteral("copy"), pg, back});
        QCOMPARE(r.status, 0);
        TestLedger copied({}, false);
        QVERIFY(QFile::copy(back, copied.path()));
        QCOMPARE(copied.rows(), file.rows());

        for (TestLedger* ledger : {&server, &copied}) {
            Table t(ledger->location());
            t.open();
            t.table->append();
            t.name->setAsString(QStringLiteral("next"));
            t.table->post();
            QCOMPARE(t.id->asString(), QStringLiteral("13"));
        }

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
        file.exec(QStringLiteral("UPDATE AList SET Income = 'lots' WHERE ID = 4"));
        TestLedger server({}, /*create=*/false, Backend::Server);
        const Run r = ledgerdb({QStringLiteral("copy"), file.path(), QStringLiteral("pg:") + server.location().server});
        QCOMPARE(r.status, 1);
        QVERIFY2(r.err.contains(QLatin1String("The entry with ID 4 holds \"lots\" as its \"Income\"")), qPrintable(r.err));
        QVERIFY(server.rows().empty());
    }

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
        const Run r = ledgerdb(args);
        QCOMPARE(r.status, status);
        QVERIFY((status == 0 ? r.out : r.err).contains(QLatin1String("Usage: ledgerdb")));
        QVERIFY(!QFile::exists(QStringLiteral("LEDGERDB.MDB")));
    }

    void versionIsTheProjects()
    {
        const Run r = ledgerdb({QStringLiteral("--version")});
        QCOMPARE(r.status, 0);
        QCOMPARE(r.out, QStringLiteral("ledgerdb " LEDGER_VERSION "\n"));
        QVERIFY(ledgerdb({QStringLiteral("--help")}).out.contains(QLatin1String("--version")));
    }

    // The man page names every command and every option its help names.
    void manPageDocumentsEveryCommandAndOption_data() { everyCommandHasItsHelp_data(); }
    void manPageDocumentsEveryCommandAndOption()
    {
        QFETCH(QString, command);
        QFile page(QStringLiteral(LEDGER_SOURCE_DIR "/doc/ledgerdb.1"));
        QVERIFY(page.open(QIODevice::ReadOnly));
        const QString man = QString::fromUtf8(page.readAll());
        auto roff = [](QString text) { return text.replace(u'-', QLatin1String("\\-")); };
        QVERIFY2(man.contains(QStringLiteral("\n.B ") + roff(command) + u'\n'), qPrintable(command));  // synopsis
        bool paragraph = false;  // its own, after .TP
        for (const char* macro : {".B ", ".BI ", ".BR "})
            paragraph = paragraph || man.contains(QStringLiteral("\n.TP\n") + QLatin1String(macro) + roff(command) + u' ');
        QVERIFY2(paragraph, qPrintable(command));
        // Every "--name" in the help (no regular expression: its JIT upsets memcheck).
        const Run help = ledgerdb({QStringLiteral("help"), command});
        const QString text = help.out;
        for (qsizetype at = text.indexOf(QLatin1String("--")); at >= 0; at = text.indexOf(QLatin1String("--"), at + 2)) {
            if (at > 0 && (text[at - 1].isLetterOrNumber() || text[at - 1] == u'-'))
                continue;
            qsizetype end = at + 2;
            while (end < text.size() && (text[end].isLower() || text[end] == u'-'))
                ++end;
            const QString option = text.mid(at, end - at);
            if (option.size() > 2)
                QVERIFY2(man.contains(roff(option)), qPrintable(command + u' ' + option));
        }
    }

    void everyCommandHasItsHelp_data()
    {
        QTest::addColumn<QString>("command");
        for (const char* c : {"create", "demo", "import-jet", "export", "import-csv", "balance", "copy"})
            QTest::newRow(c) << QString::fromLatin1(c);
    }
    void everyCommandHasItsHelp()
    {
        QFETCH(QString, command);
        TestLedger dir({}, false);
        const Run overview = ledgerdb({QStringLiteral("--help")});
        QVERIFY2(overview.out.contains(QStringLiteral("\n  ") + command + u' '), qPrintable(overview.out));
        const Run asked = ledgerdb({QStringLiteral("help"), command});
        const Run option = ledgerdb({command, QStringLiteral("--help")});
        QCOMPARE(asked.status, 0);
        QCOMPARE(option.status, 0);
        QVERIFY2(asked.out.startsWith(QStringLiteral("Usage: ledgerdb ") + command), qPrintable(asked.out));
        QVERIFY(asked.out.contains(QLatin1String("-h, --help")));
        QCOMPARE(option.out, asked.out);
        QVERIFY(asked.err.isEmpty());
        QVERIFY(QDir().entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty());
    }

    void wrongUsageOfACommandPointsAtItsHelp_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("error");
        QTest::newRow("unknown option") << QStringList{"balance", "--frobnicate"} << "ledgerdb balance: unknown option \"--frobnicate\"";
        QTest::newRow("flag with a value") << QStringList{"balance", "--fix=yes"} << "ledgerdb balance: the option --fix takes no value";
        QTest::newRow("option twice") << QStringList{"export", "--output", "a", "--output", "b"} << "ledgerdb export: the option --output is given twice";
        QTest::newRow("too many") << QStringList{"export", "a", "b"} << "ledgerdb export: too many arguments";
        QTest::newRow("too few") << QStringList{"import-csv"} << "ledgerdb import-csv: too few arguments";
    }
    void wrongUsageOfACommandPointsAtItsHelp()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, error);
        TestLedger dir({}, false);
        const Run r = ledgerdb(args);
        QCOMPARE(r.status, 2);
        QVERIFY2(r.err.startsWith(error), qPrintable(r.err));
        QVERIFY2(r.err.contains(QStringLiteral("Try 'ledgerdb help %1' for more information.").arg(args.first())), qPrintable(r.err));
        QVERIFY(r.out.isEmpty());
    }

    void optionsMayComeFirstAndDashDashEndsThem()
    {
        TestLedger dir(sampleEntries());
        QFile::copy(dir.path(), QStringLiteral("--fix"));
        const Run r = ledgerdb({QStringLiteral("balance"), QStringLiteral("--"), QStringLiteral("--fix")});
        QCOMPARE(r.status, 0);
        QVERIFY2(r.out.contains(QDir(dir.dir()).filePath(QStringLiteral("--fix"))), qPrintable(r.out));
    }
};

QTEST_GUILESS_MAIN(TestLedgerDb)
#include "tst_ledgerdb.moc"
