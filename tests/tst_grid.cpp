/*
 * Drives the ledger window's grid with scripted keys, clicks and drags, and checks the cursor, the
 * column notifications, the editors, the message boxes and the stored rows. An edit passes through
 * three places: the cell editor, then the current row of the table, then the ledger file when the
 * row is left, and the tests look at these in turn. A test makes its own window, places the cursor
 * in code and plays a script. Notes recorded while placing the cursor must be cleared before the
 * script runs.
 */
#include "platform/data/DataError.h"
#include "platform/data/DataSet.h"
#include "platform/data/Field.h"
#include "platform/datagrid/DataGrid.h"
#include "platform/datagrid/SearchDialog.h"
#include "support/CursorMoves.h"
#include "support/KeyScript.h"
#include "support/LedgerWindow.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Replaces the window's column rules with a record of the notifications:
// "x1" for column-exit raised in column 1, "e3" for column-enter in column 3.
void record(LedgerWindow& w, QStringList& notes)
{
    // The index is read inside the handler: on exit it is still the old column, on entry already
    // the new one.
    w.grid().setOnColumnExit([&notes](DataGrid& g) { notes << QStringLiteral("x%1").arg(g.selectedIndex()); });
    w.grid().setOnColumnEnter([&notes](DataGrid& g) { notes << QStringLiteral("e%1").arg(g.selectedIndex()); });
}

// Switches the window's column rules off: no notice, and no move on from a
// read-only column.
void withoutColumnRules(LedgerWindow& w)
{
    w.grid().setOnColumnExit(nullptr);
    w.grid().setOnColumnEnter(nullptr);
}

void placeCursor(LedgerWindow& w, int row, int column)
{
    // Moves the table first and the column second, both in code. A column change raises the
    // notifications as a key would, which is why callers clear their record afterwards.
    w.form().ADOTable1->moveTo(row);
    w.grid().setSelectedIndex(column);
}

// Runs `act` on the search dialog while it is open, then closes it.
void withSearchDialog(LedgerWindow& w, const std::function<void(SearchDialog&)>& act)
{
    // Tells whether the callback got to the end; without it a dialog that did not open would pass
    // unnoticed.
    bool ran = false;
    // Queued before the key is sent, because the dialog is modal: w.key does not return until it
    // closes, and the timer fires in the dialog's own event loop.
    QTimer::singleShot(0, [&] {
        auto* d = qobject_cast<SearchDialog*>(QApplication::activeModalWidget());
        QVERIFY(d && d->isVisible());
        act(*d);
        ran = true;
        d->reject();
    });
    w.key(Qt::Key_F, Qt::ControlModifier);
    QVERIFY(ran);
    // The offscreen platform has no window manager to give the window back its activation.
    w.form().activateWindow();
    // Activation arrives as an event, so it is awaited; later key presses need the active window.
    QTRY_VERIFY(w.form().isActiveWindow());
}

}  // namespace

class TestGrid : public QObject {
    Q_OBJECT
private slots:
    void columnsAsDesigned()
    {
        LedgerWindow w;
        DataGrid& g = w.grid();
        QCOMPARE(g.fieldCount(), 6);
        const QStringList titles{"ID", "TypeName", "Income", "Outcome", "Balance", "ActName"};
        for (int i = 0; i < 6; ++i) {
            QCOMPARE(g.column(i)->title(), titles[i]);
            QCOMPARE(g.model()->headerData(i, Qt::Horizontal).toString(), titles[i]);
            QCOMPARE(g.column(i)->field()->fieldName(), titles[i]);
        }
        QCOMPARE(g.columnWidth(1), 60);
        QCOMPARE(g.column(1)->pickList(), QStringList({"Income", "Outcome"}));
        // ID is read-only through its field, since its column has no setting of its own (checked
        // below); Income and Balance through the column's.
        const QList<bool> readOnly{true, false, true, false, true, false};
        // Right after layout the tab stops are exactly the columns that can be edited.
        const QList<bool> tabStop{false, true, false, true, false, true};
        for (int i = 0; i < 6; ++i) {
            QCOMPARE(g.isColumnReadOnly(*g.column(i)), readOnly[i]);
            QCOMPARE(g.columns().isTabStop(i), tabStop[i]);
        }
        QVERIFY(!g.column(0)->ownReadOnly().has_value());
        QCOMPARE(g.column(2)->ownReadOnly(), std::optional<bool>(true));
        QCOMPARE(g.column(4)->ownReadOnly(), std::optional<bool>(true));
        QVERIFY(g.verticalHeader()->isVisible());
        QVERIFY(g.horizontalHeader()->isVisible());
        // The row header marks the current row, which is the first one after opening.
        QCOMPARE(g.model()->headerData(0, Qt::Vertical).toString(), QStringLiteral("\u25B6"));
    }

