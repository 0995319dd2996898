// The window over a ledger whose rows are still being read: the first rows
// show at once, and everything the user does meanwhile stays exact. A gate
// holds the read back after its first rows (support/ReadGate.h), so that the
// rest is still coming when each case acts; every case runs on the file and
// on the test server.
#include "platform/data/DataSet.h"
#include "platform/data/SnapshotLoader.h"
#include "platform/datagrid/DataGrid.h"
#include "platform/datagrid/SearchDialog.h"
#include "support/BothEngines.h"
#include "support/LedgerWindow.h"
#include "support/ReadGate.h"

#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QLocale>
#include <QProgressBar>
#include <QScrollBar>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <climits>

namespace {

// Enough rows for several chunks: the gate holds all but the first.
constexpr int kRows = 3000;

QString nameOf(int row)
{
    return QStringLiteral("row %1").arg(row + 1);
}

}  // namespace

class TestLoading : public BothEngines {
    Q_OBJECT

    std::unique_ptr<LedgerWindow> window(const std::function<void(TestLedger&)>& prepare = {}) const
    {
        return std::make_unique<LedgerWindow>(manyEntries(kRows), true, false, prepare, backend());
    }

    static DataSet& table(LedgerWindow& w) { return *w.form().ADOTable1; }

private slots:
    void initTestCase()
    {
        // The server's connections of this test carry a name of their own,
        // so that it can end its own reads and no one else's.
        qputenv("PGAPPNAME", QByteArray("ledger_loading_") + QByteArray::number(QCoreApplication::applicationPid()));
    }

    void firstRowsShowAtOnceAndTheRestAsTheyCome()
    {
        ReadGate gate;
        auto w = window();
        DataGrid& g = w->grid();
        DataSet& t = table(*w);
        QVERIFY(t.isLoading());
        QCOMPARE(t.rowsHeld(), DataSet::kFirstRows);
        QCOMPARE(g.model()->rowCount(), DataSet::kFirstRows);
        QCOMPARE(t.rowCount(), kRows);
        QCOMPARE(w->cell(0, 5), nameOf(0));
        // The scroll bar counts every row from the first paint.
        const QScrollBar* bar = g.verticalScrollBar();
        QCOMPARE(bar->maximum() + bar->pageStep(), kRows);

        // The bar in the corner, and the grid, say how far the read is.
        auto* progress = g.findChild<QProgressBar*>(QStringLiteral("loadProgress"));
        QVERIFY(progress->isVisible());
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(progress);
        QCOMPARE(a->role(), QAccessible::ProgressBar);
        QCOMPARE(a->text(QAccessible::Name), QStringLiteral("Loading rows"));
        QCOMPARE(a->valueInterface()->currentValue().toInt(), DataSet::kFirstRows);
        QCOMPARE(a->valueInterface()->maximumValue().toInt(), kRows);
        QCOMPARE(QAccessible::queryAccessibleInterface(&g)->text(QAccessible::Description),
                 QStringLiteral("Reading rows: %1 of about %2").arg(DataSet::kFirstRows).arg(QLocale().toString(kRows)));

        gate.open();
        QTRY_VERIFY(!t.isLoading());
        QCOMPARE(g.model()->rowCount(), kRows);
        QCOMPARE(w->cell(kRows - 1, 5), nameOf(kRows - 1));
        QCOMPARE(bar->maximum() + bar->pageStep(), kRows);
        QVERIFY(progress->isHidden());
        QCOMPARE(QAccessible::queryAccessibleInterface(&g)->text(QAccessible::Description), QString());
        QVERIFY(w->boxes().boxes.empty());
    }

