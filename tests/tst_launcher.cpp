#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <vector>

// The desktop entry's launcher, cash-ledger, run as the menu runs it: in a
// folder of no meaning (here one holding a decoy LEDGERDB.MDB), with HOME and
// the XDG folders in a temporary home. Project1 reports what it shows and
// quits (LEDGER_TEST_QUIT_AFTER_SHOW).
namespace {

struct Run {
    int status = -1;
    QString out;
    QString err;

    // What Project1 reported under `key` ("folder", "rows"), or its boxes.
    QString value(const QString& key) const
    {
        const QString prefix = key + QStringLiteral(": ");
        for (const QString& line : out.split(u'\n')) {
            if (line.startsWith(prefix))
                return line.mid(prefix.size());
        }
        return {};
    }
    QStringList boxes() const
    {
        QStringList found;
        for (const QString& line : out.split(u'\n')) {
            if (line.startsWith(QLatin1String("box: ")))
                found << line.mid(5);
        }
        return found;
    }
};

class Home {
public:
    Home()
    {
        QDir(path()).mkpath(QStringLiteral("menu"));
        write(QStringLiteral("menu/LEDGERDB.MDB"), QStringLiteral("not the user's ledger"));
    }
    QString path() const { return dir_.path(); }
    // Writes `text` to the file at `relative`, with "@HOME@" standing for the home.
    void write(const QString& relative, QString text)
    {
        text.replace(QLatin1String("@HOME@"), path());
        const QString file = QDir(path()).filePath(relative);
        QDir().mkpath(QFileInfo(file).path());
        QFile f(file);
        if (!f.open(QIODevice::WriteOnly))
            qFatal("cannot write %s", qPrintable(file));
        f.write(text.toUtf8());
    }

    // `relative`: started as "./cash-ledger" from its own folder, as from a
    // terminal in the build folder, rather than by its whole path.
    Run launch(const QStringList& arguments = {}, const QString& configHome = {}, bool relative = false) const
    {
        const std::unique_ptr<QProcess> p = start(arguments, configHome, relative);
        return finish(*p);
    }
    // The launcher started, to be waited for with finish().
    std::unique_ptr<QProcess> start(const QStringList& arguments = {}, const QString& configHome = {}, bool relative = false) const
    {
        auto p = std::make_unique<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), path());
        env.insert(QStringLiteral("XDG_DATA_HOME"), path() + QStringLiteral("/.local/share"));
        env.remove(QStringLiteral("XDG_CONFIG_HOME"));
        if (!configHome.isEmpty())
            env.insert(QStringLiteral("XDG_CONFIG_HOME"), QDir(path()).filePath(configHome));
        env.insert(QStringLiteral("LEDGER_TEST_QUIT_AFTER_SHOW"), QStringLiteral("1"));
        p->setProcessEnvironment(env);
        p->setWorkingDirectory(QDir(path()).filePath(QStringLiteral("menu")));
        if (relative) {
            const QFileInfo launcher(QStringLiteral(CASH_LEDGER_PATH));
            p->start(QStringLiteral("/bin/sh"),
                     QStringList{QStringLiteral("-c"), QStringLiteral("cd -- \"$0\" && name=$1 && shift && exec ./\"$name\" \"$@\""),
                                 launcher.path(), launcher.fileName()} +
                         arguments);
        } else {
            p->start(QStringLiteral(CASH_LEDGER_PATH), arguments);
        }
        return p;
    }
    static Run finish(QProcess& p)
    {
        Run r;
        if (!p.waitForFinished(60000))
            return r;
        r.status = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
        r.out = QString::fromUtf8(p.readAllStandardOutput());
        r.err = QString::fromUtf8(p.readAllStandardError());
        return r;
    }

private:
    QTemporaryDir dir_;
};

// Adds one entry to the ledger, as the user would by typing it.
bool addEntry(const QString& ledger, const QString& folder)
{
    const QString csv = QDir(folder).filePath(QStringLiteral("entry.csv"));
    QFile f(csv);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    f.write("ID,TypeName,Income,Outcome,Balance,ActName\r\n1,Income,10.00,,10.00,Gift\r\n");
    f.close();
    QProcess p;
    p.start(QStringLiteral(LEDGERDB_PATH), {QStringLiteral("import-csv"), csv, ledger});
    return p.waitForFinished(30000) && p.exitCode() == 0 && QFile::remove(csv);
}

}  // namespace

