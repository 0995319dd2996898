// The grid's cursor over a test ledger, without any window: keys go through
// the grid's key map to the cursor, as the grid hands them on.
#include "platform/data/DataError.h"
#include "platform/datagrid/GridColumns.h"
#include "platform/datagrid/GridCursor.h"
#include "platform/datagrid/GridKeyMap.h"
#include "support/KeyScript.h"
#include "support/LedgerTable.h"
#include "support/TestLedger.h"

#include <QKeyEvent>
#include <QTest>

namespace {

// A cell editor that is never open.
class NoEditor : public GridCursor::Editor {
public:
    void commit() override {}
    void close() override {}
    bool restore() override { return false; }
};

// A view showing `page` rows a screen from row `top`; it answers the delete
// confirmation with `confirm` and counts the questions.
class FakeView : public GridCursor::View {
public:
    int page = 10;
    int top = 0;
    bool confirm = true;
    int asked = 0;
    int rowsPerPage() const override { return page; }
    int topRowShown() const override { return top; }
    bool confirmDelete() override
    {
        ++asked;
        return confirm;
    }
    void showCursor() override {}
};

// The ledger's columns as the window designs them ("Income" and "Balance"
// read-only; tab stops 1 TypeName, 3 Outcome, 5 ActName), Enter as Tab, over
// an open test ledger. `notes` records the notifications: "x1" for column-exit
// raised in column 1, "e3" for column-enter in column 3.
struct Grid {
    TestLedger file;
    Table ledger;
    GridColumns columns;
    GridKeyMap keys;
    NoEditor editor;
    FakeView view;
    GridCursor cursor{columns, editor, view};
    QStringList notes;

    explicit Grid(const std::vector<Entry>& entries = sampleEntries()) : file(entries)
    {
        ledger.open();
        for (const char* name : {"ID", "TypeName", "Income", "Outcome", "Balance", "ActName"})
            columns.add(QLatin1String(name));
        columns.at(2)->setReadOnly(true);
        columns.at(4)->setReadOnly(true);
        columns.bind(ledger.table);
        columns.takeTabStops(true);
        keys.setEnterAsTab(true);
        cursor.setDataSet(ledger.table);
        cursor.toFirstColumn();
        cursor.setOnColumnExit([this] { notes << QStringLiteral("x%1").arg(cursor.selectedIndex()); });
        cursor.setOnColumnEnter([this] { notes << QStringLiteral("e%1").arg(cursor.selectedIndex()); });
    }

    DataSet& table() { return *ledger.table; }
    int row() { return table().currentRow(); }

    void place(int row, int column)
    {
        table().moveTo(row);
        cursor.setSelectedIndex(column);
        notes.clear();
    }

    void play(const QString& script)
    {
        for (const QString& name : script.split(u' ', Qt::SkipEmptyParts)) {
            const std::optional<KeyStroke> stroke = keyNamed(name);
            QVERIFY2(stroke, qPrintable(name));
            const QKeyEvent key(QEvent::KeyPress, stroke->key, stroke->modifiers);
            cursor.perform(keys.action(key, KeyPlace::Grid));
        }
    }
};

QString stateName(DataSet::State s)
{
    switch (s) {
    case DataSet::State::Inactive: return QStringLiteral("Inactive");
    case DataSet::State::Browse: return QStringLiteral("Browse");
    case DataSet::State::Edit: return QStringLiteral("Edit");
    case DataSet::State::Insert: return QStringLiteral("Insert");
    }
    return {};
}

}  // namespace