    // A move to a row not read yet shows it at once, and the rows around it,
    // while the read goes on: they are read by key in the same snapshot and
    // stand where the estimate puts them. So does the view when it is
    // scrolled there. Until every row is held the row count is the engine's
    // estimate, which may be off either way: a move lands on the entry it
    // goes to (the last one, the next one, a page further), never on one that
    // is not there, and once every row is held the count is exact and the
    // cursor stands on the same entry, in view.
    void movesToRowsNotReadYetShowThemAtOnce_data()
    {
        QTest::addColumn<QString>("estimate");
        QTest::addColumn<QString>("move");
        const QStringList moves = {"Ctrl+End", "PgDn", "Down", "scroll", "search"};
        const QStringList names = {"Ctrl+End", "PgDn past the rows held", "Down from the last row held", "scroll bar to the end", "search"};
        // right: keys 1 to N; deleted: a thousand rows gone in the middle;
        // apart: the last thousand keys a billion further on (too high, both);
        // low: the engine's estimate below even the first rows.
        for (const char* estimate : {"right", "deleted", "apart", "low"}) {
            for (int i = 0; i < moves.size(); ++i) {
                const QString name = QString::fromLatin1(estimate) == QLatin1String("right")
                                         ? names[i]
                                         : QStringLiteral("%1, estimate %2").arg(names[i], QString::fromLatin1(estimate));
                QTest::newRow(qPrintable(name)) << QString::fromLatin1(estimate) << moves[i];
            }
        }
    }
    void movesToRowsNotReadYetShowThemAtOnce()
    {
        QFETCH(QString, estimate);
        QFETCH(QString, move);
        // The rows there are, and the name each one shows.
        const bool deleted = estimate == QLatin1String("deleted");
        const int rows = deleted ? kRows - 1000 : kRows;
        auto nameAt = [&](int row) { return nameOf(deleted && row >= 1000 ? row + 1000 : row); };
        struct LowEstimate {
            explicit LowEstimate(bool on)
            {
                if (on)
                    SnapshotLoader::setEstimateHook([](std::int64_t) { return std::int64_t(100); });
            }
            ~LowEstimate() { SnapshotLoader::setEstimateHook({}); }
        } low(estimate == QLatin1String("low"));
        ReadGate gate;
        auto w = window([&](TestLedger& ledger) {
            if (deleted)
                ledger.exec(QStringLiteral("DELETE FROM \"AList\" WHERE \"ID\" BETWEEN 1001 AND 2000"));
            if (estimate == QLatin1String("apart"))
                ledger.exec(QStringLiteral("UPDATE \"AList\" SET \"ID\" = \"ID\" + 1000000000 WHERE \"ID\" > 2000"));
        });
        DataGrid& g = w->grid();
        DataSet& t = table(*w);
        QVERIFY(t.isLoading());
        if (estimate == QLatin1String("low")) {
            // Never fewer rows than held, and one more while more may come.
            QCOMPARE(t.rowCount(), DataSet::kFirstRows + 1);
            QCOMPARE(g.verticalScrollBar()->maximum() + g.verticalScrollBar()->pageStep(), DataSet::kFirstRows + 1);
        } else if (estimate != QLatin1String("right")) {
            QVERIFY(t.rowCount() > rows);
        }
        gate.openOnWait(t);
        const int lastHeld = DataSet::kFirstRows - 1;
        int expected = -1;      // where the entry moved to stands among all rows
        bool toTheEnd = false;  // the last entry, wherever the estimate puts it
        if (move == QLatin1String("Ctrl+End")) {
            w->key(Qt::Key_End, Qt::ControlModifier);
            expected = rows - 1;
            toTheEnd = true;
        } else if (move == QLatin1String("PgDn")) {
            t.moveTo(lastHeld - 5);
            const int page = g.viewport()->height() / g.verticalHeader()->defaultSectionSize();
            w->key(Qt::Key_PageDown);
            expected = lastHeld - 5 + page;
        } else if (move == QLatin1String("Down")) {
            t.moveTo(lastHeld);
            w->key(Qt::Key_Down);
            expected = lastHeld + 1;
            QCOMPARE(t.state(), DataSet::State::Browse);  // a row of the table, not a new one at the end
        } else if (move == QLatin1String("scroll")) {
            // What dragging the scroll bar's handle to the bottom does: the
            // last entry at the bottom.
            QScrollBar* bar = g.verticalScrollBar();
            bar->setValue(bar->maximum());
            const int bottom = g.rowAt(g.viewport()->height() - 1);
            QCOMPARE(bottom, t.rowCount() - 1);
            QCOMPARE(g.model()->index(bottom, 5).data().toString(), nameAt(rows - 1));
            if (estimate == QLatin1String("right"))
                QCOMPARE(bottom, rows - 1);
            expected = 0;  // the cursor stays where it was
        } else {
            bool ran = false;
            QTimer::singleShot(0, [&] {
                auto* d = qobject_cast<SearchDialog*>(QApplication::activeModalWidget());
                QVERIFY(d && d->isVisible());
                d->textBox()->setText(nameAt(rows - 2));
                d->scopeList()->setCurrentIndex(d->scopeList()->count() - 1);
                d->matchList()->setCurrentIndex(1);  // the whole field
                QTest::keyClick(d->textBox(), Qt::Key_Return);
                ran = true;
                d->reject();
            });
            w->key(Qt::Key_F, Qt::ControlModifier);
            QVERIFY(ran);
            expected = rows - 2;
        }
        // The entry and those around it, as they are shown now.
        const int landed = w->row();
        QCOMPARE(g.currentIndex().row(), landed);
        QCOMPARE(w->cell(landed, 5), nameAt(expected));
        if (toTheEnd)
            QCOMPARE(landed, t.rowCount() - 1);
        // Where the estimate is right, or the move went a few rows from those
        // held, it stands where it will stay.
        if (estimate == QLatin1String("right") || (!toTheEnd && move != QLatin1String("search")))
            QCOMPARE(landed, expected);
        // Every row in view shows its entry: the entries in their order, none
        // empty and none left out.
        const int top = g.rowAt(0), bottom = g.rowAt(g.viewport()->height() - 1);
        const int entryAtTop = move == QLatin1String("scroll") ? rows - 1 - (bottom - top) : expected - (landed - top);
        for (int row = top; row <= bottom; ++row)
            QCOMPARE(g.model()->index(row, 5).data().toString(), nameAt(entryAtTop + row - top));
        if (move == QLatin1String("search")) {
            // A search looks through every row, those still being read too.
            QCOMPARE(gate.waits(), 1);
            QVERIFY(gate.cursorWhileWaiting() == Qt::WaitCursor);
        } else {
            // Shown while the read waits at the gate, without waiting for it.
            QCOMPARE(gate.waits(), 0);
            QVERIFY(t.isLoading());
            QVERIFY(g.findChild<QProgressBar*>(QStringLiteral("loadProgress"))->isVisible());
        }
        QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
        QVERIFY(w->boxes().errors().isEmpty());

        // Every row held: the count, the scroll bar and the view are exact,
        // and the cursor is on the same entry, in view.
        gate.open();
        QTRY_VERIFY(!t.isLoading());
        QCOMPARE(t.rowCount(), rows);
        QCOMPARE(g.model()->rowCount(), rows);
        QCOMPARE(g.verticalScrollBar()->maximum() + g.verticalScrollBar()->pageStep(), rows);
        QVERIFY(g.findChild<QProgressBar*>(QStringLiteral("loadProgress"))->isHidden());
        QCOMPARE(w->row(), expected);
        QCOMPARE(w->cell(expected, 5), nameAt(expected));
        if (move != QLatin1String("scroll"))
            QVERIFY(g.viewport()->rect().contains(g.visualRect(g.currentIndex()).center()));
        else
            QCOMPARE(g.model()->index(g.rowAt(g.viewport()->height() - 1), 5).data().toString(), nameAt(rows - 1));
        if (move == QLatin1String("search"))
            return;  // the keys would go to the dialog
        w->key(Qt::Key_End, Qt::ControlModifier);
        QCOMPARE(w->row(), rows - 1);
        QCOMPARE(w->cell(rows - 1, 5), nameAt(rows - 1));
        w->key(Qt::Key_Down);  // past the last row: a new one
        QCOMPARE(t.state(), DataSet::State::Insert);
        QCOMPARE(t.rowCount(), rows + 1);
    }