    void effectiveReadOnly_data()
    {
        QTest::addColumn<int>("own");  // -1 not set, 0 off, 1 on
        QTest::addColumn<bool>("gridReadOnly");
        QTest::addColumn<bool>("fieldReadOnly");
        QTest::addColumn<bool>("effective");
        for (int own : {-1, 0, 1}) {
            for (bool grid : {false, true}) {
                for (bool field : {false, true}) {
                    // The column's own setting, once made, beats the other two: with own 0 the
                    // column stays editable even if grid and field are both read-only. Unset,
                    // either of them is enough to lock it.
                    const bool effective = own >= 0 ? own == 1 : (grid || field);
                    QTest::addRow("own %d grid %d field %d", own, grid, field) << own << grid << field << effective;
                }
            }
        }
    }
    void effectiveReadOnly()
    {
        QFETCH(int, own);
        QFETCH(bool, gridReadOnly);
        QFETCH(bool, fieldReadOnly);
        QFETCH(bool, effective);
        LedgerWindow w;
        GridColumn& c = *w.grid().column(5);
        // For -1 nothing is set, since an explicit false is not the same as no setting.
        if (own >= 0)
            c.setReadOnly(own == 1);
        w.grid().setReadOnly(gridReadOnly);
        c.field()->setReadOnly(fieldReadOnly);
        QCOMPARE(w.grid().isColumnReadOnly(c), effective);
    }

    void keys_data()
    {
        // In column order: number of entries, start row and column, script, end row and column,
        // expected notes, row count and table state.
        addCursorMoveColumns();
        addCursorMoveRows();
        // What takes more than the cursor: the cell editor, a screen's height, the mouse.
        QTest::newRow("Left in an open editor") << 4 << 0 << 5 << "F2 Left Home End Right" << 0 << 5 << "" << 4 << "Browse";
        // A changed text puts the table into Edit at once, before the value is written to the row;
        // opening the editor with F2 alone leaves it in Browse.
        QTest::newRow("typing opens the editor in edit state") << 4 << 1 << 5 << "type:x" << 1 << 5 << "" << 4 << "Edit";
        QTest::newRow("typing into read-only does nothing") << 4 << 1 << 4 << "type:7" << 1 << 4 << "" << 4 << "Browse";
        // -1 stands for a row that depends on the screen's height; the test then asks only for one
        // past row 5.
        QTest::newRow("PgDn") << 60 << 0 << 3 << "PgDn" << -1 << 3 << "" << 60 << "Browse";
        QTest::newRow("PgDn PgUp") << 60 << 0 << 3 << "PgDn PgUp" << 0 << 3 << "" << 60 << "Browse";
        // A jump over several columns gives one exit and one entry; the columns between stay
        // silent.
        QTest::newRow("click another row and column") << 4 << 0 << 0 << "click:2,3" << 2 << 3 << "x0 e3" << 4 << "Browse";
        QTest::newRow("click same column other row") << 4 << 0 << 3 << "click:2,3" << 2 << 3 << "" << 4 << "Browse";
        QTest::newRow("click the current cell") << 4 << 0 << 3 << "click:0,3" << 0 << 3 << "" << 4 << "Browse";
    }
    void keys()
    {
        const CursorMove m = fetchCursorMove();
        LedgerWindow w(m.entries());
        QStringList recorded;
        record(w, recorded);
        placeCursor(w, m.startRow, m.startColumn);
        recorded.clear();
        play(w, m.script);
        if (m.endRow < 0)
            QVERIFY(w.row() > 5);  // a screenful down
        else
            QCOMPARE(w.row(), m.endRow);
        QCOMPARE(w.column(), m.endColumn);
        QCOMPARE(recorded.join(u' '), m.notes);
        QCOMPARE(w.form().ADOTable1->rowCount(), m.rowCount);
        QCOMPARE(stateName(w.form().ADOTable1->state()), m.state);
        QVERIFY(w.boxes().errors().isEmpty());
        QCOMPARE(w.grid().currentIndex().row(), std::max(w.row(), 0));
    }

    // A double click is two clicks: the first makes the cell current, the
    // second opens its editor.
    void clickOnTheCurrentCellOpensTheEditor_data()
    {
        QTest::addColumn<int>("startRow");
        QTest::addColumn<QString>("script");
        QTest::newRow("a click") << 1 << "click:1,5";
        QTest::newRow("a double click on another row") << 0 << "dclick:1,5";
    }
    void clickOnTheCurrentCellOpensTheEditor()
    {
        QFETCH(int, startRow);
        QFETCH(QString, script);
        LedgerWindow w;
        placeCursor(w, startRow, 5);
        QVERIFY(!w.grid().isEditing());
        play(w, script);
        QCOMPARE(w.row(), 1);
        QVERIFY(w.grid().isEditing());
        QCOMPARE(qobject_cast<QLineEdit*>(w.grid().cellEditor())->text(), QStringLiteral("Lunch"));
    }

