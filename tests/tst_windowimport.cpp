// Bank files brought into the window's ledger: dropped on the window or named
// by Project1 --import, the import dialog over the grid driven with keys as a
// user drives it, and then what the grid shows and the ledger holds; on the
// file and on the test server. The dialog's own choices are in
// tst_importdialog.cpp, the launcher that passes a file on in tst_launcher.cpp.
#include "app/AccessImportPanel.h"
#include "app/CommandLine.h"
#include "app/ImportDialog.h"
#include "app/ImportPreviewModel.h"
#include "platform/data/DataSet.h"
#include "platform/datagrid/DataGrid.h"
#include "support/BankFiles.h"
#include "support/BothEngines.h"
#include "support/JetFiles.h"
#include "support/KeyScript.h"
#include "support/LedgerWindow.h"
#include "support/StepGate.h"
#include "translations/Translations.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QDropEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QMimeData>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <QWindow>

#include <functional>

namespace {

// Each entry the ledger holds, as the grid shows a row, in ID order, amounts with two decimals.
QStringList storedRows(const TestLedger& ledger)
{
    const auto amount = [](const QString& a) { return a.isEmpty() ? a : QString::number(a.toDouble(), 'f', 2); };
    QStringList rows;
    for (const Entry& e : ledger.rows())
        rows << QStringList{QString::number(*e.id), e.type, amount(e.income), amount(e.outcome), amount(e.balance), e.name}.join(u'|');
    return rows;
}

// The preview's rows: "LINE ✓|✗|- TYPE|INCOME|OUTCOME|BALANCE|NAME".
QStringList previewRows(ImportDialog& d)
{
    const ImportPreviewModel& m = *d.previewModel();
    QStringList out;
    for (int r = 0; r < m.rowCount(); ++r) {
        const QVariant check = m.index(r, ImportPreviewModel::Import).data(Qt::CheckStateRole);
        QString text = m.index(r, ImportPreviewModel::Line).data().toString() + u' ' +
                       (check.isNull()                                 ? QStringLiteral("-")
                        : check.value<Qt::CheckState>() == Qt::Checked ? QStringLiteral("✓")
                                                                       : QStringLiteral("✗"));
        QStringList values;
        for (int c = ImportPreviewModel::TypeName; c <= ImportPreviewModel::ActName; ++c)
            values << m.index(r, c).data().toString();
        out << text + u' ' + values.join(u'|');
    }
    return out;
}

// A key as the user presses it in the dialog: to the widget with the focus.
void press(ImportDialog& d, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &d, key, modifiers);
}

// The import dialog, handed to `drive` once it is shown over the window
// (while its own event loop runs), the way a user meets it.
class WhenDialogShows {
public:
    explicit WhenDialogShows(std::function<void(ImportDialog&)> drive) : drive_(std::move(drive))
    {
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            auto* dialog = qobject_cast<ImportDialog*>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            timer_.stop();
            shown_ = true;
            // Active, with the focus on its first control.
            if (!QTest::qWaitFor([dialog] { return dialog->isAncestorOf(QApplication::focusWidget()); }))
                qWarning("the import dialog did not take the focus");
            title_ = dialog->windowTitle();
            drive_(*dialog);
        });
        timer_.start(10);
    }
    bool shown() const { return shown_; }
    QString title() const { return title_; }

private:
    std::function<void(ImportDialog&)> drive_;
    QTimer timer_;
    bool shown_ = false;
    QString title_;
};

// Files dragged from a file manager and dropped on the grid, as the window
// system hands them to the window (none: a file of a web page).
bool drop(LedgerWindow& w, const QStringList& paths)
{
    QMimeData data;
    QList<QUrl> urls;
    for (const QString& path : paths)
        urls << QUrl::fromLocalFile(path);
    if (paths.isEmpty())
        urls << QUrl(QStringLiteral("https://bank.example/statement.csv"));
    data.setUrls(urls);
    QWindow* window = w.form().windowHandle();
    const QPointF at = w.grid().mapTo(&w.form(), w.grid().rect().center());
    QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window, &enter);
    QDragMoveEvent move(at.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window, &move);
    if (!move.isAccepted())
        return false;
    QDropEvent dropped(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window, &dropped);
    return dropped.isAccepted();
}

