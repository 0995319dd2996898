#include "app/AppIdentity.h"
#include "app/CommandLine.h"
#include "ledger/LedgerSchema.h"
#include "platform/data/Connection.h"
#include "platform/data/DataError.h"
#include "platform/data/DataSet.h"
#include "platform/data/sqlite/SqliteEngine.h"
#include "platform/datagrid/DataGrid.h"
#include "support/LedgerWindow.h"

#include <QDir>

#define Q_ASSERT_SETUP(x) (x) ? void() : QTest::qFail("setup failed: " #x, __FILE__, __LINE__)
#include <QFile>

#include <sys/resource.h>
#include <sys/stat.h>
#include <QApplication>
#include <QHeaderView>
#include <QMessageBox>
#include <QProcess>
#include <QScrollBar>
#include <QTest>
#include <atomic>
#include <chrono>
#include <map>
#include <thread>

namespace {

struct Run {
    int status;
    QString out;
    QString err;
};

// Runs the program as a user runs it, with no display to connect to.
Run runWithoutDisplay(const QString& program, const QStringList& arguments)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    p.setProcessEnvironment(env);
    p.setChildProcessModifier([] {
        const rlimit noCore{0, 0};  // the start without a display aborts: no core file
        setrlimit(RLIMIT_CORE, &noCore);
    });
    p.start(program, arguments);
    if (!p.waitForFinished(30000))
        qWarning("%s did not finish", qPrintable(program));
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromLocal8Bit(p.readAllStandardOutput()),
            QString::fromLocal8Bit(p.readAllStandardError())};
}

// The keys of a desktop entry's main group; a key missing reads as empty.
std::map<QString, QString> desktopEntry(const QString& path)
{
    std::map<QString, QString> keys{{QStringLiteral("StartupWMClass"), {}}, {QStringLiteral("Icon"), {}}, {QStringLiteral("Exec"), {}}};
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return keys;
    bool inMain = false;
    for (const QString& line : QString::fromUtf8(f.readAll()).split(u'\n')) {
        if (line.startsWith(u'['))
            inMain = line == QLatin1String("[Desktop Entry]");
        else if (inMain && line.contains(u'='))
            keys[line.section(u'=', 0, 0).trimmed()] = line.section(u'=', 1).trimmed();
    }
    return keys;
}

}  // namespace