    void editedRowIsStoredWhenTheRowChanges()
    {
        LedgerWindow w;
        withoutColumnRules(w);
        placeCursor(w, 1, 5);
        // Shift+Tab writes the editor's text into the row but stays in it, so the table shows
        // Dinner while the file still has Lunch.
        play(w, QStringLiteral("type:Dinner S-Tab"));
        QCOMPARE(w.file().rows()[1].name, QStringLiteral("Lunch"));  // same row: not yet
        QCOMPARE(w.cell(1, 5), QStringLiteral("Dinner"));
        play(w, QStringLiteral("Down"));
        QCOMPARE(w.file().rows()[1].name, QStringLiteral("Dinner"));
    }

    void newEntryTypedIntoTheLastRow()
    {
        LedgerWindow w;
        withoutColumnRules(w);
        placeCursor(w, 3, 5);
        // From the last cell Tab starts row 4 at TypeName, then the stops are Outcome and ActName,
        // skipping the read-only columns. The final Tab stores the entry and opens row 5, which
        // the counts show: six in the table, five in the file.
        play(w, QStringLiteral("Tab type:Outcome Tab type:42.5 Tab type:Tea Tab"));
        QCOMPARE(w.form().ADOTable1->rowCount(), 6);  // stored, and a new row after it
        const auto rows = w.file().rows();
        QCOMPARE(rows.size(), std::size_t(5));
        QCOMPARE(describe(rows[4]), describe(Entry{5, QStringLiteral("Outcome"), {}, QStringLiteral("42.5"), {}, QStringLiteral("Tea")}));
        QCOMPARE(w.cell(4, 0), QStringLiteral("5"));
        QCOMPARE(w.row(), 5);
        QCOMPARE(w.column(), 1);
    }

    void escapeWorksInTwoStages()
    {
        LedgerWindow w;
        placeCursor(w, 0, 5);
        play(w, QStringLiteral("type:abc"));
        QCOMPARE(CellDelegate_text(w), QStringLiteral("abc"));
        // The first stage only closes the editor: the text had not reached the row, so Salary is
        // back.
        play(w, QStringLiteral("Esc"));
        QVERIFY(!w.grid().isEditing());
        QCOMPARE(w.cell(0, 5), QStringLiteral("Salary"));
        // A value already written into the row goes with the second stage.
        play(w, QStringLiteral("type:Wages S-Tab"));
        QCOMPARE(w.cell(0, 5), QStringLiteral("Wages"));
        play(w, QStringLiteral("Tab Esc"));
        QCOMPARE(w.form().ADOTable1->state(), DataSet::State::Browse);
        QCOMPARE(w.cell(0, 5), QStringLiteral("Salary"));
        // A new row disappears.
        play(w, QStringLiteral("C-End Down"));
        QCOMPARE(w.form().ADOTable1->rowCount(), 5);
        play(w, QStringLiteral("Esc"));
        QCOMPARE(w.form().ADOTable1->rowCount(), 4);
        QCOMPARE(w.file().rows().size(), std::size_t(4));
    }

    // Though it stands among the slots, Qt Test does not run it as a test, because it takes a
    // parameter and returns a value. It yields an empty string when no line edit is open.
    static QString CellDelegate_text(LedgerWindow& w)
    {
        auto* line = qobject_cast<QLineEdit*>(w.grid().cellEditor());
        return line ? line->text() : QString();
    }

