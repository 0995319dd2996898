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

    void usage_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("status");
        QTest::newRow("nothing") << QStringList{} << 2;
        QTest::newRow("unknown command") << QStringList{"frobnicate"} << 2;
        QTest::newRow("two files") << QStringList{"create", "a", "b"} << 2;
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

    void everyCommandHasItsHelp_data()
    {
        QTest::addColumn<QString>("command");
        for (const char* c : {"create", "demo", "import-jet", "export", "import-csv", "balance"})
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