    // The scroll bar's handle dragged into the rows not read yet shows a
    // screenful of entries there at once, one after the other in ID order,
    // none empty and none left out; the view stays on them while the rows
    // before them come, until every row is held. Halfway the rows up to
    // them are read; nine tenths of the way, far from those held, the read
    // begins at a key as far between.
    void theScrollBarsMiddleShowsItsRowsAtOnce_data()
    {
        QTest::addColumn<bool>("deleted");
        QTest::addColumn<int>("tenths");
        for (const int tenths : {5, 9}) {
            QTest::addRow("%d tenths, every ID", tenths) << false << tenths;
            QTest::addRow("%d tenths, a thousand IDs deleted in the middle", tenths) << true << tenths;
        }
    }
    void theScrollBarsMiddleShowsItsRowsAtOnce()
    {
        QFETCH(bool, deleted);
        QFETCH(int, tenths);
        ReadGate gate;
        auto w = window([&](TestLedger& ledger) {
            if (deleted)
                ledger.exec(QStringLiteral("DELETE FROM \"AList\" WHERE \"ID\" BETWEEN 1001 AND 2000"));
        });
        std::vector<QString> names;  // every entry's, in ID order
        for (int row = 0; row < kRows; ++row) {
            if (!deleted || row < 1000 || row >= 2000)
                names.push_back(nameOf(row));
        }
        DataGrid& g = w->grid();
        DataSet& t = table(*w);
        QVERIFY(t.isLoading());
        QScrollBar* bar = g.verticalScrollBar();
        bar->setValue(bar->maximum() / 10 * tenths);
        QVERIFY(t.isLoading());
        QCOMPARE(gate.waits(), 0);
        auto shown = [&] {
            QStringList rows;
            for (int row = g.rowAt(0); row <= g.rowAt(g.viewport()->height() - 1); ++row)
                rows << g.model()->index(row, 5).data().toString();
            return rows;
        };
        const QStringList before = shown();
        QVERIFY(before.size() > 5);
        const auto first = std::find(names.begin(), names.end(), before.front());
        QVERIFY2(first != names.end(), qPrintable(before.front()));
        QVERIFY(first - names.begin() > DataSet::kFirstRows);
        for (int i = 0; i < before.size(); ++i)
            QCOMPARE(before[i], first[i]);
        gate.open();
        QTRY_VERIFY(!t.isLoading());
        QCOMPARE(t.rowCount(), int(names.size()));
        QCOMPARE(shown(), before);
        QCOMPARE(w->boxes().errors(), QStringList());
    }

