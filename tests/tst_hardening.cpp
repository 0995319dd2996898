// What a careful attacker of the tool tries: files that are no files, work
// files left by killed runs, texts with a byte-order mark or broken UTF-8,
// keys SQLite does not number, IDs past 32 bits, values that make long or
// misleading messages, a report nobody can write, and kills at random moments.
#include "support/BothEngines.h"
#include "support/JetFiles.h"
#include "support/LedgerDb.h"
#include "support/TestLedger.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QTest>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#include <algorithm>
#include <cstring>

namespace {

const QByteArray kHeader = "ID,TypeName,Income,Outcome,Balance,ActName\r\n";

// A run that would wait forever on a named pipe ends here, and fails.
ToolLimits briefly()
{
    ToolLimits l;
    l.deadlineMs = 10000;
    return l;
}

void write(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
}

QString in(const TestLedger& l, const char* name)
{
    return QDir(l.dir()).filePath(QString::fromLatin1(name));
}

QStringList args(const char* line, const TestLedger& l)
{
    QStringList out = QString::fromLatin1(line).split(u' ');
    for (QString& a : out) {
        if (a.contains(u'/') || a.endsWith(QLatin1String(".mdb")) || a.endsWith(QLatin1String(".csv")))
            a = QDir(l.dir()).filePath(a);
    }
    return out;
}

// A ledger file as the next program to open it for writing finds it: a hot
// journal a kill left rolled back (a read-only reader cannot), then checked.
bool recoveredWhole(const QString& path)
{
    QProcess sqlite;
    sqlite.start(QStringLiteral("sqlite3"), {path, QStringLiteral("PRAGMA integrity_check")});
    return sqlite.waitForFinished(30000) && sqlite.exitCode() == 0 && sqlite.readAllStandardOutput() == "ok\n";
}

qsizetype entriesIn(const QString& csv)
{
    return fileBytes(csv).count('\n') - 1;
}

}  // namespace