class TestCursor : public QObject {
    Q_OBJECT
private slots:
    void moves_data()
    {
        QTest::addColumn<int>("rows");  // 4: the sample entries; otherwise that many numbered ones
        QTest::addColumn<int>("startRow");
        QTest::addColumn<int>("startColumn");
        QTest::addColumn<QString>("script");
        QTest::addColumn<int>("endRow");
        QTest::addColumn<int>("endColumn");
        QTest::addColumn<QString>("notes");
        QTest::addColumn<int>("rowCount");
        QTest::addColumn<QString>("state");
        // Tab and Enter: the tab stops of the row, then the next row's first.
        QTest::newRow("Tab from ID") << 4 << 0 << 0 << "Tab" << 0 << 1 << "x0 e1" << 4 << "Browse";
        QTest::newRow("Tab passes read-only Income") << 4 << 0 << 1 << "Tab" << 0 << 3 << "x1 e3" << 4 << "Browse";
        QTest::newRow("Tab from read-only Balance") << 4 << 0 << 4 << "Tab" << 0 << 5 << "x4 e5" << 4 << "Browse";
        QTest::newRow("Tab along a row into the next") << 4 << 0 << 0 << "Tab Tab Tab Tab" << 1 << 1
                                                       << "x0 e1 x1 e3 x3 e5 x5 e1" << 4 << "Browse";
        QTest::newRow("Enter acts as Tab") << 4 << 0 << 3 << "Enter" << 0 << 5 << "x3 e5" << 4 << "Browse";
        QTest::newRow("Shift+Tab") << 4 << 0 << 5 << "S-Tab" << 0 << 3 << "x5 e3" << 4 << "Browse";
        QTest::newRow("Shift+Enter") << 4 << 0 << 3 << "S-Enter" << 0 << 1 << "x3 e1" << 4 << "Browse";
        QTest::newRow("Shift+Tab into the previous row") << 4 << 2 << 1 << "S-Tab" << 1 << 5 << "x1 e5" << 4 << "Browse";
        QTest::newRow("Shift+Tab from ID") << 4 << 2 << 0 << "S-Tab" << 1 << 5 << "x0 e5" << 4 << "Browse";
        QTest::newRow("Shift+Tab in the first row") << 4 << 0 << 1 << "S-Tab" << 0 << 5 << "x1 e5" << 4 << "Browse";
        // The new row at the end that was never edited.
        QTest::newRow("Tab in the last row appends") << 4 << 3 << 5 << "Tab" << 4 << 1 << "x5 e1" << 5 << "Insert";
        QTest::newRow("Tab round an unedited new row")
            << 4 << 3 << 5 << "Tab Tab Tab Tab" << 4 << 1 << "x5 e1 x1 e3 x3 e5 x5 e1" << 5 << "Insert";
        QTest::newRow("Shift+Tab drops an unedited new row")
            << 4 << 3 << 5 << "Tab S-Tab" << 3 << 5 << "x5 e1 x1 e5" << 4 << "Browse";
        QTest::newRow("Down from the last row appends") << 4 << 3 << 3 << "Down" << 4 << 3 << "" << 5 << "Insert";
        QTest::newRow("Down in an unedited new row") << 4 << 3 << 3 << "Down Down" << 4 << 3 << "" << 5 << "Insert";
        QTest::newRow("Up drops an unedited new row") << 4 << 3 << 3 << "Down Up" << 3 << 3 << "" << 4 << "Browse";
        QTest::newRow("Esc drops an unedited new row") << 4 << 3 << 3 << "Down Esc" << 3 << 3 << "" << 4 << "Browse";
        QTest::newRow("Insert, then leave the row unedited") << 4 << 2 << 3 << "Ins Down" << 2 << 3 << "" << 4 << "Browse";
        // Rows alone raise no notification.
        QTest::newRow("Up and Down keep the column") << 4 << 1 << 3 << "Down Down Up" << 2 << 3 << "" << 4 << "Browse";
        QTest::newRow("Up in the first row") << 4 << 0 << 3 << "Up" << 0 << 3 << "" << 4 << "Browse";
        QTest::newRow("Ctrl+End") << 4 << 1 << 5 << "C-End" << 3 << 5 << "" << 4 << "Browse";
        QTest::newRow("Ctrl+Home") << 4 << 3 << 5 << "C-Home" << 0 << 5 << "" << 4 << "Browse";
        QTest::newRow("PgDn: a screenful") << 30 << 0 << 3 << "PgDn" << 10 << 3 << "" << 30 << "Browse";
        QTest::newRow("PgDn stops at the last row") << 30 << 15 << 3 << "PgDn PgDn" << 29 << 3 << "" << 30 << "Browse";
        QTest::newRow("PgUp: a screenful") << 30 << 25 << 3 << "PgUp" << 15 << 3 << "" << 30 << "Browse";
        QTest::newRow("PgUp stops at the first row") << 30 << 15 << 3 << "PgUp PgUp" << 0 << 3 << "" << 30 << "Browse";
        // Columns; a move to the column already current raises nothing.
        QTest::newRow("Left") << 4 << 0 << 3 << "Left" << 0 << 2 << "x3 e2" << 4 << "Browse";
        QTest::newRow("Right") << 4 << 0 << 3 << "Right" << 0 << 4 << "x3 e4" << 4 << "Browse";
        QTest::newRow("Home, End") << 4 << 1 << 3 << "Home End" << 1 << 5 << "x3 e0 x0 e5" << 4 << "Browse";
        QTest::newRow("Left in the first column") << 4 << 0 << 0 << "Left" << 0 << 0 << "" << 4 << "Browse";
        QTest::newRow("Right in the last column") << 4 << 0 << 5 << "Right" << 0 << 5 << "" << 4 << "Browse";
        QTest::newRow("Home in the first column") << 4 << 1 << 0 << "Home" << 1 << 0 << "" << 4 << "Browse";
        QTest::newRow("End in the last column") << 4 << 1 << 5 << "End" << 1 << 5 << "" << 4 << "Browse";
    }
    void moves()
    {
        QFETCH(int, rows);
        QFETCH(int, startRow);
        QFETCH(int, startColumn);
        QFETCH(QString, script);
        QFETCH(int, endRow);
        QFETCH(int, endColumn);
        QFETCH(QString, notes);
        QFETCH(int, rowCount);
        QFETCH(QString, state);
        Grid g(rows == 4 ? sampleEntries() : manyEntries(rows));
        g.place(startRow, startColumn);
        g.play(script);
        QCOMPARE(g.row(), endRow);
        QCOMPARE(g.cursor.selectedIndex(), endColumn);
        QCOMPARE(g.notes.join(u' '), notes);
        QCOMPARE(g.table().rowCount(), rowCount);
        QCOMPARE(stateName(g.table().state()), state);
    }