// The import done: no dialog over the window any more.
bool dialogGone()
{
    return !QApplication::activeModalWidget();
}

QString writeIn(const TestLedger& ledger, const QString& name, const QByteArray& bytes)
{
    const QString path = QDir(ledger.dir()).filePath(name);
    writeFile(path, bytes);
    return path;
}

std::vector<Entry> overlapped()
{
    // Two of the American bank's entries as the last import stored them.
    return {
        {1, QStringLiteral("Income"), QStringLiteral("100"), {}, QStringLiteral("100"), QStringLiteral("Salary")},
        {2, QStringLiteral("Outcome"), {}, QStringLiteral("85.1"), QStringLiteral("14.9"), QStringLiteral("03/20/2024 CHECK 1042")},
        {3,
         QStringLiteral("Outcome"),
         {},
         QStringLiteral("23.99"),
         QStringLiteral("-9.09"),
         QStringLiteral("03/28/2024 AMAZON MKTPLACE PMTS AMZN.COM/BILL WA")},
    };
}

// Inserts into "AList" refused by the database, as by a rule of its owner's.
void refuseInserts(const TestLedger& ledger)
{
    if (ledger.backend() == Backend::Server)
        ledger.exec(
            QStringLiteral("CREATE FUNCTION no_new() RETURNS trigger LANGUAGE plpgsql AS $$BEGIN RAISE EXCEPTION 'no new entries'; END$$;"
                           " CREATE TRIGGER no_new BEFORE INSERT ON \"AList\" FOR EACH ROW EXECUTE FUNCTION no_new()"));
    else
        ledger.exec(QStringLiteral("CREATE TRIGGER no_new BEFORE INSERT ON \"AList\" BEGIN SELECT RAISE(ABORT, 'no new entries'); END"));
}

}  // namespace

class TestWindowImport : public BothEngines {
    Q_OBJECT

    QTemporaryDir config_;

