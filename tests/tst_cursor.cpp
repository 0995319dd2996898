// The grid's cursor over a test ledger, without any window: keys go through
// the grid's key map to the cursor, as the grid hands them on.
#include "platform/data/DataError.h"
#include "platform/datagrid/GridColumns.h"
#include "platform/datagrid/GridCursor.h"
#include "platform/datagrid/GridKeyMap.h"
#include "support/CursorMoves.h"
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

}  // namespace

class TestCursor : public QObject {
    Q_OBJECT
private slots:
    void moves_data()
    {
        addCursorMoveColumns();
        addCursorMoveRows();
        // A screenful is the view's: here ten rows.
        QTest::newRow("PgDn") << 30 << 0 << 3 << "PgDn" << 10 << 3 << "" << 30 << "Browse";
        QTest::newRow("PgDn stops at the last row") << 30 << 15 << 3 << "PgDn PgDn" << 29 << 3 << "" << 30 << "Browse";
        QTest::newRow("PgUp") << 30 << 25 << 3 << "PgUp" << 15 << 3 << "" << 30 << "Browse";
        QTest::newRow("PgUp stops at the first row") << 30 << 15 << 3 << "PgUp PgUp" << 0 << 3 << "" << 30 << "Browse";
    }
    void moves()
    {
        const CursorMove m = fetchCursorMove();
        Grid g(m.entries());
        g.place(m.startRow, m.startColumn);
        g.play(m.script);
        QCOMPARE(g.row(), m.endRow);
        QCOMPARE(g.cursor.selectedIndex(), m.endColumn);
        QCOMPARE(g.notes.join(u' '), m.notes);
        QCOMPARE(g.table().rowCount(), m.rowCount);
        QCOMPARE(stateName(g.table().state()), m.state);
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
        QCOMPARE(g.cursor.selectedIndex(), 3);   // the stops of the last layout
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