    void setSelectedIndexRaisesNothingWithoutAMove_data()
    {
        QTest::addColumn<int>("index");
        QTest::newRow("the current column") << 3;
        QTest::newRow("before the first") << -1;
        QTest::newRow("past the last") << 6;
    }
    void setSelectedIndexRaisesNothingWithoutAMove()
    {
        QFETCH(int, index);
        Grid g;
        g.place(1, 3);
        g.cursor.setSelectedIndex(index);
        QCOMPARE(g.cursor.selectedIndex(), 3);
        QVERIFY(g.notes.isEmpty());
    }

    // Column-exit sees the column being left, column-enter the new one; a move
    // made inside a notification raises its own two, nested.
    void notificationsSeeTheirColumnAndNest()
    {
        Grid g;
        g.place(1, 1);
        QStringList seen;
        g.cursor.setOnColumnExit([&] { seen << QStringLiteral("exit ") + g.cursor.selectedField()->fieldName(); });
        g.cursor.setOnColumnEnter([&] {
            seen << QStringLiteral("enter ") + g.cursor.selectedField()->fieldName();
            if (g.columns.isReadOnly(*g.columns.at(g.cursor.selectedIndex())))
                g.cursor.setSelectedIndex(g.cursor.selectedIndex() + 1);
            seen << QStringLiteral("/");
        });
        g.play(QStringLiteral("Right"));
        QCOMPARE(seen, QStringList({"exit TypeName", "enter Income", "exit Income", "enter Outcome", "/", "/"}));
        QCOMPARE(g.cursor.selectedIndex(), 3);
    }

    void anErrorInColumnExitStopsTheMove()
    {
        Grid g;
        g.place(1, 1);
        g.cursor.setOnColumnExit([] { throw DataError(QStringLiteral("Not now")); });
        for (const char* step : {"Tab", "Right", "Home", "S-Tab"}) {
            QVERIFY_THROWS_EXCEPTION(DataError, g.play(QLatin1String(step)));
            QCOMPARE(g.cursor.selectedIndex(), 1);
        }
        QCOMPARE(g.row(), 0);  // Shift+Tab changes the row before it leaves the column
    }