class TestLauncher : public QObject {
    Q_OBJECT
private slots:
    void makesTheLedgerOnceInItsPlace_data()
    {
        QTest::addColumn<QString>("configHome");  // relative to the home; empty: XDG_CONFIG_HOME unset
        QTest::addColumn<QString>("userDirs");    // the user-dirs.dirs of xdg-user-dirs; empty: none
        QTest::addColumn<QString>("location");    // the launcher's setting; empty: none
        QTest::addColumn<QString>("folder");      // where the ledger goes, relative to the home
        QTest::addColumn<bool>("relative");       // started as ./cash-ledger from its own folder
        const QString none;
        QTest::newRow("the documents folder") << none << none << none << "Documents/Cash Ledger" << false;
        QTest::newRow("started by a relative path") << none << none << none << "Documents/Cash Ledger" << true;
        QTest::newRow("the documents folder of xdg-user-dirs")
            << none << "# written by xdg-user-dirs-update\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\nXDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\n"
            << none << "Dokumente/Cash Ledger" << false;
        QTest::newRow("a documents folder outside the home") << none << "XDG_DOCUMENTS_DIR=\"@HOME@/papers\"\n"
                                                             << none << "papers/Cash Ledger" << false;
        QTest::newRow("no documents folder: the home") << none << "XDG_DOCUMENTS_DIR=\"$HOME/\"\n" << none << "Cash Ledger" << false;
        QTest::newRow("XDG_CONFIG_HOME elsewhere") << "cfg"
                                                   << "XDG_DOCUMENTS_DIR=\"$HOME/Docs2\"\n"
                                                   << none << "Docs2/Cash Ledger" << false;
        QTest::newRow("the setting") << none << none << "@HOME@/Books/cash\n"
                                     << "Books/cash" << false;
        QTest::newRow("the setting with ~, a comment, blanks and CRLF")
            << none << none << "# where my ledger is\r\n\r\n   ~/Sync/My \"$x\" 'ledger'  \r\n"
            << "Sync/My \"$x\" 'ledger'" << false;
        QTest::newRow("a relative setting") << none << none << "Sync/cash"
                                            << "Sync/cash" << false;
        QTest::newRow("the setting before the documents folder") << none << "XDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\n"
                                                                 << "~/Books"
                                                                 << "Books" << false;
        QTest::newRow("the setting in XDG_CONFIG_HOME") << "cfg" << none << "~/Books"
                                                        << "Books" << false;
    }
    void makesTheLedgerOnceInItsPlace()
    {
        QFETCH(QString, configHome);
        QFETCH(QString, userDirs);
        QFETCH(QString, location);
        QFETCH(QString, folder);
        QFETCH(bool, relative);
        Home home;
        const QString config = configHome.isEmpty() ? QStringLiteral(".config") : configHome;
        if (!userDirs.isEmpty())
            home.write(config + QStringLiteral("/user-dirs.dirs"), userDirs);
        if (!location.isEmpty())
            home.write(config + QStringLiteral("/cash-ledger/location"), location);
        const QString where = QDir::cleanPath(home.path() + u'/' + folder);
        const QString ledger = where + QStringLiteral("/LEDGERDB.MDB");

        const Run first = home.launch({}, configHome, relative);
        QVERIFY2(first.status == 0, qPrintable(first.err));
        QVERIFY(QFile::exists(ledger));
        QCOMPARE(first.value(QStringLiteral("folder")), where);  // Project1 ran there
        QCOMPARE(first.boxes(), QStringList{QStringLiteral("Information: A new, empty ledger was made: ") + ledger});
        QCOMPARE(first.value(QStringLiteral("rows")), QStringLiteral("0"));
        QCOMPARE(first.value(QStringLiteral("shown")), QStringLiteral("yes"));
        // How the desktop knows the window: its class and app id, and the
        // icon that the boxes before the window carry too.
        QCOMPARE(first.value(QStringLiteral("application")), QStringLiteral("Project1"));
        QCOMPARE(first.value(QStringLiteral("desktop entry")), QStringLiteral("org.cashledger.CashLedger"));
        QCOMPARE(first.value(QStringLiteral("icon")), QStringLiteral("yes"));
        QVERIFY2(first.err.contains(QStringLiteral("cash-ledger: made a new, empty ledger: ") + ledger), qPrintable(first.err));

        QVERIFY(addEntry(ledger, home.path()));
        const Run second = home.launch({}, configHome, relative);
        QVERIFY2(second.status == 0, qPrintable(second.err));
        QCOMPARE(second.value(QStringLiteral("folder")), where);
        QCOMPARE(second.boxes(), QStringList());
        QCOMPARE(second.value(QStringLiteral("rows")), QStringLiteral("1"));
        QVERIFY2(!second.err.contains(QLatin1String("made")), qPrintable(second.err));
        QCOMPARE(QDir(where).entryList(QDir::Files), QStringList{QStringLiteral("LEDGERDB.MDB")});
    }