class TestStartup : public QObject {
    Q_OBJECT
private slots:
    void showsTheLedgerAsDesigned()
    {
        LedgerWindow w;
        TForm1& f = w.form();
        QCOMPARE(f.windowTitle(), QStringLiteral("Form1"));
        QCOMPARE(f.pos(), QPoint(337, 255));
        QCOMPARE(f.size(), QSize(663, 320));
        QCOMPARE(f.font().family(), QStringLiteral("MS Sans Serif"));
        QCOMPARE(f.font().pixelSize(), 11);
        QVERIFY(!f.windowIcon().isNull());
        QVERIFY(f.windowIcon().availableSizes().contains(QSize(32, 32)));
        QVERIFY(f.windowIcon().availableSizes().contains(QSize(64, 64)));
        const QImage icon = f.windowIcon().pixmap(QSize(32, 32), 1.0).toImage();
        QCOMPARE(icon.size(), QSize(32, 32));
        QSet<QRgb> colours;
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x)
                colours.insert(icon.pixel(x, y));
        QVERIFY2(colours.size() <= 16, qPrintable(QString::number(colours.size())));
        QCOMPARE(w.grid().geometry(), f.rect());
        QCOMPARE(w.grid().model()->rowCount(), 4);
        QCOMPARE(w.row(), 0);
        QCOMPARE(w.column(), 0);
        QCOMPARE(w.grid().currentIndex(), w.grid().model()->index(0, 0));
        QCOMPARE(w.cell(1, 3), QStringLiteral("12.50"));  // amounts show both decimals
        QCOMPARE(w.cell(3, 5), QStringLiteral("Gift"));
        QVERIFY(w.boxes().boxes.empty());
        QVERIFY(w.grid().hasFocus());
    }

    // The designed 663-pixel grid shows all six columns whole, with no
    // horizontal scroll bar, also when the rows need a vertical one.
    void allColumnsFitTheDesignedWidth_data()
    {
        QTest::addColumn<int>("rows");
        QTest::newRow("four rows") << 4;
        QTest::newRow("a screenful and more") << 100;
    }
    void allColumnsFitTheDesignedWidth()
    {
        QFETCH(int, rows);
        std::vector<Entry> entries;
        for (int i = 1; i <= rows; ++i)
            entries.push_back(
                Entry{i, QStringLiteral("Outcome"), {}, QStringLiteral("99999999.99"), QStringLiteral("-99999999.99"), QString(50, u'W')});
        LedgerWindow w(entries);
        DataGrid& g = w.grid();
        QCOMPARE(w.form().size(), QSize(663, 320));
        QCOMPARE(g.verticalScrollBar()->isVisible(), rows > 10);
        QCOMPARE(g.horizontalScrollBar()->maximum(), 0);
        QVERIFY(!g.horizontalScrollBar()->isVisible());
        QCOMPARE(g.columnWidth(1), 60);
        for (int i = 0; i < g.columnCount(); ++i)
            QVERIFY2(g.visualRect(g.model()->index(0, i)).right() < g.viewport()->width(), qPrintable(QString::number(i)));
        // The widest amount and an ID of seven digits show whole.
        const QFontMetrics metrics(g.font());
        QVERIFY(metrics.horizontalAdvance(QStringLiteral("-99999999.99")) < g.columnWidth(2));
        QVERIFY(metrics.horizontalAdvance(QStringLiteral("9999999")) < g.columnWidth(0));
    }

    void membersAreCreatedInOrderAndOwnedByTheWindow()
    {
        LedgerWindow w;
        QStringList names;
        for (QObject* child : w.form().children()) {
            if (!child->objectName().isEmpty())
                names << child->objectName();
        }
        QCOMPARE(names, QStringList({"DBGridEh1", "ADOConnection1", "ADOTable1", "ADOTable1ID", "ADOTable1TypeName", "ADOTable1Income",
                                     "ADOTable1Outcome", "ADOTable1Balance", "ADOTable1ActName", "DataSource1"}));
    }

    void gridFollowsTheWindowSize()
    {
        LedgerWindow w;
        w.form().resize(900, 500);
        QTRY_COMPARE(w.grid().size(), QSize(900, 500));
        w.form().resize(300, 200);
        QTRY_COMPARE(w.grid().size(), QSize(300, 200));
    }

    void missingFileGivesTwoBoxesThenAnEmptyGrid()
    {
        LedgerWindow w({}, /*createFile=*/false);
        const QStringList errors = w.boxes().errors();
        QCOMPARE(errors.size(), 2);
        QVERIFY2(errors[0].startsWith(QLatin1String("Cannot open the database")), qPrintable(errors[0]));
        QVERIFY(errors[0].contains(QLatin1String("there is no such file")));
        // How to make one, and where the desktop's launcher keeps it.
        QVERIFY2(errors[0].contains(QLatin1String("\"ledgerdb create\"")), qPrintable(errors[0]));
        QVERIFY(errors[0].contains(QLatin1String("\"ledgerdb demo LEDGERDB.MDB\"")));
        QVERIFY(errors[0].contains(QLatin1String("Cash Ledger\"")));
        QVERIFY2(errors[1].startsWith(QLatin1String("ADOTable1: Cannot open the database")), qPrintable(errors[1]));
        QCOMPARE(w.boxes().boxes.size(), std::size_t(2));
        QVERIFY(w.form().isVisible());
        QVERIFY(!w.form().ADOConnection1->isConnected());
        QVERIFY(!w.form().ADOTable1->isActive());
        QCOMPARE(w.grid().model()->rowCount(), 0);
        QCOMPARE(w.grid().fieldCount(), 0);
        w.type(QStringLiteral("x"));
        w.key(Qt::Key_Down);
        w.key(Qt::Key_Tab);
        QCOMPARE(w.boxes().boxes.size(), std::size_t(2));
        QVERIFY(!QFile::exists(QStringLiteral("LEDGERDB.MDB")));
    }

    void badFilesGiveClearBoxesAndAnEmptyGrid_data()
    {
        QTest::addColumn<QString>("setup");
        QTest::addColumn<QStringList>("boxes");
        QTest::newRow("not a database") << "garbage" << QStringList{"is not a database file", "ADOTable1: \""};
        QTest::newRow("a folder") << "folder" << QStringList{"it is a folder", "ADOTable1: Cannot open"};
        QTest::newRow("a named pipe") << "fifo" << QStringList{"it is a named pipe (FIFO), not a file", "ADOTable1: Cannot open"};
        QTest::newRow("no table") << "othertable" << QStringList{"ADOTable1: The database"};
        QTest::newRow("field missing") << "nofield" << QStringList{"ADOTable1: Field 'Balance' not found."};
        QTest::newRow("damaged") << "damaged" << QStringList{"ADOTable1: The database"};
        QTest::newRow("a path longer than SQLite takes")
            << "deep"
            << QStringList{"bytes long, longer than the 504 bytes SQLite takes; move it to a folder with a shorter path",
                           "ADOTable1: Cannot open"};
        QTest::newRow("access file") << "jet" << QStringList{"is a Microsoft Access (Jet) database, not a SQLite one", "ADOTable1: \""};
        QTest::newRow("access file names the converter")
            << "jet" << QStringList{"ledgerdb import-jet LEDGERDB.MDB NEW.MDB", "ledgerdb import-jet LEDGERDB.MDB NEW.MDB"};
    }
    void badFilesGiveClearBoxesAndAnEmptyGrid()
    {
        QFETCH(QString, setup);
        QFETCH(QStringList, boxes);
        auto prepare = [&](TestLedger& dir) {
            QFile f(QStringLiteral("LEDGERDB.MDB"));
            if (setup == QLatin1String("garbage")) {
                Q_ASSERT_SETUP(f.open(QIODevice::WriteOnly));
                f.write(QByteArray(3000, 'z'));
                f.close();
            } else if (setup == QLatin1String("jet")) {
                Q_ASSERT_SETUP(f.open(QIODevice::WriteOnly));
                f.write(QByteArray("\x00\x01\x00\x00Standard Jet DB", 19) + QByteArray(4096 - 19, '\0'));
                f.close();
            } else if (setup == QLatin1String("folder")) {
                Q_ASSERT_SETUP(QDir().mkdir(QStringLiteral("LEDGERDB.MDB")));
            } else if (setup == QLatin1String("fifo")) {
                Q_ASSERT_SETUP(mkfifo("LEDGERDB.MDB", 0600) == 0);
            } else if (setup == QLatin1String("deep")) {
                // Made where its path is short, then moved down.
                ledger::create(QStringLiteral("LEDGERDB.MDB"));
                const QString deep = QString(250, u'd') + u'/' + QString(250, u'd');
                Q_ASSERT_SETUP(QDir().mkpath(deep));
                Q_ASSERT_SETUP(QFile::rename(QStringLiteral("LEDGERDB.MDB"), deep + QStringLiteral("/LEDGERDB.MDB")));
                Q_ASSERT_SETUP(QDir::setCurrent(deep));
            } else if (setup == QLatin1String("othertable")) {
                SqliteEngine::create(QStringLiteral("LEDGERDB.MDB"), "CREATE TABLE Other (x);");
            } else if (setup == QLatin1String("nofield")) {
                SqliteEngine::create(
                    QStringLiteral("LEDGERDB.MDB"),
                    "CREATE TABLE AList (ID INTEGER PRIMARY KEY, TypeName TEXT, Income REAL, Outcome REAL, ActName TEXT);");
            } else if (setup == QLatin1String("damaged")) {
                ledger::create(QStringLiteral("LEDGERDB.MDB"));
                std::vector<Entry> many;
                for (int i = 1; i <= 2000; ++i)
                    many.push_back(Entry{i, QStringLiteral("Outcome"), {}, QString::number(i), {}, QString(40, u'x')});
                dir.add(many);
                Q_ASSERT_SETUP(f.open(QIODevice::ReadWrite));
                f.seek(f.size() / 2);
                f.write(QByteArray(8192, '\x5A'));
                f.close();
            }
        };
        // Opening a named pipe waits for a writer: a window that did would
        // hang here for good, so a watchdog ends the test instead.
        std::atomic<bool> opened{false};
        std::thread watchdog([&] {
            for (int i = 0; i < 300 && !opened; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
            if (!opened)
                qFatal("the window did not open within 30 s: it waits on LEDGERDB.MDB");
        });
        struct Join {
            std::atomic<bool>& opened;
            std::thread& t;
            ~Join()
            {
                opened = true;
                t.join();
            }
        } join{opened, watchdog};
        LedgerWindow w({}, /*createFile=*/false, false, prepare);
        opened = true;
        // A page damaged past the first rows is met by the background read,
        // after the window is up: its box may come a moment later.
        QTRY_COMPARE(w.boxes().errors().size(), boxes.size());
        const QStringList shown = w.boxes().errors();
        for (int i = 0; i < boxes.size(); ++i)
            QVERIFY2(shown[i].contains(boxes[i]), qPrintable(shown[i]));
        QVERIFY(w.form().isVisible());
        QCOMPARE(w.grid().model()->rowCount(), 0);
        w.type(QStringLiteral("x"));
        w.key(Qt::Key_Tab);
        QCOMPARE(w.boxes().boxes.size(), std::size_t(boxes.size()));
    }

    void commandLineChoosesTheLedger_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("server");
        QTest::addColumn<QString>("error");
        const QString none;
        QTest::newRow("nothing: the file") << QStringList{} << none << none;
        QTest::newRow("service") << QStringList{"--database", "service=ledger"} << "service=ledger" << none;
        QTest::newRow("connection string") << QStringList{"--database", "host=db.example dbname=ledger user=anna"}
                                           << "host=db.example dbname=ledger user=anna" << none;
        QTest::newRow("with =") << QStringList{"--database=service=ledger"} << "service=ledger" << none;
        QTest::newRow("database name") << QStringList{"--database", "ledger"} << "ledger" << none;
        QTest::newRow("address") << QStringList{"--database", "postgresql://db.example/ledger"} << "postgresql://db.example/ledger" << none;
        QTest::newRow("nothing after it") << QStringList{"--database"} << none << "--database needs the server's connection string";
        QTest::newRow("empty") << QStringList{"--database", " "} << none << "--database needs the server's connection string";
        QTest::newRow("unknown") << QStringList{"--verbose"} << none << "Unknown command-line argument \"--verbose\"";
        QTest::newRow("password") << QStringList{"--database", "service=ledger password=Hunter2secret"} << none
                                  << "holds a password, which this program never takes";
        QTest::newRow("password in address") << QStringList{"--database=postgresql://anna:Hunter2secret@db.example/ledger"} << none
                                             << "holds a password, which this program never takes";
        QTest::newRow("unknown with password") << QStringList{"password=Hunter2secret"} << none
                                               << "Unknown command-line argument number 1.";
        QTest::newRow("unreadable") << QStringList{"--database", "host='db.example"} << none << "connection string cannot be read";
    }
    void commandLineChoosesTheLedger()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, server);
        QFETCH(QString, error);
        try {
            const ledger::Location where = readCommandLine(QStringList{QStringLiteral("Project1")} + arguments).where;
            QVERIFY2(error.isEmpty(), "accepted");
            QCOMPARE(where.server, server);
            QCOMPARE(where.kind() == DatabaseLocation::Kind::Server, !server.isEmpty());
            if (server.isEmpty())
                QCOMPARE(where.connectionString(), QStringLiteral("Provider=SQLite;Data Source=LEDGERDB.MDB"));
            else
                QCOMPARE(where.connectionString(), QStringLiteral("Provider=PostgreSQL;Data Source=") + server);
        } catch (const DataError& e) {
            QVERIFY2(!error.isEmpty(), qPrintable(e.message()));
            QVERIFY2(e.message().contains(error), qPrintable(e.message()));
            QVERIFY2(!e.message().contains(QLatin1String("Hunter2")), qPrintable(e.message()));
        }
    }

    void commandLineTakesTheLaunchersNotice()
    {
        QVERIFY(!readCommandLine({QStringLiteral("Project1")}).newLedgerNotice);
        const CommandLine line = readCommandLine({QStringLiteral("Project1"), QStringLiteral("--new-ledger-notice")});
        QVERIFY(line.newLedgerNotice);
        QVERIFY(line.where.kind() != DatabaseLocation::Kind::Server);
        QVERIFY(readCommandLine({QStringLiteral("Project1"), QStringLiteral("--new-ledger-notice"), QStringLiteral("--database"),
                                 QStringLiteral("service=ledger")})
                    .where.kind() == DatabaseLocation::Kind::Server);
    }

    // --import names the file to import by its whole path from the working
    // directory; with the ledger's own options in any order.
    void commandLineTakesAFileToImport_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("file");  // relative to the working directory; empty: none
        QTest::addColumn<QString>("error");
        const QString none;
        QTest::newRow("none") << QStringList{} << none << none;
        QTest::newRow("a file") << QStringList{"--import", "chase.csv"} << "chase.csv" << none;
        QTest::newRow("with =") << QStringList{"--import=Umsätze März.csv"} << "Umsätze März.csv" << none;
        QTest::newRow("one dash") << QStringList{"-import", "chase.csv"} << "chase.csv" << none;
        QTest::newRow("a name like an option") << QStringList{"--import", "--database"} << "--database" << none;
        QTest::newRow("with a server") << QStringList{"--database", "service=ledger", "--import", "/tmp/x.csv"} << "/tmp/x.csv" << none;
        QTest::newRow("nothing after it") << QStringList{"--import"} << none << "--import needs the file to import";
        QTest::newRow("empty") << QStringList{"--import="} << none << "--import needs the file to import";
        QTest::newRow("twice") << QStringList{"--import", "a.csv", "--import", "b.csv"} << none << "--import takes one file";
        QTest::newRow("a file without --import") << QStringList{"chase.csv"} << none << "Unknown command-line argument \"chase.csv\"";
    }
    void commandLineTakesAFileToImport()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, file);
        QFETCH(QString, error);
        try {
            const CommandLine line = readCommandLine(QStringList{QStringLiteral("Project1")} + arguments);
            QVERIFY2(error.isEmpty(), "accepted");
            QCOMPARE(line.importFile, file.isEmpty() ? std::nullopt : std::optional(QDir::current().absoluteFilePath(file)));
        } catch (const DataError& e) {
            QVERIFY2(!error.isEmpty(), qPrintable(e.message()));
            QVERIFY2(e.message().contains(error), qPrintable(e.message()));
        }
    }

    void helpAndVersionNeedNoDisplay_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("answer");
        const QString version = QStringLiteral("Project1 " LEDGER_VERSION "\n");
        QTest::newRow("--version") << QStringList{"--version"} << version;
        QTest::newRow("-v") << QStringList{"-v"} << version;
        QTest::newRow("--help") << QStringList{"--help"} << "Usage: " PROJECT1_PATH " [options]\n";
        QTest::newRow("-h") << QStringList{"-h"} << "--database <CONNECTION>";
        QTest::newRow("after Qt's own options") << QStringList{"-platform", "xcb", "-style", "fusion", "--help"} << "--new-ledger-notice";
        QTest::newRow("after --database") << QStringList{"--database", "service=ledger", "--version"} << version;
    }
    void helpAndVersionNeedNoDisplay()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, answer);
        const Run r = runWithoutDisplay(QStringLiteral(PROJECT1_PATH), arguments);
        QCOMPARE(r.status, 0);
        QVERIFY2(r.out.contains(answer), qPrintable(r.out));
        QVERIFY2(r.err.isEmpty(), qPrintable(r.err));
    }

    // Without a display the program cannot start (the check above means something).
    void theWindowNeedsADisplay()
    {
        const Run r = runWithoutDisplay(QStringLiteral(PROJECT1_PATH), {});
        QVERIFY(r.status != 0);
        QVERIFY(r.out.isEmpty());
    }

    // The desktop matches a window to its menu entry by the window's class
    // (WM_CLASS on X11: the application's name) or its app id (Wayland: the
    // desktop entry's name); the entry names the program's icon and starts
    // it through the launcher, with the file it is to open.
    void windowClassAgreesWithTheDesktopEntry()
    {
        const QString before = QCoreApplication::applicationName();
        identity::setBeforeStart();
        const QString entryPath =
            QStringLiteral(LEDGER_SOURCE_DIR "/data/") + QGuiApplication::desktopFileName() + QStringLiteral(".desktop");
        QVERIFY2(QFile::exists(entryPath), qPrintable(entryPath));
        const std::map<QString, QString> entry = desktopEntry(entryPath);
        QCOMPARE(entry.at(QStringLiteral("StartupWMClass")), QCoreApplication::applicationName());
        QCOMPARE(QCoreApplication::applicationName(), QStringLiteral("Project1"));
        QCOMPARE(entry.at(QStringLiteral("Icon")), QGuiApplication::desktopFileName());
        // A file opened with it from a file manager goes to the import dialog.
        QCOMPARE(entry.at(QStringLiteral("Exec")), QStringLiteral("cash-ledger %f"));
        QCOMPARE(entry.at(QStringLiteral("TryExec")), QStringLiteral("cash-ledger"));
        const QStringList types = entry.at(QStringLiteral("MimeType")).split(u';', Qt::SkipEmptyParts);
        QVERIFY2(types.contains(QStringLiteral("text/csv")) && types.contains(QStringLiteral("application/vnd.ms-access")),
                 qPrintable(types.join(u';')));
        QCOMPARE(QCoreApplication::applicationVersion(), QStringLiteral(LEDGER_VERSION));
        QCoreApplication::setApplicationName(before);
    }

    // The boxes of a failed open come before the window: they take the
    // application's icon.
    void boxesBeforeTheWindowCarryTheIcon()
    {
        identity::setIcon();
        QMessageBox box;
        QVERIFY(box.windowIcon().availableSizes().contains(QSize(32, 32)));
        QVERIFY(box.windowIcon().availableSizes().contains(QSize(64, 64)));
        QApplication::setWindowIcon(QIcon());
    }

    // A connection string with ";" or quotes survives the trip through the
    // connection's own "Key=Value;..." string.
    void connectionStringKeepsTheServersWhole()
    {
        const QString server = QStringLiteral("host=db.example application_name='a;b' options='-c x=\"y\"'");
        Connection c;
        c.setConnectionString(ledger::Location::atServer(server).connectionString() + QStringLiteral(";Mode=Share"));
        QCOMPARE(c.connectionValue(QStringLiteral("Provider")), QStringLiteral("PostgreSQL"));
        QCOMPARE(c.connectionValue(QStringLiteral("data source")), server);
        QCOMPARE(c.connectionValue(QStringLiteral("Mode")), QStringLiteral("Share"));
        QCOMPARE(c.connectionValue(QStringLiteral("Other")), QString());
    }

    void closingStoresThePendingEdit()
    {
        LedgerWindow w;
        w.click(1, 5);
        w.type(QStringLiteral("Dinner"));
        QVERIFY(w.grid().isEditing());
        QCOMPARE(w.file().rows()[1].name, QStringLiteral("Lunch"));
        QVERIFY(w.form().close());
        QCOMPARE(w.file().rows()[1].name, QStringLiteral("Dinner"));
    }

    void closingDropsANewRowNeverEdited()
    {
        LedgerWindow w;
        w.key(Qt::Key_End, Qt::ControlModifier);
        w.key(Qt::Key_Down);
        QCOMPARE(w.form().ADOTable1->state(), DataSet::State::Insert);
        QVERIFY(w.form().close());
        QCOMPARE(w.file().rows().size(), std::size_t(4));
    }

    void closingWhenTheStoreFailsLetsTheUserChoose()
    {
        LedgerWindow w;
        w.click(0, 5);
        w.type(QStringLiteral("Bonus"));
        w.file().exec(QStringLiteral("CREATE TRIGGER refuse BEFORE UPDATE ON AList BEGIN SELECT RAISE(ABORT, 'refused'); END"));
        w.boxes().clear();
        w.boxes().answers = {dialogs::Answer::Ok, dialogs::Answer::No};
        QVERIFY(!w.form().close());
        QCOMPARE(w.boxes().boxes.size(), std::size_t(2));
        QVERIFY(w.boxes().boxes[0].text.contains(QLatin1String("refused")));
        QCOMPARE(w.boxes().boxes[1].buttons, dialogs::Buttons::YesNo);
        QCOMPARE(w.boxes().boxes[1].defaultAnswer, dialogs::Answer::No);
        QVERIFY(w.form().isVisible());
        QCOMPARE(w.form().ADOTable1->state(), DataSet::State::Edit);
        QCOMPARE(w.form().ADOTable1->text(0, 5), QStringLiteral("Bonus"));

        w.boxes().answers = {dialogs::Answer::Ok, dialogs::Answer::Yes};
        QVERIFY(w.form().close());
        QCOMPARE(w.file().rows()[0].name, QStringLiteral("Salary"));
    }
};

QTEST_MAIN(TestStartup)
#include "tst_startup.moc"