    void tabStopsAreTakenAtLayout()
    {
        Grid g;
        g.columns.at(2)->setReadOnly(false);
        g.columns.at(3)->setReadOnly(true);
        g.place(0, 1);
        g.play(QStringLiteral("Tab"));
        QCOMPARE(g.cursor.selectedIndex(), 3);  // the stops of the last layout
        g.columns.setOrder({0, 1, 2, 3, 5, 4});  // Balance dragged to the last place
        g.columns.takeTabStops(true);
        g.place(0, 1);
        g.play(QStringLiteral("Tab Tab"));
        QCOMPARE(g.notes.join(u' '), QStringLiteral("x1 e2 x2 e4"));
        QCOMPARE(g.cursor.selectedField()->fieldName(), QStringLiteral("ActName"));
    }

    void deleteAsksFirst_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<bool>("confirm");
        QTest::addColumn<int>("asked");
        QTest::addColumn<int>("rowsLeft");
        QTest::addColumn<int>("rowsStored");
        QTest::addColumn<QString>("currentName");
        QTest::newRow("OK") << "" << true << 1 << 3 << 3 << "Bus";
        QTest::newRow("Cancel") << "" << false << 1 << 4 << 4 << "Lunch";
        QTest::newRow("a new row is only dropped") << "C-End Down" << true << 1 << 4 << 4 << "Gift";
    }
    void deleteAsksFirst()
    {
        QFETCH(QString, before);
        QFETCH(bool, confirm);
        QFETCH(int, asked);
        QFETCH(int, rowsLeft);
        QFETCH(int, rowsStored);
        QFETCH(QString, currentName);
        Grid g;
        g.place(1, 3);
        g.play(before);
        g.view.confirm = confirm;
        g.play(QStringLiteral("C-Del"));
        QCOMPARE(g.view.asked, asked);
        QCOMPARE(g.table().rowCount(), rowsLeft);
        QCOMPARE(int(g.file.rows().size()), rowsStored);
        QCOMPARE(g.ledger.name->asString(), currentName);
        QVERIFY(g.notes.isEmpty());
    }

    void deleteInAnEmptyLedgerAsksNothing()
    {
        Grid g(std::vector<Entry>{});
        g.play(QStringLiteral("C-Del"));
        QCOMPARE(g.view.asked, 0);
    }

    void copyFromAbove_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("column");
        QTest::addColumn<int>("topRowShown");
        QTest::addColumn<QString>("copied");  // empty: nothing copied
        QTest::newRow("a name") << 2 << 5 << 0 << "Lunch";
        QTest::newRow("an amount") << 2 << 3 << 0 << "12.5";
        QTest::newRow("not into the first row") << 0 << 5 << 0 << "";
        QTest::newRow("not into the top row shown") << 2 << 5 << 2 << "";
        QTest::newRow("not into a read-only column") << 2 << 4 << 0 << "";
    }
    void copyFromAbove()
    {
        QFETCH(int, row);
        QFETCH(int, column);
        QFETCH(int, topRowShown);
        QFETCH(QString, copied);
        Grid g;
        g.view.top = topRowShown;
        g.place(row, column);
        const QString before = g.cursor.selectedField()->asString();
        g.play(QStringLiteral("C-Quote"));
        QCOMPARE(g.cursor.selectedField()->asString(), copied.isEmpty() ? before : copied);
        QCOMPARE(stateName(g.table().state()), copied.isEmpty() ? QStringLiteral("Browse") : QStringLiteral("Edit"));
        g.play(QStringLiteral("Up"));  // leaving the row stores it
        const Entry stored = g.file.rows()[std::size_t(row)];
        const QString storedCell = column == 3 ? stored.outcome : column == 4 ? stored.balance : stored.name;
        QCOMPARE(storedCell, copied.isEmpty() ? before : copied);
    }
};

QTEST_GUILESS_MAIN(TestCursor)
#include "tst_cursor.moc"