    // Started several times at once on a first start, as by a double click on
    // a slow desktop: one makes the ledger and says so, the others wait for
    // it and open that one.
    void severalFirstStartsAtOnceOpenTheOneLedger()
    {
        Home home;
        const QString where = home.path() + QStringLiteral("/Documents/Cash Ledger");
        const QString made = QStringLiteral("cash-ledger: made a new, empty ledger: ") + where + QStringLiteral("/LEDGERDB.MDB");
        std::vector<std::unique_ptr<QProcess>> started;
        for (int i = 0; i < 4; ++i)
            started.push_back(home.start());
        int makers = 0;
        for (const auto& p : started) {
            const Run r = Home::finish(*p);
            QVERIFY2(r.status == 0, qPrintable(r.err));
            QCOMPARE(r.value(QStringLiteral("folder")), where);
            QCOMPARE(r.value(QStringLiteral("rows")), QStringLiteral("0"));
            const bool maker = r.err.contains(made);
            QCOMPARE(r.boxes().size(), maker ? 1 : 0);
            makers += maker;
        }
        QCOMPARE(makers, 1);
        QCOMPARE(QDir(where).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("LEDGERDB.MDB")});
    }

    // A file opened with the program from a file manager ("Open with", the
    // desktop entry's %f) or named on the command line is passed on to
    // Project1 for its import dialog, by its whole path from where the
    // launcher was started, on the first start too.
    void passesAFileOnToProject1_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("file");  // relative to the home
        QTest::addColumn<bool>("ledgerThere");
        QTest::newRow("by its whole path") << QStringList{"@HOME@/Downloads/chase.csv"} << "Downloads/chase.csv" << true;
        QTest::newRow("named from the folder it was started in") << QStringList{"chase.csv"} << "menu/chase.csv" << true;
        QTest::newRow("a name with blanks and quotes")
            << QStringList{"@HOME@/Downloads/Umsätze \"März\" $x.csv"} << "Downloads/Umsätze \"März\" $x.csv" << true;
        QTest::newRow("after --, a name that starts with a dash") << QStringList{"--", "-old.mdb"} << "menu/-old.mdb" << true;
        QTest::newRow("on the first start") << QStringList{"@HOME@/Downloads/chase.csv"} << "Downloads/chase.csv" << false;
    }
    void passesAFileOnToProject1()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, file);
        QFETCH(bool, ledgerThere);
        Home home;
        const QString where = home.path() + QStringLiteral("/Documents/Cash Ledger");
        if (ledgerThere)
            QVERIFY(home.launch().status == 0);
        for (QString& a : arguments)
            a.replace(QLatin1String("@HOME@"), home.path());
        const Run r = home.launch(arguments);
        QVERIFY2(r.status == 0, qPrintable(r.err));
        QCOMPARE(r.value(QStringLiteral("folder")), where);
        QCOMPARE(r.value(QStringLiteral("import")), home.path() + u'/' + file);
        QCOMPARE(r.boxes().size(), ledgerThere ? 0 : 1);  // the new ledger's notice
    }

    void whatCannotBeDoneIsSaid_data()
    {
        QTest::addColumn<QString>("location");
        QTest::addColumn<QString>("message");
        QTest::newRow("a folder inside a file") << "@HOME@/afile/ledger"
                                                << "cash-ledger: cannot make the folder " + QStringLiteral("%1/afile/ledger");
        QTest::newRow("a setting of comments only") << "# nothing yet\n\n"
                                                    << QStringLiteral("%1/.config/cash-ledger/location names no folder");
    }
    void whatCannotBeDoneIsSaid()
    {
        QFETCH(QString, location);
        QFETCH(QString, message);
        Home home;
        home.write(QStringLiteral("afile"), QStringLiteral("a file"));
        home.write(QStringLiteral(".config/cash-ledger/location"), location);
        const Run r = home.launch();
        QCOMPARE(r.status, 1);
        QVERIFY2(r.err.contains(message.arg(home.path())), qPrintable(r.err));
        QVERIFY(r.out.isEmpty());  // Project1 was not started
    }

    void helpVersionAndWrongUsage_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("out");
        QTest::addColumn<QString>("err");
        QTest::newRow("--help") << QStringList{"--help"} << 0 << "Usage: cash-ledger"
                                << "";
        QTest::newRow("-h") << QStringList{"-h"} << 0 << "cash-ledger/location"
                            << "";
        QTest::newRow("--version") << QStringList{"--version"} << 0 << "cash-ledger " LEDGER_VERSION "\n"
                                   << "";
        QTest::newRow("unknown") << QStringList{"--database"} << 2 << ""
                                 << "cash-ledger: unknown argument \"--database\"";
        QTest::newRow("more after --help") << QStringList{"--help", "x"} << 2 << ""
                                           << "Usage: cash-ledger";
        QTest::newRow("two files") << QStringList{"a.csv", "b.csv"} << 2 << ""
                                   << "cash-ledger: unknown argument \"a.csv\"";
    }
    void helpVersionAndWrongUsage()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, status);
        QFETCH(QString, out);
        QFETCH(QString, err);
        Home home;
        const Run r = home.launch(arguments);
        QCOMPARE(r.status, status);
        QVERIFY2(out.isEmpty() ? r.out.isEmpty() : r.out.contains(out), qPrintable(r.out));
        QVERIFY2(err.isEmpty() ? r.err.isEmpty() : r.err.contains(err), qPrintable(r.err));
        QVERIFY(!QFile::exists(home.path() + QStringLiteral("/Documents")));
    }
};

QTEST_GUILESS_MAIN(TestLauncher)
#include "tst_launcher.moc"