    // Keys at both ends of the 64-bit range: the estimate is as high as it
    // goes, and still nothing is reserved for rows that are not there, nor
    // read past either end.
    void keysAtBothEndsOfTheirRange()
    {
        if (onServer())
            QSKIP("the server's key is of 32 bits");
        ReadGate gate;
        auto w = window([](TestLedger& ledger) {
            ledger.exec(QStringLiteral("UPDATE \"AList\" SET \"ID\" = -9223372036854775807 WHERE \"ID\" = 1"));
            ledger.exec(QStringLiteral("UPDATE \"AList\" SET \"ID\" = 9223372036854775807 WHERE \"ID\" = %1").arg(kRows));
        });
        DataSet& t = table(*w);
        QVERIFY(t.isLoading());
        QCOMPARE(t.rowCount(), INT_MAX);
        gate.openOnWait(t);
        w->key(Qt::Key_End, Qt::ControlModifier);
        QCOMPARE(w->row(), t.rowCount() - 1);
        QCOMPARE(w->cell(w->row(), 5), nameOf(kRows - 1));
        QCOMPARE(w->cell(w->row() - 1, 5), nameOf(kRows - 2));
        QCOMPARE(gate.waits(), 0);
        gate.open();
        QTRY_VERIFY(!t.isLoading());
        QCOMPARE(w->row(), kRows - 1);
        QCOMPARE(w->cell(kRows - 1, 5), nameOf(kRows - 1));
        QCOMPARE(t.rowCount(), kRows);
        QCOMPARE(w->grid().verticalScrollBar()->maximum() + w->grid().verticalScrollBar()->pageStep(), kRows);
    }