    void deleteAsksFirst_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<int>("rowsLeft");
        QTest::newRow("OK") << int(dialogs::Answer::Ok) << 3;
        QTest::newRow("Cancel") << int(dialogs::Answer::Cancel) << 4;
    }
    void deleteAsksFirst()
    {
        QFETCH(int, answer);
        QFETCH(int, rowsLeft);
        LedgerWindow w;
        placeCursor(w, 1, 3);
        w.boxes().clear();
        // The answer is laid ready beforehand, because the box is answered while the key is still
        // being handled.
        w.boxes().answers = {dialogs::Answer(answer)};
        play(w, QStringLiteral("C-Del"));
        QCOMPARE(w.boxes().boxes.size(), std::size_t(1));
        const dialogs::Box& box = w.boxes().boxes[0];
        QCOMPARE(box.title, QStringLiteral("Confirm"));
        QCOMPARE(box.text, QStringLiteral("Delete record?"));
        QCOMPARE(box.icon, dialogs::Icon::Question);
        QCOMPARE(box.buttons, dialogs::Buttons::OkCancel);
        QCOMPARE(box.defaultAnswer, dialogs::Answer::Ok);
        QCOMPARE(w.form().ADOTable1->rowCount(), rowsLeft);
        QCOMPARE(int(w.file().rows().size()), rowsLeft);
        // After deletion the next entry moves up, so row 1 reads Bus; after Cancel it is still
        // Lunch.
        QCOMPARE(w.cell(1, 5), rowsLeft == 3 ? QStringLiteral("Bus") : QStringLiteral("Lunch"));
    }

    void deletingANewRowOnlyDropsIt()
    {
        LedgerWindow w;
        // Down on the last entry appends a row that exists in the table alone, so dropping it
        // leaves both counts at four.
        play(w, QStringLiteral("C-End Down C-Del"));
        QCOMPARE(w.form().ADOTable1->rowCount(), 4);
        QCOMPARE(w.file().rows().size(), std::size_t(4));
    }

    void copyFromTheRowAbove()
    {
        LedgerWindow w;
        withoutColumnRules(w);
        placeCursor(w, 2, 5);
        // Copies the value of the same column from the row above, which puts the row into Edit; it
        // reaches the file when Down leaves the row.
        play(w, QStringLiteral("C-Quote"));
        QCOMPARE(w.cell(2, 5), QStringLiteral("Lunch"));
        QCOMPARE(w.form().ADOTable1->state(), DataSet::State::Edit);
        play(w, QStringLiteral("Down"));
        QCOMPARE(w.file().rows()[2].name, QStringLiteral("Lunch"));

        // Not in a read-only column, not in the top row shown.
        placeCursor(w, 2, 4);
        play(w, QStringLiteral("C-Quote"));
        QCOMPARE(w.form().ADOTable1->state(), DataSet::State::Browse);
        placeCursor(w, 0, 5);
        play(w, QStringLiteral("C-Quote"));
        QCOMPARE(w.form().ADOTable1->state(), DataSet::State::Browse);
    }

    void copyFromAboveNotFromTheTopRowShown()
    {
        // Eighty entries are enough to scroll, so that the first row shown has a record above it.
        LedgerWindow w(manyEntries(80));
        placeCursor(w, 0, 5);
        play(w, QStringLiteral("PgDn PgDn"));
        const int top = w.grid().rowAt(0);
        QVERIFY(top > 0);
        w.form().ADOTable1->moveTo(top);
        play(w, QStringLiteral("C-Quote"));
        QCOMPARE(w.form().ADOTable1->state(), DataSet::State::Browse);
    }

    void pickList()
    {
        LedgerWindow w;
        withoutColumnRules(w);
        placeCursor(w, 1, 1);
        play(w, QStringLiteral("F2"));
        // A column with a pick list is edited through a combo box in place of a line edit.
        auto* combo = qobject_cast<QComboBox*>(w.grid().cellEditor());
        QVERIFY(combo);
        QCOMPARE(combo->count(), 2);
        QCOMPARE(combo->itemText(0), QStringLiteral("Income"));
        QCOMPARE(combo->itemText(1), QStringLiteral("Outcome"));
        QCOMPARE(combo->currentText(), QStringLiteral("Outcome"));
        // The whole word shows, though the column is narrower.
        QLineEdit* text = combo->lineEdit();
        const QString word = QStringLiteral("Outcome");
        QVERIFY2(text->width() > text->fontMetrics().horizontalAdvance(word) + 2,
                 qPrintable(QStringLiteral("%1 px for %2 px").arg(text->width()).arg(text->fontMetrics().horizontalAdvance(word))));
        // The designed width is 60 pixels; the editor may reach over the next column to keep the
        // word readable.
        QVERIFY(w.grid().columnWidth(1) < combo->width());

        play(w, QStringLiteral("A-Down"));
        QTRY_VERIFY(combo->view()->isVisible());
        play(w, QStringLiteral("A-Up"));
        QTRY_VERIFY(!combo->view()->isVisible());

        // Esc while dropped down only closes the list.
        play(w, QStringLiteral("A-Down"));
        QTRY_VERIFY(combo->view()->isVisible());
        // While the list is down, the keys go to its view and not to the grid, so the test sends
        // them there.
        QTest::keyClick(combo->view(), Qt::Key_Escape);
        QTRY_VERIFY(!combo->view()->isVisible());
        QVERIFY(w.grid().isEditing());
        QCOMPARE(w.column(), 1);

        // Enter takes the highlighted entry and stays; the next Enter moves on.
        play(w, QStringLiteral("A-Down"));
        QTRY_VERIFY(combo->view()->isVisible());
        combo->view()->setCurrentIndex(combo->model()->index(0, 0));
        QTest::keyClick(combo->view(), Qt::Key_Return);
        QTRY_VERIFY(!combo->view()->isVisible());
        QCOMPARE(w.column(), 1);
        QCOMPARE(combo->currentText(), QStringLiteral("Income"));
        // Enter moves to the next tab stop, which writes the choice into the row and skips Income
        // at column 2.
        play(w, QStringLiteral("Enter"));
        QCOMPARE(w.column(), 3);
        QCOMPARE(w.cell(1, 1), QStringLiteral("Income"));
    }

    void tabStopsKeepUntilTheColumnsAreLaidOutAgain_data()
    {
        QTest::addColumn<QString>("relayout");
        QTest::addColumn<int>("target");
        QTest::addColumn<QString>("title");
        // Income can now be edited and Outcome cannot, yet Tab still goes to Outcome: the stops
        // were fixed at the last layout. Widening or moving a column works them out anew and Tab
        // then lands on Income.
        QTest::newRow("nothing") << "" << 3 << "Outcome";
        QTest::newRow("widen a column") << "widen" << 2 << "Income";
        QTest::newRow("drag a column") << "drag" << 2 << "Income";
    }
    void tabStopsKeepUntilTheColumnsAreLaidOutAgain()
    {
        QFETCH(QString, relayout);
        QFETCH(int, target);
        QFETCH(QString, title);
        LedgerWindow w;
        withoutColumnRules(w);
        w.grid().columnByFieldName(QStringLiteral("Income")).setReadOnly(false);
        w.grid().columnByFieldName(QStringLiteral("Outcome")).setReadOnly(true);
        if (relayout == QLatin1String("widen")) {
            const int before = w.grid().columnWidth(5);
            w.widenColumn(5, 30);
            QCOMPARE(w.grid().columnWidth(5), before + 30);
        } else if (relayout == QLatin1String("drag")) {
            w.dragColumn(4, 5);  // Balance to the last place
            QCOMPARE(w.grid().column(5)->title(), QStringLiteral("Balance"));
        }
        placeCursor(w, 0, 1);
        play(w, QStringLiteral("Tab"));
        QCOMPARE(w.column(), target);
        QCOMPARE(w.grid().column(target)->title(), title);
    }

    void columnIndexFollowsTheOrderShown()
    {
        LedgerWindow w;
        QStringList recorded;
        record(w, recorded);
        w.dragColumn(5, 0);  // ActName first
        QCOMPARE(w.grid().column(0)->title(), QStringLiteral("ActName"));
        placeCursor(w, 0, 1);
        recorded.clear();
        play(w, QStringLiteral("Left"));
        // Column numbers count places on screen, so Left from place 1 enters place 0, now ActName.
        QCOMPARE(recorded.join(u' '), QStringLiteral("x1 e0"));
        QCOMPARE(w.grid().selectedField()->fieldName(), QStringLiteral("ActName"));
        // Looking up by field name ignores case and the order on screen.
        QCOMPARE(w.grid().columnByFieldName(QStringLiteral("id")).title(), QStringLiteral("ID"));
    }

    void notificationsNestWhenAHandlerMoves()
    {
        LedgerWindow w;
        QStringList recorded;
        w.grid().setOnColumnExit([&](DataGrid& g) { recorded << QStringLiteral("x%1").arg(g.selectedIndex()); });
        w.grid().setOnColumnEnter([&](DataGrid& g) {
            recorded << QStringLiteral("e%1").arg(g.selectedIndex());
            // Moving on from inside the entry notice raises a second exit and entry before the
            // first handler has finished.
            if (g.selectedIndex() == 2)
                g.setSelectedIndex(3);
            recorded << QStringLiteral("/e");
            g.setSelectedIndex(g.selectedIndex());  // already current: nothing
        });
        placeCursor(w, 0, 1);
        recorded.clear();
        play(w, QStringLiteral("Right"));
        // Right raises x1 and e2; the handler's move raises x2 and e3, whose end comes first, then
        // the end of the outer one.
        QCOMPARE(recorded.join(u' '), QStringLiteral("x1 e2 x2 e3 /e /e"));
        QCOMPARE(w.column(), 3);
    }

    void editorTextIsInTheRowBeforeColumnExit()
    {
        LedgerWindow w;
        QString seen;
        // Reads the field and not the editor, so it sees Pay only if the text was written before
        // the notice.
        w.grid().setOnColumnExit([&](DataGrid& g) { seen = g.selectedField()->asString(); });
        placeCursor(w, 0, 5);
        play(w, QStringLiteral("type:Pay S-Tab"));
        QCOMPARE(seen, QStringLiteral("Pay"));
        // Past the last tab stop the row changes first: the exit sees the next row.
        play(w, QStringLiteral("Tab Tab"));
        QCOMPARE(seen, QStringLiteral("Lunch"));
        QCOMPARE(w.file().rows()[0].name, QStringLiteral("Pay"));
    }

    void anErrorInColumnExitStopsTheMove()
    {
        LedgerWindow w;
        QStringList recorded;
        record(w, recorded);
        placeCursor(w, 0, 1);
        // Set after the cursor is placed, since a throwing exit handler would block that move too.
        w.grid().setOnColumnExit([&](DataGrid& g) {
            recorded << QStringLiteral("x%1").arg(g.selectedIndex());
            throw DataError(QStringLiteral("Not now"));
        });
        w.boxes().clear();
        recorded.clear();
        // Each step tries to leave column 1 in a different way: one exit notice, one box and no
        // move apiece. The click aims at column 3 of the same row.
        for (const char* step : {"Tab", "Right", "click:0,3", "Home"}) {
            play(w, QLatin1String(step));
            QCOMPARE(w.column(), 1);
        }
        QCOMPARE(recorded.join(u' '), QStringLiteral("x1 x1 x1 x1"));
        QCOMPARE(w.boxes().errors(), QStringList(4, QStringLiteral("Not now.")));
    }

    void aRowThatCannotBeStoredKeepsTheCursor()
    {
        LedgerWindow w;
        placeCursor(w, 0, 5);
        // The trigger makes SQLite refuse the update, which is how a storing error arises without
        // touching the program.
        w.file().exec(QStringLiteral("CREATE TRIGGER refuse BEFORE UPDATE ON AList BEGIN SELECT RAISE(ABORT, 'refused'); END"));
        w.boxes().clear();
        play(w, QStringLiteral("type:Wages Down"));
        QCOMPARE(w.row(), 0);
        QCOMPARE(w.boxes().errors().size(), 1);
        QVERIFY(w.boxes().errors()[0].contains(QLatin1String("refused")));
        // The typed value stays in the unstored row, so nothing the user wrote is lost.
        QCOMPARE(w.cell(0, 5), QStringLiteral("Wages"));
        // Leaving by mouse has to store the row as well, so it fails and reports a second time.
        play(w, QStringLiteral("click:2,5"));
        QCOMPARE(w.row(), 0);
        QCOMPARE(w.boxes().errors().size(), 2);
    }

    void aValueThatDoesNotFitKeepsTheEditorOpen()
    {
        LedgerWindow w;
        placeCursor(w, 1, 3);
        w.boxes().clear();
        // The text fails to parse when Tab tries to write it, so neither the column changes nor
        // the editor closes.
        play(w, QStringLiteral("type:1.234 Tab"));
        QCOMPARE(w.column(), 3);
        QVERIFY(w.grid().isEditing());
        QCOMPARE(w.boxes().errors(), QStringList{QStringLiteral("Outcome: 1.234 has more than 2 decimal places.")});
        play(w, QStringLiteral("Down"));
        QCOMPARE(w.row(), 1);
        QCOMPARE(w.file().rows()[1].outcome, QStringLiteral("12.5"));
    }

    void anUneditedNewRowGoesWhenTheFocusLeaves()
    {
        LedgerWindow w;
        auto* other = new QLineEdit(&w.form());
        w.form().layout()->addWidget(other);
        // The form is already visible, and a child added to a visible parent stays hidden until
        // shown.
        other->show();
        play(w, QStringLiteral("C-End Down"));
        QCOMPARE(w.form().ADOTable1->rowCount(), 5);
        other->setFocus(Qt::TabFocusReason);
        QCOMPARE(w.form().ADOTable1->rowCount(), 4);
        // A box taking the focus does not count.
        w.grid().setFocus();
        play(w, QStringLiteral("Down"));
        QCOMPARE(w.form().ADOTable1->rowCount(), 5);
        // A window of its own with the form as parent, like a message box; the new row must
        // survive it.
        QWidget box(&w.form(), Qt::Window);
        box.show();
        box.activateWindow();
        QTest::qWait(10);
        QCOMPARE(w.form().ADOTable1->rowCount(), 5);
    }

    void anEmptyLedgerTakesItsFirstEntry()
    {
        LedgerWindow w(std::vector<Entry>{});
        withoutColumnRules(w);
        QCOMPARE(w.grid().model()->rowCount(), 1);
        QCOMPARE(w.form().ADOTable1->rowCount(), 0);
        // The grid's single line has no record behind it yet. The first Tab goes to TypeName, the
        // two together pass Outcome by, and the last one stores the entry.
        play(w, QStringLiteral("Tab type:Income Tab Tab type:Start Tab"));
        const auto rows = w.file().rows();
        QCOMPARE(rows.size(), std::size_t(1));
        QCOMPARE(rows[0].name, QStringLiteral("Start"));
        QCOMPARE(rows[0].type, QStringLiteral("Income"));
    }

    void searchDialogTexts()
    {
        LedgerWindow w;
        placeCursor(w, 0, 3);
        withSearchDialog(w, [&](SearchDialog& d) {
            QCOMPARE(d.windowTitle(), QStringLiteral("查找文本"));
            QCOMPARE(d.size(), QSize(505, 124));
            QVERIFY(d.isModal());
            QCOMPARE(d.font().pixelSize(), 12);
            QStringList labels;
            for (auto* l : d.findChildren<QLabel*>())
                labels << l->text();
            QCOMPARE(labels, QStringList({"查找内容(&N)：", "查找范围(&I)：", "匹配(&H)：", "搜索方向(&R)："}));
            QStringList scope;
            for (int i = 0; i < d.scopeList()->count(); ++i)
                scope << d.scopeList()->itemText(i);
            QCOMPARE(scope, QStringList({"ID", "TypeName", "Income", "Outcome", "Balance", "ActName", "<全部>"}));
            // The scope starts at the column the cursor is in.
            QCOMPARE(d.scopeList()->currentIndex(), 3);
            QCOMPARE(d.matchList()->itemText(0), QStringLiteral("区域的任意位置"));
            QCOMPARE(d.matchList()->itemText(1), QStringLiteral("整个区域"));
            QCOMPARE(d.matchList()->itemText(2), QStringLiteral("区域的开始位置"));
            QCOMPARE(d.matchList()->currentIndex(), 0);
            QCOMPARE(d.directionList()->itemText(0), QStringLiteral("向上"));
            QCOMPARE(d.directionList()->itemText(1), QStringLiteral("向下"));
            QCOMPARE(d.directionList()->itemText(2), QStringLiteral("全部"));
            QCOMPARE(d.directionList()->currentText(), QStringLiteral("全部"));
            QCOMPARE(d.caseBox()->text(), QStringLiteral("区分大小写(&C)"));
            QVERIFY(!d.caseBox()->isChecked());
            QCOMPARE(d.fuzzyBox()->text(), QStringLiteral("模糊查询(O)"));
            QVERIFY(d.fuzzyBox()->isChecked());
            QVERIFY(!d.fuzzyBox()->toolTip().isEmpty());
            QCOMPARE(d.findButton()->text(), QStringLiteral("继续查找(&F)"));
            QVERIFY(d.findButton()->isDefault());
            QCOMPARE(d.closeButton()->text(), QStringLiteral("关闭"));
            QCOMPARE(d.textBox()->text(), QString());
        });
    }

    void searchDialogKeepsItsChoices()
    {
        LedgerWindow w;
        withSearchDialog(w, [&](SearchDialog& d) {
            // withSearchDialog closes with reject and no search is run, yet the choices made here
            // must carry over.
            d.textBox()->setText(QStringLiteral("old"));
            d.matchList()->setCurrentIndex(2);
            d.directionList()->setCurrentIndex(1);
            d.caseBox()->setChecked(true);
            d.fuzzyBox()->setChecked(false);
        });
        placeCursor(w, 0, 5);
        play(w, QStringLiteral("F2"));
        // A selection in the open editor becomes the text to find and replaces "old"; the scope
        // follows the cursor's column, while match, direction and the two boxes are remembered.
        qobject_cast<QLineEdit*>(w.grid().cellEditor())->setSelection(0, 3);  // "Sal"
        withSearchDialog(w, [&](SearchDialog& d) {
            QCOMPARE(d.textBox()->text(), QStringLiteral("Sal"));
            QCOMPARE(d.scopeList()->currentIndex(), 5);
            QCOMPARE(d.matchList()->currentIndex(), 2);
            QCOMPARE(d.directionList()->currentIndex(), 1);
            QVERIFY(d.caseBox()->isChecked());
            QVERIFY(!d.fuzzyBox()->isChecked());
        });
    }

    void search_data()
    {
        QTest::addColumn<int>("startRow");
        QTest::addColumn<int>("startColumn");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("scope");  // -1 all
        QTest::addColumn<int>("match");
        QTest::addColumn<int>("direction");
        QTest::addColumn<bool>("caseSensitive");
        QTest::addColumn<bool>("fuzzy");
        QTest::addColumn<int>("row");  // -1 not found
        QTest::addColumn<int>("column");
        // These are the positions in the dialog's lists, so they must change with them.
        const int any = 0, whole = 1, start = 2, up = 0, down = 1, all = 2;
        QTest::newRow("anywhere, all columns") << 0 << 0 << "unc" << -1 << any << all << false << true << 1 << 5;
        QTest::newRow("case ignored") << 0 << 0 << "LUNCH" << -1 << any << all << false << true << 1 << 5;
        QTest::newRow("case sensitive misses") << 0 << 0 << "LUNCH" << -1 << any << all << true << true << -1 << -1;
        // The row is found but the cursor stays in its column, unlike the search that ignores
        // case.
        QTest::newRow("case sensitive keeps column") << 0 << 0 << "Lunch" << -1 << any << all << true << true << 1 << 0;
        QTest::newRow("amount as shown") << 0 << 0 << "12.5" << -1 << any << all << false << true << 1 << 3;
        // 12 is only a part of 12.5, so a whole-field match misses.
        QTest::newRow("whole field") << 0 << 0 << "12" << -1 << whole << all << false << true << -1 << -1;
        QTest::newRow("start of field") << 0 << 0 << "Sal" << -1 << start << all << false << true << 0 << 5;
        QTest::newRow("start of field misses") << 0 << 0 << "alary" << -1 << start << all << false << true << -1 << -1;
        // Row 2 holds Outcome, so the first Income below row 1 is in row 3; a scope of 1 looks in
        // TypeName alone.
        QTest::newRow("scope one column") << 1 << 0 << "Income" << 1 << whole << down << false << true << 3 << 1;
        QTest::newRow("down from current") << 1 << 5 << "Outcome" << -1 << any << down << false << true << 2 << 1;
        // The current row is the last and the direction is down, so Salary in row 0 is out of
        // reach; with the direction "all" two rows below it is found.
        QTest::newRow("down stops at the end") << 3 << 0 << "Salary" << -1 << any << down << false << true << -1 << -1;
        QTest::newRow("up from current") << 3 << 0 << "Salary" << -1 << any << up << false << true << 0 << 5;
        QTest::newRow("all wraps round") << 3 << 0 << "Salary" << -1 << any << all << false << true << 0 << 5;
        // Fuzzy search treats full-width digits as ordinary ones, so this matches 12.5.
        QTest::newRow("fuzzy full-width") << 0 << 0 << "１２.５" << -1 << any << all << false << true << 1 << 3;
        QTest::newRow("fuzzy off full-width") << 0 << 0 << "１２.５" << -1 << any << all << false << false << -1 << -1;
        // Fuzzy search also passes over blanks, so the one inside the word does not prevent a
        // match.
        QTest::newRow("fuzzy blanks") << 0 << 0 << "Gi ft" << -1 << any << all << false << true << 3 << 5;
        QTest::newRow("not there") << 2 << 3 << "zebra" << -1 << any << all << false << true << -1 << -1;
    }
    void search()
    {
        QFETCH(int, startRow);
        QFETCH(int, startColumn);
        QFETCH(QString, text);
        QFETCH(int, scope);
        QFETCH(int, match);
        QFETCH(int, direction);
        QFETCH(bool, caseSensitive);
        QFETCH(bool, fuzzy);
        QFETCH(int, row);
        QFETCH(int, column);
        LedgerWindow w;
        QStringList recorded;
        record(w, recorded);
        placeCursor(w, startRow, startColumn);
        w.boxes().clear();
        recorded.clear();
        withSearchDialog(w, [&](SearchDialog& d) {
            d.textBox()->setText(text);
            // -1 selects the last entry, which searches the whole grid.
            d.scopeList()->setCurrentIndex(scope < 0 ? d.scopeList()->count() - 1 : scope);
            d.matchList()->setCurrentIndex(match);
            d.directionList()->setCurrentIndex(direction);
            d.caseBox()->setChecked(caseSensitive);
            d.fuzzyBox()->setChecked(fuzzy);
            // Return presses the dialog's default button, which starts the search.
            QTest::keyClick(d.textBox(), Qt::Key_Return);
        });
        if (row < 0) {
            QCOMPARE(w.row(), startRow);
            QCOMPARE(w.column(), startColumn);
            QCOMPARE(w.boxes().texts(), QStringList{QStringLiteral("字符 \"%1\" 没有找到。").arg(text)});
            QCOMPARE(w.boxes().boxes[0].title, QStringLiteral("tst_grid"));
            QCOMPARE(w.boxes().boxes[0].buttons, dialogs::Buttons::Ok);
        } else {
            QVERIFY(w.boxes().boxes.empty());
            QCOMPARE(w.row(), row);
            // A case-sensitive hit moves the row only, so the start column is expected instead of
            // the table's.
            const int expectedColumn = caseSensitive ? startColumn : column;
            QCOMPARE(w.column(), expectedColumn);
            // Notes are compared only after a change of column, since a move between rows raises
            // none.
            if (expectedColumn != startColumn)
                QCOMPARE(recorded.join(u' '), QStringLiteral("x%1 e%2").arg(startColumn).arg(expectedColumn));
        }
    }
};

QTEST_MAIN(TestGrid)
#include "tst_grid.moc"
