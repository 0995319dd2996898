/*
 * Runs the application's form over a ledger made for one test and feeds it input as a user would.
 * The constructor needs its order: the ledger and its folder, then `prepare`, then the box
 * recorder, then the form. Input methods first win back the window's activation where focus
 * matters, then send events to the focused widget or the grid's viewport. A column number means
 * the place shown on screen, which is turned into the header's logical index before the model is
 * asked.
 */
#include "support/LedgerWindow.h"

#include "platform/data/DataSet.h"
#include "platform/datagrid/DataGrid.h"

#include <QApplication>
#include <QHeaderView>
#include <QTest>

LedgerWindow::LedgerWindow(const std::vector<Entry>& entries, bool createFile, bool realBoxes,
                           const std::function<void(TestLedger&)>& prepare, Backend backend)
    : file_(entries, createFile, backend)
{
    if (prepare)
        prepare(file_);
    // With realBoxes set, boxes_ stays null, so boxes() must not be called then.
    if (!realBoxes)
        boxes_ = std::make_unique<BoxRecorder>();
    form_ = backend == Backend::File ? std::make_unique<TForm1>() : std::make_unique<TForm1>(file_.location());
    Form1 = form_.get();
    form_->show();
    form_->activateWindow();
    if (!QTest::qWaitForWindowActive(form_.get()))
        qWarning("window did not become active");
}

LedgerWindow::~LedgerWindow()
{
    // The form goes first, while the recorder and the ledger's folder still exist for whatever its
    // closing does; the members left are then destroyed in reverse order, the ledger last.
    form_.reset();
    Form1 = nullptr;
}

DataGrid& LedgerWindow::grid()
{
    return *form_->DBGridEh1;
}

// The offscreen platform has no window manager to hand the activation back to
// the window when a box or dialog closes; this stands in for it.
static void reactivate(QWidget* window)
{
    // An open modal box takes the input itself, so the window beneath it is left alone.
    if (window->isActiveWindow() || QApplication::activeModalWidget())
        return;
    window->activateWindow();
    if (!QTest::qWaitForWindowActive(window))
        qWarning("window did not become active again");
}

void LedgerWindow::key(Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    reactivate(form_.get());
    QWidget* target = QApplication::focusWidget();
    if (!target)
        target = &grid();
    QTest::keyClick(target, key, modifiers);
}

void LedgerWindow::type(const QString& text)
{
    for (QChar c : text) {
        // Activation and focus are looked up anew for each character: the first may open a cell
        // editor, and the next must then go there.
        reactivate(form_.get());
        QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : &grid();
        QTest::sendKeyEvent(QTest::KeyAction::Click, target, Qt::Key_unknown, c, Qt::NoModifier);
    }
}

QPoint LedgerWindow::cellCentre(int row, int column)
{
    reactivate(form_.get());
    DataGrid& g = grid();
    // After dragColumn(0, 2) the logical order shown is 1, 2, 0, so column 0 here means logical
    // column 1.
    const int logical = g.horizontalHeader()->logicalIndex(column);
    // Scrolling comes before visualRect(), whose result depends on the scroll position.
    g.scrollTo(g.model()->index(row, logical));
    return g.visualRect(g.model()->index(row, logical)).center();
}

void LedgerWindow::click(int row, int column)
{
    const QPoint at = cellCentre(row, column);
    QTest::mouseClick(grid().viewport(), Qt::LeftButton, Qt::NoModifier, at);
}

// As Qt hands a double click to a widget: a press and a release, then the
// second press as the double click itself, and its release.
void LedgerWindow::doubleClick(int row, int column)
{
    // The point is worked out once, so all four events hit the same spot even if the first click
    // changes the grid.
    const QPoint at = cellCentre(row, column);
    QWidget* viewport = grid().viewport();
    QTest::mousePress(viewport, Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseRelease(viewport, Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseDClick(viewport, Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseRelease(viewport, Qt::LeftButton, Qt::NoModifier, at);
}

void LedgerWindow::dragColumn(int from, int to)
{
    QHeaderView* h = grid().horizontalHeader();
    // What a drag by the title does, without the mouse's timing.
    h->moveSection(from, to);
}

void LedgerWindow::widenColumn(int column, int pixels)
{
    QHeaderView* h = grid().horizontalHeader();
    const int logical = h->logicalIndex(column);
    // The section's last pixel, where the header takes a press as the start of a resize: a section
    // at 40 that is 60 wide gives 99.
    const int edge = h->sectionViewportPosition(logical) + h->sectionSize(logical) - 1;
    const int y = h->height() / 2;
    QTest::mousePress(h->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(edge, y));
    // The move names the left button as held though no button changed, which is how the header
    // tells a drag from hovering.
    QMouseEvent move(QEvent::MouseMove, QPointF(edge + pixels, y), h->viewport()->mapToGlobal(QPointF(edge + pixels, y)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(h->viewport(), &move);
    QTest::mouseRelease(h->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(edge + pixels, y));
}

void LedgerWindow::clickTitleEdge(int column)
{
    widenColumn(column, 0);
}

int LedgerWindow::row() const
{
    return form_->ADOTable1->currentRow();
}

int LedgerWindow::column() const
{
    return form_->DBGridEh1->selectedIndex();
}

QString LedgerWindow::cell(int row, int column)
{
    const int logical = grid().horizontalHeader()->logicalIndex(column);
    return grid().model()->index(row, logical).data().toString();
}

QStringList LedgerWindow::shownRows()
{
    QStringList rows;
    for (int row = 0; row < grid().model()->rowCount(); ++row) {
        QStringList cells;
        // Fields come in the order shown, so a moved column also moves within the joined text.
        for (int column = 0; column < 6; ++column)
            cells << cell(row, column);
        rows << cells.join(u'|');
    }
    return rows;
}

bool LedgerWindow::incomeMode()
{
    DataGrid& g = grid();
    const bool income = !g.isColumnReadOnly(g.columnByFieldName(QStringLiteral("Income")));
    const bool outcome = !g.isColumnReadOnly(g.columnByFieldName(QStringLiteral("Outcome")));
    // Just one of the two columns may be editable; otherwise the test is marked as failed.
    if (income == outcome)
        QTest::qFail("both amount columns in the same state", __FILE__, __LINE__);
    return income;
}