    // Keys, clicks, the column notices and the rules work on the rows held
    // and wait for nothing.
    void keysNoticesAndRulesWorkWhileRowsAreRead()
    {
        ReadGate gate;
        auto w = window();
        DataSet& t = table(*w);
        gate.openOnWait(t);
        w->click(1, 1);
        w->type(QStringLiteral("Income"));
        w->key(Qt::Key_Return);
        QCOMPARE(w->boxes().noticeIndexes(), QList<int>({1, 3, 4, 5}));
        QVERIFY(w->incomeMode());
        QCOMPARE(w->row(), 1);
        QCOMPARE(w->column(), 5);
        QCOMPARE(gate.waits(), 0);
        QVERIFY(t.isLoading());
        w->key(Qt::Key_Up);  // the row is stored: that waits for the read
        w->click(3, 2);
        w->key(Qt::Key_Down);
        QCOMPARE(w->row(), 4);
        QCOMPARE(w->column(), 2);
        QCOMPARE(w->boxes().noticeIndexes(), QList<int>({1, 3, 4, 5, 2}));
        QCOMPARE(gate.waits(), 1);
        QCOMPARE(w->file().rows()[1].type, QStringLiteral("Income"));
    }

    // Text typed into a cell while the rows come stays there, and is stored
    // when the row is left.
    void editTypedWhileRowsAreReadIsKept()
    {
        ReadGate gate;
        auto w = window();
        DataSet& t = table(*w);
        w->click(2, 5);
        w->type(QStringLiteral("Typed"));
        QVERIFY(w->grid().isEditing());
        const QString typed = qobject_cast<QLineEdit*>(w->grid().cellEditor())->text();
        QVERIFY(t.isLoading());
        gate.open();
        QTRY_VERIFY(!t.isLoading());
        QVERIFY(w->grid().isEditing());
        QCOMPARE(qobject_cast<QLineEdit*>(w->grid().cellEditor())->text(), typed);
        w->key(Qt::Key_Down);
        QVERIFY(w->boxes().errors().isEmpty());
        QCOMPARE(w->file().rows()[2].name, typed);
    }

