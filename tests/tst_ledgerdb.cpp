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
};

QTEST_GUILESS_MAIN(TestLedgerDb)
#include "tst_ledgerdb.moc"