class TestHardening : public BothEngines {
    Q_OBJECT

private slots:
    // Opening a named pipe waits for a writer; every path refuses what is no
    // regular file before it opens it.
    void filesThatAreNoFilesAreRefusedAtOnce_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("said");
        const char* commands[] = {"balance odd.mdb",      "balance odd.mdb --fix",      "export odd.mdb",
                                  "copy odd.mdb new.mdb", "import-jet odd.mdb new.mdb", "import-csv good.csv odd.mdb"};
        for (const char* c : commands) {
            QTest::addRow("named pipe: %s", c) << "fifo" << c << "it is a named pipe (FIFO), not a file";
            QTest::addRow("socket: %s", c) << "socket" << c << "it is a socket, not a file";
        }
        QTest::addRow("device") << "device"
                                << "balance odd.mdb"
                                << "it is a device, not a file";
    }
    void filesThatAreNoFilesAreRefusedAtOnce()
    {
        if (onServer())
            QSKIP("a file's own matter");
        QFETCH(QString, kind);
        QFETCH(QString, command);
        QFETCH(QString, said);
        TestLedger dir({}, false);
        write(in(dir, "good.csv"), kHeader + ",Income,1,,1,x\r\n");
        const QByteArray odd = QFile::encodeName(in(dir, "odd.mdb"));
        int sock = -1;
        if (kind == QLatin1String("fifo")) {
            QCOMPARE(mkfifo(odd.constData(), 0600), 0);
        } else if (kind == QLatin1String("socket")) {
            sock = socket(AF_UNIX, SOCK_STREAM, 0);
            sockaddr_un address{};
            address.sun_family = AF_UNIX;
            QVERIFY(size_t(odd.size()) < sizeof address.sun_path);
            std::memcpy(address.sun_path, odd.constData(), size_t(odd.size()));
            QCOMPARE(bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        } else {
            QVERIFY(QFile::link(QStringLiteral("/dev/zero"), in(dir, "odd.mdb")));
        }
        const ToolRun r = ledgerdb(args(qPrintable(command), dir), {}, briefly());
        if (sock >= 0)
            ::close(sock);
        QVERIFY2(!r.timedOut, "waited on it");
        QCOMPARE(r.status, 1);
        QVERIFY2(r.err.contains(said), qPrintable(r.err));
        QVERIFY(!QFile::exists(in(dir, "new.mdb")));
    }

    // A work file left by a killed run goes with the next run to the same
    // target, which says so; one a living process holds stays, and the run
    // is refused.
    void workFilesLeftBehind_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("target");
        QTest::newRow("import-csv") << "import-csv good.csv new.mdb"
                                    << "new.mdb";
        QTest::newRow("copy") << "copy LEDGERDB.MDB new.mdb"
                              << "new.mdb";
        QTest::newRow("export") << "export LEDGERDB.MDB --output new.csv"
                                << "new.csv";
        QTest::newRow("create") << "create new.mdb"
                                << "new.mdb";
        QTest::newRow("backup") << "backup LEDGERDB.MDB new.mdb"
                                << "new.mdb";
    }
    void workFilesLeftBehind()
    {
        if (onServer())
            QSKIP("a file's own matter");
        QFETCH(QString, command);
        QFETCH(QString, target);
        TestLedger l(sampleEntries());
        write(in(l, "good.csv"), kHeader + ",Income,1,,1,x\r\n");
        const QString work = QDir(l.dir()).filePath(target) + QStringLiteral(".ledgerdb-unfinished");

        // Held by a living process: refused, and left alone.
        write(work, "half of something");
        const int held = ::open(QFile::encodeName(work).constData(), O_RDONLY);
        QCOMPARE(flock(held, LOCK_EX | LOCK_NB), 0);
        ToolRun r = ledgerdb(args(qPrintable(command), l), {}, briefly());
        QCOMPARE(r.status, 1);
        QVERIFY2(r.err.contains(QLatin1String("is being made by another program right now")), qPrintable(r.err));
        QCOMPARE(fileBytes(work), QByteArray("half of something"));
        QVERIFY(!QFile::exists(QDir(l.dir()).filePath(target)));

        // Its holder gone: removed, said, and the run done.
        ::close(held);
        write(work + QStringLiteral("-journal"), "journal of it");
        r = ledgerdb(args(qPrintable(command), l), {}, briefly());
        QVERIFY2(r.status == 0, qPrintable(r.err));
        QVERIFY2(r.err.contains(QStringLiteral("removed \"%1\", the unfinished work of an earlier run that was stopped").arg(work)),
                 qPrintable(r.err));
        QVERIFY(QFile::exists(QDir(l.dir()).filePath(target)));
        QVERIFY(!QFile::exists(work));
        QVERIFY(!QFile::exists(work + QStringLiteral("-journal")));
    }

    // A run refused because its target exists leaves no work file of its own.
    void aTargetThatExistsLeavesNoWorkFile_data()
    {
        QTest::addColumn<QString>("command");
        QTest::newRow("export") << "export LEDGERDB.MDB --output there.csv";
        QTest::newRow("copy") << "copy LEDGERDB.MDB there.csv";
        QTest::newRow("import-jet") << "import-jet there.csv there.csv";
    }
    void aTargetThatExistsLeavesNoWorkFile()
    {
        if (onServer())
            QSKIP("a file's own matter");
        QFETCH(QString, command);
        TestLedger l(sampleEntries());
        write(in(l, "there.csv"), "mine");
        const ToolRun r = ledgerdb(args(qPrintable(command), l), {}, briefly());
        QCOMPARE(r.status, 1);
        QCOMPARE(fileBytes(in(l, "there.csv")), QByteArray("mine"));
        QCOMPARE(QDir(l.dir()).entryList(QDir::Files | QDir::Hidden).filter(QStringLiteral("unfinished")), QStringList());
    }

    // A name of 255 bytes is the most a file system takes (ext4, tmpfs),
    // while a new file's work file adds 20 bytes to it, and SQLite's journal
    // beside a database's 8 more: a name with no room for them is refused
    // before anything is made, saying how long it may be.
    void aNameTooLongForTheWorkFiles_data()
    {
        QTest::addColumn<QString>("command");  // NAME: the new file's name
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("said");  // empty: made
        auto latin = [](int bytes, const char* extension) { return QString(bytes - 4, u'a') + QLatin1String(extension); };
        const QString database = QStringLiteral("Here a name may be at most 227 bytes long; this one has %1.");
        QTest::newRow("create, at the limit") << "create NAME" << latin(227, ".mdb") << QString();
        QTest::newRow("create, past it") << "create NAME" << latin(228, ".mdb") << database.arg(228);
        QTest::newRow("demo, no room for the journal") << "demo NAME" << latin(235, ".mdb") << database.arg(235);
        QTest::newRow("backup, no room for the work file") << "backup LEDGERDB.MDB NAME" << latin(236, ".mdb") << database.arg(236);
        QTest::newRow("copy") << "copy LEDGERDB.MDB NAME" << latin(230, ".mdb") << database.arg(230);
        QTest::newRow("import-csv") << "import-csv good.csv NAME" << latin(230, ".mdb") << database.arg(230);
        QTest::newRow("import-jet") << "import-jet J NAME --table Table1 --columns " + kTable1Columns << latin(230, ".mdb")
                                    << database.arg(230);
        QTest::newRow("a name no file system takes") << "create NAME" << latin(300, ".mdb") << database.arg(300);
        // A CSV file has no journal: its name may be longer.
        QTest::newRow("export --output, a CSV file's limit") << "export LEDGERDB.MDB --output NAME" << latin(235, ".csv") << QString();
        QTest::newRow("export --output, past it")
            << "export LEDGERDB.MDB --output NAME" << latin(236, ".csv") << "Here a name may be at most 235 bytes long; this one has 236.";
        QTest::newRow("a Chinese name, counted in characters too")
            << "create NAME" << QString(80, QChar(0x8D26)) + QLatin1String(".mdb")
            << "Here a name may be at most 227 bytes long in UTF-8, where a Chinese character takes 3 bytes (at most 75 of "
               "them) and an accented letter 2; this one has 244 bytes for its 84 characters.";
    }
    void aNameTooLongForTheWorkFiles()
    {
        if (onServer())
            QSKIP("a file's own matter");
        QFETCH(QString, command);
        QFETCH(QString, name);
        QFETCH(QString, said);
        if (command.contains(QLatin1String(" J ")))
            REQUIRE_JET_TESTDATA();
        TestLedger l(sampleEntries());
        write(in(l, "good.csv"), kHeader + ",Income,1,,1,x\r\n");
        QStringList line = command.split(u' ');
        for (QString& a : line) {
            if (a == QLatin1String("J"))
                a = jetFile("testV2003.mdb");
            else if (a == QLatin1String("NAME"))
                a = QDir(l.dir()).filePath(name);
            else if (a.contains(u'.'))
                a = QDir(l.dir()).filePath(a);
        }
        const QByteArray before = fileBytes(l.path());
        const ToolRun r = ledgerdb(line, {}, briefly());
        const QStringList files = QDir(l.dir()).entryList(QDir::Files | QDir::Hidden);
        if (said.isEmpty()) {
            QVERIFY2(r.status == 0, qPrintable(r.err));
            QVERIFY(files.contains(name));
            // Whole, and read again.
            const QStringList look =
                command.startsWith(QLatin1String("export"))
                    ? QStringList{QStringLiteral("import-csv"), QDir(l.dir()).filePath(name), QStringLiteral("--dry-run")}
                    : QStringList{QStringLiteral("balance"), QDir(l.dir()).filePath(name), QStringLiteral("--fix")};
            const ToolRun again = ledgerdb(look);
            QVERIFY2(again.status == 0, qPrintable(again.err));
        } else {
            QCOMPARE(r.status, 1);
            const QString start = QStringLiteral(
                                      "Cannot create \"%1\": its name is too long for the work files made beside it while "
                                      "it is written. ")
                                      .arg(QDir(l.dir()).filePath(name));
            QVERIFY2(r.err.contains(start + said), qPrintable(r.err));
            QVERIFY2(!files.contains(name), qPrintable(files.join(u' ')));
        }
        QCOMPARE(files.filter(QStringLiteral("unfinished")), QStringList());
        QCOMPARE(fileBytes(l.path()), before);
    }

    // SQLite opens no database whose full path is longer than 504 bytes (its
    // journal's then passes 512), and changes none whose name leaves no room
    // for its journal's; it says only "unable to open database file". What
    // is too long, and how long it may be, is said instead.
    void aPathTooLongForSqlite_data()
    {
        QTest::addColumn<QString>("command");  // DEEP: a folder whose path is longer than that; LONG: a ledger of a long name
        QTest::addColumn<QString>("file");     // what the message is about
        QTest::addColumn<QString>("said");     // FILE: its shown path, BYTES: the length of its full path
        const QString made = QStringLiteral(
            "Cannot create \"FILE\": its path is too long for SQLite, which opens the work file made "
            "beside it while it is written. Here its path may be at most 484 bytes long; this one "
            "has BYTES. Choose a folder with a shorter path.");
        const QString opened = QStringLiteral(
            "Cannot open the database \"FILE\": its path is BYTES bytes long, longer than the 504 "
            "bytes SQLite takes; move it to a folder with a shorter path.");
        QTest::newRow("create") << "create DEEP/new.mdb"
                                << "DEEP/new.mdb" << made;
        QTest::newRow("backup") << "backup LEDGERDB.MDB DEEP/new.mdb"
                                << "DEEP/new.mdb" << made;
        QTest::newRow("copy") << "copy LEDGERDB.MDB DEEP/new.mdb"
                              << "DEEP/new.mdb" << made;
        QTest::newRow("a ledger there") << "balance DEEP/LEDGERDB.MDB"
                                        << "DEEP/LEDGERDB.MDB" << opened;
        QTest::newRow("a ledger there, backed up") << "backup DEEP/LEDGERDB.MDB new.mdb"
                                                   << "DEEP/LEDGERDB.MDB" << opened;
        QTest::newRow("a change to a ledger whose name leaves no room for its journal")
            << "import-csv good.csv LONG"
            << "LONG"
            << "Cannot open the database \"FILE\": its name is 248 bytes long and leaves no room for the name of SQLite's journal "
               "beside it, which is 8 bytes longer: here a name may be at most 247 bytes long; give it a shorter name.";
    }
    void aPathTooLongForSqlite()
    {
        if (onServer())
            QSKIP("a file's own matter");
        QFETCH(QString, command);
        QFETCH(QString, file);
        QFETCH(QString, said);
        TestLedger l(sampleEntries());
        write(in(l, "good.csv"), kHeader + ",Income,1,,1,x\r\n");
        // Each name of 250 bytes, and more than 504 in all wherever the test runs.
        const QString deep = QString(250, u'd') + u'/' + QString(250, u'd');
        const QString longName = QString(244, u'a') + QStringLiteral(".mdb");
        QVERIFY(QDir(l.dir()).mkpath(deep));
        QVERIFY(QFile::copy(l.path(), QDir(l.dir()).filePath(deep + QStringLiteral("/LEDGERDB.MDB"))));
        QVERIFY(QFile::copy(l.path(), in(l, qPrintable(longName))));
        auto placed = [&](QString text) {
            return QDir(l.dir()).filePath(text.replace(QLatin1String("DEEP"), deep).replace(QLatin1String("LONG"), longName));
        };
        QStringList line = command.split(u' ');
        for (qsizetype i = 1; i < line.size(); ++i)
            line[i] = placed(line[i]);
        const QString about = placed(file);
        const QByteArray before = fileBytes(about);
        const ToolRun r = ledgerdb(line, {}, briefly());
        QCOMPARE(r.status, 1);
        const QString full = QFileInfo(QFileInfo(about).absolutePath()).canonicalFilePath() + u'/' + QFileInfo(about).fileName();
        said.replace(QLatin1String("FILE"), about).replace(QLatin1String("BYTES"), QString::number(QFile::encodeName(full).size()));
        QVERIFY2(r.err.contains(said), qPrintable(r.err));
        QCOMPARE(fileBytes(about), before);
        QVERIFY(!QFile::exists(placed(QStringLiteral("DEEP/new.mdb"))) && !QFile::exists(in(l, "new.mdb")));
        QCOMPARE(QDir(placed(QStringLiteral("DEEP"))).entryList(QDir::Files | QDir::Hidden), QStringList{"LEDGERDB.MDB"});
    }

    // Qt's decoding drops a byte-order mark at the start of a string; a text
    // must cross every path byte for byte all the same.
    void aLeadingByteOrderMarkSurvivesEveryPath_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("before a word") << QStringLiteral("\uFEFFRent");
        QTest::newRow("alone") << QStringLiteral("\uFEFF");
        QTest::newRow("two") << QStringLiteral("\uFEFF\uFEFFx");
    }
    void aLeadingByteOrderMarkSurvivesEveryPath()
    {
        QFETCH(QString, text);
        auto source = ledger({Entry{1, text, QStringLiteral("5"), {}, QStringLiteral("5"), text}});
        const QString csv = in(*source, "out.csv");
        ToolRun r = ledgerdb({QStringLiteral("export"), source->argument(), QStringLiteral("--output"), csv});
        QVERIFY2(r.status == 0, qPrintable(r.err));
        const QByteArray mark = text.toUtf8();
        QVERIFY2(fileBytes(csv).contains("1," + mark + ",5.00,,5.00," + mark + "\r\n"), fileBytes(csv).constData());

        auto imported = ledger({}, false);
        r = ledgerdb({QStringLiteral("import-csv"), csv, imported->argument()});
        QVERIFY2(r.status == 0, qPrintable(r.err));
        QCOMPARE(imported->rows().at(0).name, text);
        QCOMPARE(imported->rows().at(0).type, text);

        TestLedger files({}, false);
        const QString copy = in(files, "copy.mdb");
        r = ledgerdb({QStringLiteral("copy"), imported->argument(), copy});
        QVERIFY2(r.status == 0, qPrintable(r.err));
        QCOMPARE(TestLedger::rowsOf(copy).at(0).name, text);
        QCOMPARE(TestLedger::rowsOf(copy).at(0).type, text);
    }

    // Bytes that are not UTF-8 stop export and copy, naming the entry and the
    // field, unless asked to replace them.
    void brokenTextStopsExportAndCopy()
    {
        if (onServer())
            QSKIP("a file's own matter");
        TestLedger l(sampleEntries());
        l.exec(QStringLiteral("UPDATE AList SET ActName = CAST(X'4361666583' AS TEXT) WHERE ID = 2"));
        ToolRun r = ledgerdb({QStringLiteral("export"), l.path(), QStringLiteral("--output"), in(l, "out.csv")});
        QCOMPARE(r.status, 1);
        QVERIFY2(r.err.contains(QLatin1String("ID 2")) && r.err.contains(QLatin1String("ActName")), qPrintable(r.err));
        QVERIFY(!QFile::exists(in(l, "out.csv")));
        r = ledgerdb({QStringLiteral("copy"), l.path(), in(l, "copy.mdb")});
        QCOMPARE(r.status, 1);
        QVERIFY2(r.err.contains(QLatin1String("ID 2")) && r.err.contains(QLatin1String("ActName")), qPrintable(r.err));
        QVERIFY(!QFile::exists(in(l, "copy.mdb")));

        r = ledgerdb({QStringLiteral("export"), l.path(), QStringLiteral("--replace-broken-text")});
        QVERIFY2(r.status == 0, qPrintable(r.err));
        QVERIFY(r.outText().contains(QStringLiteral("Cafe\uFFFD")));
    }

    // A key SQLite does not alias to the row number would store new rows
    // without an ID.
    void aKeyThatIsNotTheRowNumberIsRefused_data()
    {
        QTest::addColumn<QString>("table");
        QTest::newRow("INTEGER PRIMARY KEY DESC")
            << "CREATE TABLE AList (ID INTEGER PRIMARY KEY DESC, TypeName VARCHAR(50), Income DECIMAL(10,2), "
               "Outcome DECIMAL(10,2), Balance DECIMAL(10,2), ActName VARCHAR(50))";
        QTest::newRow("WITHOUT ROWID") << "CREATE TABLE AList (ID INTEGER PRIMARY KEY, TypeName VARCHAR(50), Income DECIMAL(10,2), "
                                          "Outcome DECIMAL(10,2), Balance DECIMAL(10,2), ActName VARCHAR(50)) WITHOUT ROWID";
    }
    void aKeyThatIsNotTheRowNumberIsRefused()
    {
        if (onServer())
            QSKIP("a file's own matter");
        QFETCH(QString, table);
        TestLedger l({}, false);
        write(l.path(), {});  // an empty file is an empty SQLite database
        l.exec(table);
        write(in(l, "good.csv"), kHeader + ",Income,1,,1,x\r\n");
        for (const char* command : {"import-csv good.csv LEDGERDB.MDB", "balance LEDGERDB.MDB", "export LEDGERDB.MDB"}) {
            const ToolRun r = ledgerdb(args(command, l));
            QCOMPARE(r.status, 1);
            QVERIFY2(r.err.contains(QLatin1String("does not number new rows by it")), qPrintable(r.err));
        }
        QVERIFY(l.rows().empty());
    }

    // The file numbers its entries with 64 bits; the server's identity
    // column is an integer of 32, and says so.
    void idsPastThirtyTwoBits()
    {
        auto l = ledger({}, false);
        TestLedger files({}, false);
        write(in(files, "big.csv"), kHeader + "3000000000,Income,1,,1,x\r\n9223372036854775807,Income,1,,2,y\r\n");
        ToolRun r = ledgerdb({QStringLiteral("import-csv"), in(files, "big.csv"), l->argument()});
        if (onServer()) {
            QCOMPARE(r.status, 1);
            QVERIFY2(r.err.contains(QLatin1String("line 2: ID: 3000000000 is too large for this ledger, which numbers its "
                                                  "entries up to 2147483647")),
                     qPrintable(r.err));
            QVERIFY(!l->exists() || l->rows().empty());
            return;
        }
        QVERIFY2(r.status == 0, qPrintable(r.err));
        r = ledgerdb({QStringLiteral("export"), l->argument()});
        QVERIFY2(r.status == 0, qPrintable(r.err));
        QCOMPARE(r.out, kHeader + "3000000000,Income,1.00,,1.00,x\r\n9223372036854775807,Income,1.00,,2.00,y\r\n");
        // Numbered on from there by the file itself.
        write(in(files, "next.csv"), kHeader + ",Income,1,,3,z\r\n");
        write(in(files, "huge.csv"), kHeader + "9223372036854775808,Income,1,,1,x\r\n");
        r = ledgerdb({QStringLiteral("import-csv"), in(files, "huge.csv"), in(files, "other.mdb")});
        QCOMPARE(r.status, 1);
        QVERIFY2(r.err.contains(QLatin1String("too large")), qPrintable(r.err));
    }

    // What a refused import says: one full stop, a readable length, what is
    // counted, and the hint for a decimal comma.
    void messagesOfAnImport_data()
    {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<QString>("said");
        QTest::newRow("one full stop") << QByteArray(",Income,1e5,,,x")
                                       << "line 2: Income: \"1e5\" is not a number. Nothing was imported.\n";
        QTest::newRow("decimal comma") << QByteArray(",Outcome,,\"12,50\",,x")
                                       << "line 2: Outcome: \"12,50\" is not a number. The decimal separator is a point: "
                                          "12.50. Nothing was imported.\n";
        QTest::newRow("emoji counted as the README counts them")
            << (",Income,,,,\"" + QString(26, u' ').replace(QLatin1String(" "), QStringLiteral("\U0001F600")).toUtf8() + "\"")
            << "line 2: ActName: the text is 52 UTF-16 code units long (an emoji counts two); at most 50 fit.";
    }
    void messagesOfAnImport()
    {
        if (onServer())
            QSKIP("a file's own matter");
        QFETCH(QByteArray, line);
        QFETCH(QString, said);
        TestLedger l({}, false);
        write(in(l, "in.csv"), kHeader + line + "\r\n");
        const ToolRun r = ledgerdb({QStringLiteral("import-csv"), in(l, "in.csv"), in(l, "new.mdb")});
        QCOMPARE(r.status, 1);
        QVERIFY2(r.err.contains(said), qPrintable(r.err));
        QVERIFY(!r.err.contains(QLatin1String("..")));
    }

    // A "%1" in a file's name or a header's text stays as it is in what the
    // tool says, in place of a number meant for the message.
    void aPercentSignInANameOrATextStaysAsItIs_data()
    {
        QTest::addColumn<QString>("before");  // run first; empty: nothing
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("said");  // on the standard output or error; DIR: the folder
        QTest::newRow("a ledger's name, in a refusal") << "demo a%1b.mdb"
                                                       << "restore a%1b.mdb 5"
                                                       << "The history of DIR/a%1b.mdb holds no change 5 (";
        QTest::newRow("a ledger's name, in a report") << "demo a%1b.mdb"
                                                      << "import-csv one.csv a%1b.mdb"
                                                      << "Added 1 entry from DIR/one.csv to DIR/a%1b.mdb with the new IDs 9 to 9\n";
        QTest::newRow("a header's text") << QString() << "import-csv twice.csv new.mdb --amount %3 --name Name"
                                         << "the header has \"%3\" as columns 1 and 2; name the one meant by its number.";
    }
    void aPercentSignInANameOrATextStaysAsItIs()
    {
        if (onServer())
            QSKIP("names of files");
        QFETCH(QString, before);
        QFETCH(QString, command);
        QFETCH(QString, said);
        TestLedger l({}, false);
        write(in(l, "one.csv"), kHeader + ",Income,5,,,Gift\r\n");
        write(in(l, "twice.csv"), "%3,%3,Name\r\n1,2,x\r\n");
        if (!before.isEmpty())
            QCOMPARE(ledgerdb(args(qPrintable(before), l)).status, 0);
        const ToolRun r = ledgerdb(args(qPrintable(command), l));
        said.replace(QLatin1String("DIR"), l.dir());
        QVERIFY2(r.outText().contains(said) || r.err.contains(said), qPrintable(r.outText() + r.err));
    }

    void aHugeBadFieldIsNotEchoedWhole()
    {
        if (onServer())
            QSKIP("a file's own matter");
        TestLedger l({}, false);
        write(in(l, "in.csv"), kHeader + ",Income," + QByteArray(10 << 20, '7') + "x,,,x\r\n");
        const ToolRun r = ledgerdb({QStringLiteral("import-csv"), in(l, "in.csv"), in(l, "new.mdb")});
        QCOMPARE(r.status, 1);
        QVERIFY2(r.err.startsWith(QLatin1String("ledgerdb import-csv: ")) && r.err.contains(QLatin1String("line 2: Income")),
                 qPrintable(r.err.left(300)));
        QVERIFY2(r.err.size() < 1000, qPrintable(QString::number(r.err.size())));
    }

    // The hint names the ledger the user gave, not the default one.
    void balanceHintNamesTheLedgerGiven()
    {
        auto l = ledger({Entry{1, QStringLiteral("Income"), QStringLiteral("5"), {}, QStringLiteral("4"), {}}});
        const ToolRun r = ledgerdb({QStringLiteral("balance"), l->argument()});
        QCOMPARE(r.status, 1);
        // A server's connection string comes quoted for the shell.
        const QString given = onServer() ? QStringLiteral("'pg:") : l->argument() + QStringLiteral(" --fix");
        QVERIFY2(r.outText().contains(QStringLiteral("\"ledgerdb balance %1").arg(given)), qPrintable(r.outText()));
    }

    // A report that cannot be written: a command that only shows something
    // failed (status 1); one that changes something has made its change,
    // which no failure after can undo, and says so with status 3, so that a
    // script never does it twice.
    void aReportNobodyCanWrite_data()
    {
        QTest::addColumn<QString>("command");  // L: the ledger, J: a Jet file; other files in the ledger's folder
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("look");  // run afterwards; empty: nothing changed to look at
        QTest::addColumn<QString>("seen");  // what `look` says
        QTest::addColumn<bool>("pipe");     // into a pipe whose reader has gone; else /dev/full
        const QString none;
        const bool full = false, pipe = true;
        QTest::newRow("balance") << "balance L" << 1 << none << none << full;
        QTest::newRow("export") << "export L" << 1 << none << none << full;
        QTest::newRow("history") << "history L" << 1 << none << none << full;
        QTest::newRow("import-csv --dry-run") << "import-csv in.csv L --dry-run" << 1 << none << none << full;
        QTest::newRow("--help") << "--help" << 1 << none << none << full;
        QTest::newRow("help") << "help restore" << 1 << none << none << full;
        QTest::newRow("--version") << "--version" << 1 << none << none << full;
        QTest::newRow("restore") << "restore L 1" << 3 << "history L"
                                 << "Change 2," << full;
        QTest::newRow("history --prune") << "history L --prune 2999-01-01" << 3 << "history L"
                                         << "No changes recorded" << full;
        QTest::newRow("balance --stop-keeping") << "balance L --stop-keeping" << 3 << "balance L"
                                                << "does not keep its balance itself" << full;
        QTest::newRow("balance --fix") << "balance L --fix" << 3 << "balance L"
                                       << "are right" << full;
        QTest::newRow("backup") << "backup L copy.mdb" << 3 << "balance copy.mdb"
                                << "All 4 balances" << full;
        QTest::newRow("copy") << "copy L copy.mdb" << 3 << "balance copy.mdb"
                              << "All 4 balances" << full;
        QTest::newRow("export --output") << "export L --output out.csv" << 3 << "import-csv out.csv --dry-run"
                                         << "4 entries read" << full;
        QTest::newRow("create") << "create new.mdb" << 3 << "balance new.mdb"
                                << "All 0 balances" << full;
        QTest::newRow("demo") << "demo new.mdb" << 3 << "balance new.mdb"
                              << "All 8 balances" << full;
        QTest::newRow("import-csv into a new ledger") << "import-csv in.csv new.mdb" << 3 << "balance new.mdb"
                                                      << "All 1 balances" << full;
        QTest::newRow("import-csv into the ledger") << "import-csv in.csv L" << 3 << "export L"
                                                    << "Refund" << full;
        QTest::newRow("restore into a pipe whose reader has gone") << "restore L 1" << 3 << "history L"
                                                                   << "Change 2," << pipe;
        QTest::newRow("import-jet") << "import-jet J new.mdb --table Table1 --columns " + kTable1Columns << 3 << "balance new.mdb"
                                    << "All 2 balances" << full;
    }
    void aReportNobodyCanWrite()
    {
        QFETCH(QString, command);
        QFETCH(int, status);
        QFETCH(QString, look);
        QFETCH(QString, seen);
        QFETCH(bool, pipe);
        if (command.contains(QLatin1String(" J ")))
            REQUIRE_JET_TESTDATA();
        // A ledger that keeps its balance, with one change recorded.
        auto l = ledger(sampleEntries());
        l->keepBalance();
        l->exec(QStringLiteral("UPDATE \"AList\" SET \"ActName\" = 'Wages' WHERE \"ID\" = 1"));
        write(in(*l, "in.csv"), kHeader + ",Income,5,,5,Refund\r\n");
        auto line = [&](const QString& text) {
            QStringList out = args(qPrintable(text), *l);
            for (QString& a : out) {
                if (a == QLatin1String("L"))
                    a = l->argument();
                else if (a == QLatin1String("J"))
                    a = jetFile("testV2003.mdb");
            }
            return out;
        };
        ToolLimits nowhere;
        if (pipe)
            nowhere.closedPipe = true;
        else
            nowhere.outputFile = QStringLiteral("/dev/full");
        const ToolRun r = ledgerdb(line(command), {}, nowhere);
        QCOMPARE(r.status, status);
        QVERIFY2(r.err.contains(QLatin1String("Writing to the standard output failed")), qPrintable(r.err));
        if (status == 3)
            QVERIFY2(r.err.contains(QLatin1String(": done, but its report failed: Writing")), qPrintable(r.err));
        if (look.isEmpty())
            return;
        const ToolRun after = ledgerdb(line(look));
        QVERIFY2(after.outText().contains(seen), qPrintable(after.outText() + after.err));
    }

    // Killed at random moments, each command leaves what the README promises:
    // a new file whole or not at all (its work file then goes with the next
    // run), a changed ledger as before or as after.
    void killedAtRandomMoments_data()
    {
        QTest::addColumn<QString>("command");
        QTest::newRow("import-csv into a new ledger") << "import-csv";
        QTest::newRow("import-csv into a ledger with entries") << "import-csv existing";
        QTest::newRow("copy to a new file") << "copy";
        QTest::newRow("backup to a new file") << "backup";
        QTest::newRow("export --output") << "export";
        QTest::newRow("balance --fix") << "balance --fix";
    }
    void killedAtRandomMoments()
    {
        if (onServer())
            QSKIP("a file's own matter");
        QFETCH(QString, command);
        constexpr int kEntries = 60000;
        TestLedger l({}, true);
        l.exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1)"
                              " INSERT INTO AList (ID, TypeName, Outcome, Balance, ActName)"
                              " SELECT i, 'Outcome', 1, -i, 'entry number ' || i FROM n")
                   .arg(kEntries));
        const QString csv = in(l, "all.csv");
        QCOMPARE(ledgerdb({QStringLiteral("export"), l.path(), QStringLiteral("--output"), csv}).status, 0);
        const QString target = in(l, command == QLatin1String("export") ? "out.csv" : "out.mdb");
        const QString fixed = in(l, "fix.mdb");

        auto prepare = [&] {
            QFile::remove(target);
            QFile::remove(fixed);
            if (command == QLatin1String("import-csv existing")) {
                QFile::copy(l.path(), target);
            } else if (command == QLatin1String("balance --fix")) {
                QFile::copy(l.path(), fixed);
                QProcess::execute(QStringLiteral("sqlite3"), {fixed, QStringLiteral("UPDATE AList SET Balance = 0")});
            }
        };
        auto run = [&](int killAfterMs) {
            ToolLimits limits;
            limits.killAfterMs = killAfterMs;
            limits.outputFile = QProcess::nullDevice();
            if (command.startsWith(QLatin1String("import-csv")))
                return ledgerdb({QStringLiteral("import-csv"), csv, target}, {}, limits);
            if (command == QLatin1String("copy") || command == QLatin1String("backup"))
                return ledgerdb({command, l.path(), target}, {}, limits);
            if (command == QLatin1String("export"))
                return ledgerdb({QStringLiteral("export"), l.path(), QStringLiteral("--output"), target}, {}, limits);
            return ledgerdb({QStringLiteral("balance"), fixed, QStringLiteral("--fix")}, {}, limits);
        };
        // The whole run's length sets the range of the moments.
        prepare();
        QElapsedTimer timer;
        timer.start();
        ToolRun r = run(0);
        QVERIFY2(r.status == 0, qPrintable(r.err));
        const int whole = int(timer.elapsed());

        int interrupted = 0;
        for (int round = 0; round < 6; ++round) {
            prepare();
            r = run(1 + QRandomGenerator::global()->bounded(std::max(2, whole)));
            interrupted += r.killed;
            if (command == QLatin1String("export")) {
                const QByteArray out = fileBytes(target);
                QVERIFY2(!QFile::exists(target) || entriesIn(target) == kEntries, "a partial export under its name");
            } else if (command == QLatin1String("balance --fix")) {
                QVERIFY(recoveredWhole(fixed));
                const std::vector<Entry> rows = TestLedger::rowsOf(fixed);
                const auto right =
                    std::count_if(rows.begin(), rows.end(), [](const Entry& e) { return e.balance == QStringLiteral("-%1").arg(*e.id); });
                QVERIFY2(right == 0 || right == kEntries, qPrintable(QString::number(right)));
            } else {
                QVERIFY(!QFile::exists(target) || recoveredWhole(target));
                const std::size_t n = QFile::exists(target) ? TestLedger::rowsOf(target).size() : 0;
                const std::size_t before = command == QLatin1String("import-csv existing") ? kEntries : 0;
                QVERIFY2(n == before || n == before + kEntries, qPrintable(QString::number(n)));
                if (before > 0)
                    continue;
            }
            if (command == QLatin1String("balance --fix"))
                continue;
            // The next run to the same target finishes the job.
            QFile::remove(target);
            r = run(0);
            QVERIFY2(r.status == 0, qPrintable(r.err));
            const QStringList files = QDir(l.dir()).entryList(QDir::Files | QDir::Hidden);
            const QStringList left = files.filter(QStringLiteral("unfinished"));
            QVERIFY2(left.isEmpty(), qPrintable(left.join(u' ')));
            // Nor any other piece under a name of the target's.
            QStringList pieces = files.filter(QFileInfo(target).fileName());
            pieces.removeOne(QFileInfo(target).fileName());
            QVERIFY2(pieces.isEmpty(), qPrintable(pieces.join(u' ')));
        }
        qInfo("%d of 6 runs killed midway (a whole run takes %d ms)", interrupted, whole);
    }
};

QTEST_GUILESS_MAIN(TestHardening)
#include "tst_hardening.moc"