    // A store, an insert or a delete waits for the read: never "locked by
    // another program" because of it. On the last row, read ahead of the
    // rest by Ctrl+End, it changes that entry and no other, though the rows
    // before it come meanwhile.
    void changesWaitForTheRead_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<bool>("onTheLast");
        for (const bool last : {false, true}) {
            const char* where = last ? "the last row, read ahead" : "a row held";
            QTest::addRow("store on %s", where) << "store" << last;
            QTest::addRow("insert on %s", where) << "insert" << last;
            QTest::addRow("delete on %s", where) << "delete" << last;
            QTest::addRow("store on closing on %s", where) << "close" << last;
        }
    }
    void changesWaitForTheRead()
    {
        QFETCH(QString, change);
        QFETCH(bool, onTheLast);
        ReadGate gate;
        auto w = window();
        DataSet& t = table(*w);
        if (onTheLast) {
            w->key(Qt::Key_End, Qt::ControlModifier);
            QVERIFY(t.isLoading());
            QCOMPARE(w->cell(w->row(), 5), nameOf(kRows - 1));
            QCOMPARE(gate.waits(), 0);
        }
        gate.openOnWait(t);
        // The entry changed: the second, or the last.
        const int entry = onTheLast ? kRows - 1 : 1;
        if (!onTheLast)
            w->click(1, 5);
        else
            w->grid().setSelectedIndex(5);
        if (change == QLatin1String("insert"))
            w->key(Qt::Key_Insert);
        if (change == QLatin1String("delete")) {
            w->key(Qt::Key_Delete, Qt::ControlModifier);
        } else {
            w->type(QStringLiteral("Changed"));
            if (change == QLatin1String("close"))
                w->form().close();
            else
                w->key(onTheLast ? Qt::Key_Up : Qt::Key_Down);
        }
        QCOMPARE(w->boxes().errors(), QStringList());
        QCOMPARE(gate.waits(), 1);
        const std::vector<Entry> rows = w->file().rows();
        if (change == QLatin1String("delete")) {
            QCOMPARE(int(rows.size()), kRows - 1);
            for (int i = 0; i < kRows - 1; ++i)
                QCOMPARE(rows[std::size_t(i)].name, nameOf(i < entry ? i : i + 1));
        } else if (change == QLatin1String("insert")) {
            QCOMPARE(int(rows.size()), kRows + 1);
            QCOMPARE(rows.back().name, QStringLiteral("Changed"));
            QCOMPARE(*rows.back().id, kRows + 1);
            for (int i = 0; i < kRows; ++i)
                QCOMPARE(rows[std::size_t(i)].name, nameOf(i));
        } else {
            QCOMPARE(int(rows.size()), kRows);
            for (int i = 0; i < kRows; ++i)
                QCOMPARE(rows[std::size_t(i)].name, i == entry ? QStringLiteral("Changed") : nameOf(i));
        }
        if (change == QLatin1String("close") || change == QLatin1String("insert"))
            return;  // a new row stands where it was typed, not in ID order
        // The window shows what the ledger holds, around the entry too.
        QTRY_VERIFY(!t.isLoading());
        QCOMPARE(t.rowCount(), int(rows.size()));
        for (int row : {0, entry - 1, entry, int(rows.size()) - 1}) {
            if (row >= 0 && row < int(rows.size()))
                QCOMPARE(w->cell(row, 5), rows[std::size_t(row)].name);
        }
    }

    // Closing the window while rows are read stops the read: its thread has
    // ended when the window is gone, long before the last row.
    void closingStopsTheRead()
    {
        ReadGate gate;
        auto w = window();
        QVERIFY(table(*w).isLoading());
        QCOMPARE(SnapshotLoader::running(), 1);
        w->form().close();
        w.reset();
        QCOMPARE(SnapshotLoader::running(), 0);
        QVERIFY2(gate.rowsRead() < kRows, qPrintable(QString::number(gate.rowsRead())));
    }

    // The read fails after the window is up (the file cut short, the
    // server's connection ended): the error box, then the empty grid, where
    // nothing can be typed or stored.
    void readFailingAfterTheWindowIsUp()
    {
        ReadGate gate;
        // Rows long enough that those read after the gate lie on pages the
        // reader has not read, nor kept in its cache (2 MB), before the file
        // is cut short.
        auto w = window([this](TestLedger& ledger) {
            if (!onServer())
                ledger.exec(QStringLiteral("UPDATE AList SET ActName = ActName || hex(zeroblob(1750))"));
        });
        DataSet& t = table(*w);
        QVERIFY(t.isLoading());
        if (onServer()) {
            w->file().exec(QStringLiteral("SELECT pg_terminate_backend(pid) FROM pg_stat_activity"
                                          " WHERE application_name = '%1' AND query LIKE 'COPY%' AND pid <> pg_backend_pid()")
                               .arg(QString::fromLatin1(qgetenv("PGAPPNAME"))));
        } else {
            QFile file(w->file().path());
            QVERIFY(file.resize(8192));
        }
        gate.open();
        QTRY_VERIFY(!t.isActive());
        const QStringList errors = w->boxes().errors();
        QCOMPARE(errors.size(), 1);
        QVERIFY2(errors[0].startsWith(QLatin1String("ADOTable1: ")), qPrintable(errors[0]));
        QCOMPARE(w->grid().model()->rowCount(), 0);
        QVERIFY(w->grid().findChild<QProgressBar*>(QStringLiteral("loadProgress"))->isHidden());
        w->type(QStringLiteral("x"));
        w->key(Qt::Key_Down);
        QVERIFY(!w->grid().isEditing());
        QCOMPARE(t.state(), DataSet::State::Inactive);
        QCOMPARE(w->boxes().errors().size(), 1);
    }
};

QTEST_MAIN(TestLoading)
#include "tst_loading.moc"