    std::unique_ptr<LedgerWindow> window(const std::vector<Entry>& entries, bool keep) const
    {
        return std::make_unique<LedgerWindow>(
            entries, true, false,
            [keep](TestLedger& l) {
                if (keep)
                    l.keepBalance();
            },
            backend());
    }

private slots:
    void initTestCase()
    {
        translations::install();
        // The choices remembered per layout go to a configuration of the test's own.
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(config_.path()));
    }

    // A statement dropped on the window: the dialog shows the entries as they
    // will be stored, their balances those the ledger will give them; Enter
    // imports them, and the grid shows them as the ledger holds them, the
    // cursor on the first.
    void aDroppedStatementIsImported_data()
    {
        QTest::addColumn<bool>("entries");  // the sample entries in the ledger, or none
        QTest::addColumn<bool>("keep");     // the ledger keeps its balance
        QTest::addColumn<QStringList>("preview");
        QTest::addColumn<QStringList>("added");
        QTest::addColumn<int>("firstRow");
        QTest::addColumn<QStringList>("boxes");
        QTest::newRow("into a kept ledger") << true << true
                                            << QStringList{
                                                   "2 ✓ Outcome||23.99|76.25|03/28/2024 AMAZON MKTPLACE PMTS AMZN.COM/BILL WA",
                                                   "3 ✓ Income|2500.00||2576.25|03/27/2024 PAYROLL ACME CORP PPD ID: 1234567890",
                                                   "4 ✓ Outcome||1000.00|1576.25|03/25/2024 ZELLE PAYMENT TO JOHN SMITH JPM99ABCDEF",
                                                   "5 ✓ Outcome||85.10|1491.15|03/20/2024 CHECK 1042",
                                               }
                                            << QStringList{
                                                   "5|Outcome||23.99|76.25|03/28/2024 AMAZON MKTPLACE PMTS AMZN.COM/BILL WA",
                                                   "6|Income|2500.00||2576.25|03/27/2024 PAYROLL ACME CORP PPD ID: 1234567890",
                                                   "7|Outcome||1000.00|1576.25|03/25/2024 ZELLE PAYMENT TO JOHN SMITH JPM99ABCDEF",
                                                   "8|Outcome||85.10|1491.15|03/20/2024 CHECK 1042",
                                               }
                                            << 4 << QStringList();
        // A ledger made elsewhere takes the balances as the file gives them.
        QTest::newRow("into a ledger that does not keep its balance")
            << true << false
            << QStringList{
                   "2 ✓ Outcome||23.99|3476.01|03/28/2024 AMAZON MKTPLACE PMTS AMZN.COM/BILL WA",
                   "3 ✓ Income|2500.00||3500.00|03/27/2024 PAYROLL ACME CORP PPD ID: 1234567890",
                   "4 ✓ Outcome||1000.00|1000.00|03/25/2024 ZELLE PAYMENT TO JOHN SMITH JPM99ABCDEF",
                   "5 ✓ Outcome||85.10|2000.00|03/20/2024 CHECK 1042",
               }
            << QStringList{
                   "5|Outcome||23.99|3476.01|03/28/2024 AMAZON MKTPLACE PMTS AMZN.COM/BILL WA",
                   "6|Income|2500.00||3500.00|03/27/2024 PAYROLL ACME CORP PPD ID: 1234567890",
                   "7|Outcome||1000.00|1000.00|03/25/2024 ZELLE PAYMENT TO JOHN SMITH JPM99ABCDEF",
                   "8|Outcome||85.10|2000.00|03/20/2024 CHECK 1042",
               }
            << 4 << QStringList();
        // An empty ledger takes them as a new one does, with the file's
        // balances; as they do not follow the rule, it no longer keeps its
        // balance, and says so.
        QTest::newRow("into an empty kept ledger")
            << false << true
            << QStringList{
                   "2 ✓ Outcome||23.99|3476.01|03/28/2024 AMAZON MKTPLACE PMTS AMZN.COM/BILL WA",
                   "3 ✓ Income|2500.00||3500.00|03/27/2024 PAYROLL ACME CORP PPD ID: 1234567890",
                   "4 ✓ Outcome||1000.00|1000.00|03/25/2024 ZELLE PAYMENT TO JOHN SMITH JPM99ABCDEF",
                   "5 ✓ Outcome||85.10|2000.00|03/20/2024 CHECK 1042",
               }
            << QStringList{
                   "1|Outcome||23.99|3476.01|03/28/2024 AMAZON MKTPLACE PMTS AMZN.COM/BILL WA",
                   "2|Income|2500.00||3500.00|03/27/2024 PAYROLL ACME CORP PPD ID: 1234567890",
                   "3|Outcome||1000.00|1000.00|03/25/2024 ZELLE PAYMENT TO JOHN SMITH JPM99ABCDEF",
                   "4|Outcome||85.10|2000.00|03/20/2024 CHECK 1042",
               }
            << 0
            << QStringList{"The balances of 4 entries do not follow the running balance, so they were stored as the file "
                           "gives them and the ledger does not keep its balance itself; \"ledgerdb balance --keep\" corrects them and "
                           "makes it do so."};
    }
    void aDroppedStatementIsImported()
    {
        QFETCH(bool, entries);
        QFETCH(bool, keep);
        QFETCH(QStringList, preview);
        QFETCH(QStringList, added);
        QFETCH(int, firstRow);
        QFETCH(QStringList, boxes);
        const auto w = window(entries ? sampleEntries() : std::vector<Entry>{}, keep);
        const QStringList before = storedRows(w->file());
        const QString path = writeIn(w->file(), QStringLiteral("chase.csv"), americanBank());

        QStringList shown;
        WhenDialogShows dialog([&](ImportDialog& d) {
            shown = previewRows(d);
            press(d, Qt::Key_Return);
        });
        QVERIFY(drop(*w, {path}));
        QTRY_VERIFY(dialog.shown() && dialogGone());
        QCOMPARE(dialog.title(), QStringLiteral("Import chase.csv"));
        QCOMPARE(shown, preview);
        QCOMPARE(w->boxes().texts(), boxes);

        QCOMPARE(storedRows(w->file()), before + added);
        QCOMPARE(w->shownRows(), before + added);
        QCOMPARE(w->row(), firstRow);
        QCOMPARE(w->form().focusWidget(), &w->grid());
    }

    // Project1 --import FILE opens the dialog over the window: the entries of
    // an overlapping statement that the ledger holds already are shown and
    // left out; one ticked with Space is imported all the same.
    void anOverlappingStatementByImportLeavesOutWhatIsThere()
    {
        const auto w = window(overlapped(), true);
        writeIn(w->file(), QStringLiteral("chase.csv"), americanBank());
        // Named as from a terminal in the ledger's folder, the working directory.
        const CommandLine line = readCommandLine({QStringLiteral("Project1"), QStringLiteral("--import"), QStringLiteral("chase.csv")});
        QCOMPARE(line.importFile, std::optional(QDir(w->file().dir()).filePath(QStringLiteral("chase.csv"))));

        QStringList leftOut;
        QStringList ticked;
        QString summary;
        WhenDialogShows dialog([&](ImportDialog& d) {
            leftOut = previewRows(d);
            press(d, Qt::Key_R, Qt::AltModifier);  // to the preview
            for (int i = 0; i < 3; ++i)
                press(d, Qt::Key_Down);
            press(d, Qt::Key_Space);  // line 5, the check, is wanted once more
            ticked = previewRows(d);
            summary = d.summaryLabel()->text();
            press(d, Qt::Key_Return);
        });
        w->form().importLater({*line.importFile});
        QTRY_VERIFY(dialog.shown() && dialogGone());
        QCOMPARE(leftOut, (QStringList{
                              "2 ✗ Outcome||23.99||03/28/2024 AMAZON MKTPLACE PMTS AMZN.COM/BILL WA",
                              "3 ✓ Income|2500.00||2490.91|03/27/2024 PAYROLL ACME CORP PPD ID: 1234567890",
                              "4 ✓ Outcome||1000.00|1490.91|03/25/2024 ZELLE PAYMENT TO JOHN SMITH JPM99ABCDEF",
                              "5 ✗ Outcome||85.10||03/20/2024 CHECK 1042",
                          }));
        QCOMPARE(ticked.value(3), QStringLiteral("5 ✓ Outcome||85.10|1405.81|03/20/2024 CHECK 1042"));
        QCOMPARE(summary, QStringLiteral("3 entries will be imported. 1 in the ledger already is left out unless ticked."));

        const QStringList added{
            "4|Income|2500.00||2490.91|03/27/2024 PAYROLL ACME CORP PPD ID: 1234567890",
            "5|Outcome||1000.00|1490.91|03/25/2024 ZELLE PAYMENT TO JOHN SMITH JPM99ABCDEF",
            "6|Outcome||85.10|1405.81|03/20/2024 CHECK 1042",
        };
        QCOMPARE(storedRows(w->file()).mid(3), added);
        QCOMPARE(storedRows(w->file()).size(), 6);
        QCOMPARE(w->shownRows().mid(3), added);
        QCOMPARE(w->row(), 3);

        // The same statement again: everything is there, nothing to import.
        bool canImport = true;
        WhenDialogShows again([&](ImportDialog& d) {
            canImport = d.importButton()->isEnabled();
            summary = d.summaryLabel()->text();
            press(d, Qt::Key_Return);  // does nothing
            press(d, Qt::Key_Escape);
        });
        w->form().importLater({*line.importFile});
        QTRY_VERIFY(again.shown() && dialogGone());
        QVERIFY(!canImport);
        QCOMPARE(summary, QStringLiteral("0 entries will be imported. 4 in the ledger already are left out unless ticked."));
        QCOMPARE(storedRows(w->file()).size(), 6);
    }

    // What cannot be imported is said in a box over the window, and the
    // ledger and the grid stay as they were.
    void aFileThatCannotBeImportedIsSaid_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");  // nothing: no such file; "/": a folder
        QTest::addColumn<QString>("message");
        QTest::newRow("no such file") << "gone.csv" << QByteArray() << "There is no file \"%1/gone.csv\" to import.";
        QTest::newRow("a folder") << "statements" << QByteArray("/")
                                  << "\"%1/statements\" is a folder; a CSV file or an Access database can be imported.";
        QTest::newRow("an empty file") << "empty.csv" << QByteArray("") << "\"%1/empty.csv\" is empty: there is nothing to import.";
        QTest::newRow("a picture") << "scan.png" << QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16)
                                   << "\"%1/scan.png\" is neither a CSV file nor an Access database (it is PNG image); the window imports "
                                      "those two kinds.";
        QTest::newRow("a damaged Access database")
            << "old.mdb" << QByteArray("\0\1\0\0Standard Jet DB\0\1\0\0\0", 24)
            << "\"%1/old.mdb\" cannot be read: its list of tables can't be read. The file may be damaged.";
        QTest::newRow("a file of blanks") << "blank.csv" << QByteArray("\r\n  \r\n;;\r\n")
                                          << "\"%1/blank.csv\": it holds no lines to import.";
    }
    void aFileThatCannotBeImportedIsSaid()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, message);
        const auto w = window(sampleEntries(), false);
        const QString path = QDir(w->file().dir()).filePath(name);
        if (bytes == "/")
            QVERIFY(QDir().mkdir(path));
        else if (!bytes.isNull())
            writeFile(path, bytes);
        const QStringList before = w->shownRows();

        WhenDialogShows dialog([](ImportDialog& d) { press(d, Qt::Key_Escape); });
        QVERIFY(drop(*w, {path}));
        QTRY_COMPARE(w->boxes().errors(), QStringList{message.arg(w->file().dir())});
        QVERIFY(!dialog.shown());
        QCOMPARE(w->shownRows(), before);
        QCOMPARE(storedRows(w->file()), before);
    }

    // An import the ledger refuses says why over the dialog, which stays
    // open with its choices; nothing of the file is stored.
    void anImportTheLedgerRefusesStoresNothing()
    {
        const auto w = window(sampleEntries(), false);
        const QString path = writeIn(w->file(), QStringLiteral("chase.csv"), americanBank());
        refuseInserts(w->file());
        const QStringList before = storedRows(w->file());

        bool stayed = false;
        WhenDialogShows dialog([&](ImportDialog& d) {
            press(d, Qt::Key_Return);
            stayed = d.isVisible();
            press(d, Qt::Key_Escape);
        });
        QVERIFY(drop(*w, {path}));
        QTRY_VERIFY(dialog.shown() && dialogGone());
        QVERIFY(stayed);
        QCOMPARE(w->boxes().errors().size(), 1);
        QVERIFY2(w->boxes().errors().front().contains(QLatin1String("no new entries")), qPrintable(w->boxes().errors().front()));
        QCOMPARE(storedRows(w->file()), before);
        QCOMPARE(w->shownRows(), before);
    }

    // The ledger read for the dialog and the entries stored: both go on
    // while the window paints with the busy cursor, as a long store does.
    void theWindowPaintsWhileTheLedgerIsReadAndWritten()
    {
        const auto w = window(sampleEntries(), true);
        const QString path = writeIn(w->file(), QStringLiteral("chase.csv"), americanBank());
        const QStringList before = storedRows(w->file());
        DuringStep storing;
        WhenDialogShows dialog([&](ImportDialog& d) { storing = holdStep(*w, [&] { press(d, Qt::Key_Return); }, {}); });
        const DuringStep reading = holdStep(*w, [&] { w->form().importFile(path); }, {});
        QVERIFY(dialog.shown() && dialogGone());
        for (const DuringStep& seen : {reading, storing}) {
            QVERIFY(seen.held);
            QCOMPARE(seen.cursor, std::optional(Qt::WaitCursor));
            QVERIFY(seen.repainted);
        }
        QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
        QCOMPARE(w->boxes().errors(), QStringList());
        QCOMPARE(storedRows(w->file()).size(), before.size() + 4);
        QCOMPARE(w->shownRows(), storedRows(w->file()));
        QCOMPARE(w->row(), 4);
    }

    // Ctrl+Z takes an import back whole, as one of the window's changes, and
    // Ctrl+Y brings it again; the change stored before it is the next undone.
    void anImportIsUndoneWhole()
    {
        const auto w = window(sampleEntries(), true);
        const QString path = writeIn(w->file(), QStringLiteral("chase.csv"), americanBank());
        const QStringList original = storedRows(w->file());
        play(*w, QStringLiteral("click:1,5 F2 type:! Down"));
        const QStringList before = storedRows(w->file());
        QVERIFY(before != original);
        WhenDialogShows dialog([](ImportDialog& d) { press(d, Qt::Key_Return); });
        w->form().importFile(path);
        QVERIFY(dialog.shown() && dialogGone());
        const QStringList imported = storedRows(w->file());
        QCOMPARE(imported.size(), before.size() + 4);

        play(*w, QStringLiteral("C-Z"));
        QCOMPARE(storedRows(w->file()), before);
        QCOMPARE(w->shownRows(), before);
        play(*w, QStringLiteral("C-Y"));
        QCOMPARE(storedRows(w->file()), imported);
        QCOMPARE(w->shownRows(), imported);
        play(*w, QStringLiteral("C-Z C-Z"));
        QCOMPARE(storedRows(w->file()), original);
        QCOMPARE(w->shownRows(), original);
        QCOMPARE(w->boxes().errors(), QStringList());
    }

    // A row being typed is stored before the import, as leaving it would
    // store it, and the import's rows come after it.
    void aRowBeingTypedIsStoredFirst()
    {
        const auto w = window(sampleEntries(), true);
        const QString path = writeIn(w->file(), QStringLiteral("chase.csv"), americanBank());
        w->click(1, 5);
        w->key(Qt::Key_F2);
        w->key(Qt::Key_End);
        w->type(QStringLiteral(" out"));

        WhenDialogShows dialog([](ImportDialog& d) { press(d, Qt::Key_Return); });
        QVERIFY(drop(*w, {path}));
        QTRY_VERIFY(dialog.shown() && dialogGone());
        const QStringList stored = storedRows(w->file());
        QCOMPARE(stored.size(), 8);
        QCOMPARE(stored.value(1), QStringLiteral("2|Outcome||12.50|87.50|Lunch out"));
        QCOMPARE(w->shownRows(), stored);
    }

    // An old ledger in an Access file: its table and the column of each
    // field chosen with keys, its rows shown as they will be stored, and
    // imported as a CSV file is.
    void anAccessTableIsImported()
    {
        REQUIRE_JET_TESTDATA();
        const auto w = window(sampleEntries(), true);
        const QStringList before = storedRows(w->file());
        QString table;
        QStringList columns;
        QStringList preview;
        QString lineTitle;
        WhenDialogShows dialog([&](ImportDialog& d) {
            auto& panel = static_cast<AccessImportPanel&>(*d.panel());
            table = panel.tableList()->currentText();
            for (int f = 0; f < ledger::kFieldCount; ++f)
                columns << panel.columnList(f)->currentText();
            lineTitle = d.previewModel()->headerData(ImportPreviewModel::Line, Qt::Horizontal, Qt::DisplayRole).toString();
            // Table, ID, then TypeName: its column A; Income: H; ActName: B.
            press(d, Qt::Key_Tab);
            press(d, Qt::Key_Tab);
            press(d, Qt::Key_Down);
            press(d, Qt::Key_Tab);
            for (int i = 0; i < 8; ++i)
                press(d, Qt::Key_Down);
            press(d, Qt::Key_Tab);
            press(d, Qt::Key_Tab);
            press(d, Qt::Key_Tab);
            press(d, Qt::Key_Down);
            press(d, Qt::Key_Down);
            preview = previewRows(d);
            press(d, Qt::Key_Return);
        });
        QVERIFY(drop(*w, {jetFile("testV1997.mdb")}));
        QTRY_VERIFY(dialog.shown() && dialogGone());
        QCOMPARE(table, QStringLiteral("Table1"));
        QCOMPARE(columns, QStringList(6, QStringLiteral("(none)")));  // no column named as a field
        QCOMPARE(lineTitle, QStringLiteral("Row"));
        QCOMPARE(preview, (QStringList{"1 ✓ a|0.00||100.24|b", "2 ✓ abcdefg|3.50||103.74|hijklmnop"}));
        QCOMPARE(w->boxes().texts(), QStringList());
        const QStringList added{"5|a|0.00||100.24|b", "6|abcdefg|3.50||103.74|hijklmnop"};
        QCOMPARE(storedRows(w->file()), before + added);
        QCOMPARE(w->shownRows(), before + added);
        QCOMPARE(w->row(), 4);

        // A column that cannot give its field is said, and nothing imported.
        QString problem;
        QString refused;
        bool canImport = true;
        bool refusedCanImport = true;
        WhenDialogShows again([&](ImportDialog& d) {
            press(d, Qt::Key_Tab);
            press(d, Qt::Key_Down);  // ID from the text column A
            problem = d.problemLabel()->text();
            canImport = d.importButton()->isEnabled();
            // A value the ledger refuses is said with its row.
            press(d, Qt::Key_Up);
            press(d, Qt::Key_Tab);
            press(d, Qt::Key_Tab);
            for (int i = 0; i < 6; ++i)
                press(d, Qt::Key_Down);  // Income from the Double column F
            refused = d.problemLabel()->text();
            refusedCanImport = d.importButton()->isEnabled();
            press(d, Qt::Key_Escape);
        });
        QVERIFY(drop(*w, {jetFile("testV1997.mdb")}));
        QTRY_VERIFY(again.shown() && dialogGone());
        QVERIFY2(problem.startsWith(QLatin1String("Type mismatch for field 'ID'")), qPrintable(problem));
        QVERIFY(!canImport);
        QCOMPARE(refused, QStringLiteral("Row 2: Income: 444.555 has more than 2 decimal places."));
        QVERIFY(!refusedCanImport);
        QCOMPARE(storedRows(w->file()), before + added);
    }

    // A window whose ledger could not be opened imports nothing, and says so.
    void aWindowWithoutItsLedgerImportsNothing()
    {
        LedgerWindow w({}, /*createFile=*/false, false, {}, backend());
        const QString path = writeIn(w.file(), QStringLiteral("chase.csv"), americanBank());
        w.boxes().clear();
        WhenDialogShows dialog([](ImportDialog& d) { press(d, Qt::Key_Escape); });
        QVERIFY(drop(w, {path}));
        QTRY_COMPARE(w.boxes().errors(), QStringList{"The ledger is not open, so nothing can be imported into it."});
        QVERIFY(!dialog.shown());
    }

    // What is dragged over the window and is no local file is not taken.
    void onlyLocalFilesAreTaken()
    {
        const auto w = window(sampleEntries(), false);
        QMimeData text;
        text.setText(QStringLiteral("1,Income,10.00,,10.00,Gift"));
        QDragEnterEvent enter(w->grid().mapTo(&w->form(), w->grid().rect().center()), Qt::CopyAction, &text, Qt::LeftButton,
                              Qt::NoModifier);
        QApplication::sendEvent(w->form().windowHandle(), &enter);
        QVERIFY(!enter.isAccepted());
        QVERIFY(!drop(*w, {}));  // a remote file
    }
};

QTEST_MAIN(TestWindowImport)
#include "tst_windowimport.moc"
