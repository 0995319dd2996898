// F5 opens the table again, and the window says when another program changed
// the ledger: on the file and on the test server, driven by keys as a user
// drives the window, and checked against what the ledger holds.
#include "ledger/LedgerFile.h"
#include "ledger/LedgerHistory.h"
#include "platform/data/DataSet.h"
#include "platform/datagrid/DataGrid.h"
#include "support/BothEngines.h"
#include "support/KeyScript.h"
#include "support/LedgerDb.h"
#include "support/LedgerWindow.h"
#include "support/ReadGate.h"

#include <libpq-fe.h>
#include <QAccessible>
#include <QLabel>
#include <QScrollBar>
#include <QTest>
#include <QTimer>

namespace {

// Each row the grid shows, as "ID|ActName".
QStringList shownRows(LedgerWindow& w)
{
    QStringList rows;
    for (int row = 0; row < w.grid().model()->rowCount(); ++row)
        rows << w.cell(row, 0) + u'|' + w.cell(row, 5);
    return rows;
}

// The same of what the ledger holds, in ID order.
QStringList storedRows(const TestLedger& ledger)
{
    QStringList rows;
    for (const Entry& e : ledger.rows())
        rows << QString::number(*e.id) + u'|' + e.name;
    return rows;
}

// Each entry's ID and balance as the grid shows them, and as the ledger holds them.
QStringList shownBalances(LedgerWindow& w)
{
    QStringList rows;
    for (int row = 0; row < w.grid().model()->rowCount(); ++row)
        rows << w.cell(row, 0) + u'=' + w.cell(row, 4);
    return rows;
}

QStringList storedBalances(const TestLedger& ledger)
{
    QStringList rows;
    for (const Entry& e : ledger.rows())
        rows << QString::number(*e.id) + u'=' + QString::number(e.balance.toDouble(), 'f', 2);
    return rows;
}

QLabel* changedMark(LedgerWindow& w)
{
    return w.grid().findChild<QLabel*>(QStringLiteral("changedElsewhere"));
}

QString description(LedgerWindow& w)
{
    return QAccessible::queryAccessibleInterface(&w.grid())->text(QAccessible::Description);
}

// The rows of the table written since the server began counting, as its
// statistics count them: an engine's own writes come in there some time after
// they were made.
qint64 countedWrites(const TestLedger& ledger)
{
    PGconn* conn = PQconnectdb(ledger.location().server.toUtf8().constData());
    PGresult* r = PQexec(conn,
                         "SELECT pg_stat_get_tuples_inserted('\"AList\"'::regclass) + pg_stat_get_tuples_updated('\"AList\"'::regclass)"
                         " + pg_stat_get_tuples_deleted('\"AList\"'::regclass)");
    const qint64 n = PQresultStatus(r) == PGRES_TUPLES_OK ? QByteArray(PQgetvalue(r, 0, 0)).toLongLong() : -1;
    PQclear(r);
    PQfinish(conn);
    return n;
}

void placeCursor(LedgerWindow& w, int row, int column)
{
    w.form().ADOTable1->moveTo(row);
    w.grid().setSelectedIndex(column);
    w.boxes().clear();
}

}  // namespace

class TestReload : public BothEngines {
    Q_OBJECT

    std::unique_ptr<LedgerWindow> window(const std::vector<Entry>& entries = sampleEntries(),
                                         const std::function<void(TestLedger&)>& prepare = {}) const
    {
        return std::make_unique<LedgerWindow>(entries, true, false, prepare, backend());
    }

private slots:
    // What another program did shows after F5: the cursor on the same entry
    // (the next one when it is gone, the last when none follows) and in the
    // same column, no column notice, no box.
    void anotherProgramsChangesShowAfterF5_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("id");
        QTest::newRow("an entry added") << "INSERT INTO \"AList\" (\"TypeName\", \"Outcome\", \"ActName\") VALUES ('Outcome', 3, 'theirs')"
                                        << 2 << "3";
        QTest::newRow("the entry changed") << "UPDATE \"AList\" SET \"ActName\" = 'Tram' WHERE \"ID\" = 3" << 2 << "3";
        QTest::newRow("an entry above deleted") << "DELETE FROM \"AList\" WHERE \"ID\" = 1" << 1 << "3";
        QTest::newRow("the entry deleted") << "DELETE FROM \"AList\" WHERE \"ID\" = 3" << 2 << "4";
        QTest::newRow("it and those after deleted") << "DELETE FROM \"AList\" WHERE \"ID\" >= 3" << 1 << "2";
        QTest::newRow("an entry put in above it") << "DELETE FROM \"AList\" WHERE \"ID\" = 2;"
                                                     " INSERT INTO \"AList\" (\"ID\", \"ActName\") VALUES (2, 'again')"
                                                  << 2 << "3";
    }
    void anotherProgramsChangesShowAfterF5()
    {
        QFETCH(QString, sql);
        QFETCH(int, row);
        QFETCH(QString, id);
        auto w = window();
        placeCursor(*w, 2, 5);
        w->file().exec(sql);
        QVERIFY(shownRows(*w) != storedRows(w->file()));
        play(*w, QStringLiteral("F5"));
        QCOMPARE(shownRows(*w), storedRows(w->file()));
        QCOMPARE(w->row(), row);
        QCOMPARE(w->cell(row, 0), id);
        QCOMPARE(w->column(), 5);
        QCOMPARE(w->grid().currentIndex().row(), row);
        QCOMPARE(w->form().ADOTable1->state(), DataSet::State::Browse);
        QCOMPARE(w->boxes().texts(), QStringList());
        QCOMPARE(w->form().windowTitle(), QStringLiteral("Form1"));
        // The rows are the grid's as ever: a move lands where it should.
        play(*w, QStringLiteral("C-End"));
        QCOMPARE(w->cell(w->row(), 0), storedRows(w->file()).last().section(u'|', 0, 0));
    }

    // The view stays where it was scrolled to, and the cursor where it was.
    void theViewStaysWhereItWas()
    {
        auto w = window(manyEntries(400));
        placeCursor(*w, 200, 3);
        const int top = w->grid().verticalScrollBar()->value();
        QVERIFY(top > 100);
        w->file().exec(QStringLiteral("INSERT INTO \"AList\" (\"ActName\") VALUES ('theirs'); DELETE FROM \"AList\" WHERE \"ID\" = 400"));
        play(*w, QStringLiteral("F5"));
        QCOMPARE(w->grid().verticalScrollBar()->value(), top);
        QCOMPARE(w->row(), 200);
        QCOMPARE(w->column(), 3);
        QTRY_VERIFY(!w->form().ADOTable1->isLoading());
        QCOMPARE(w->cell(399, 5), QStringLiteral("theirs"));
        QCOMPARE(w->grid().verticalScrollBar()->value(), top);
        QCOMPARE(w->boxes().texts(), QStringList());
    }

    // A row with changes not stored yet is stored first, as leaving it would
    // store it: from the open cell editor, or with the editor closed.
    void aChangedRowIsStoredFirst_data()
    {
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("stored");
        QTest::newRow("the cell editor open") << "type:Tram"
                                              << "Tram";
        QTest::newRow("the editor closed") << "C-Quote"
                                           << "Lunch";
    }
    void aChangedRowIsStoredFirst()
    {
        QFETCH(QString, keys);
        QFETCH(QString, stored);
        auto w = window();
        placeCursor(*w, 2, 5);
        play(*w, keys);
        QVERIFY(w->form().ADOTable1->isModified() || w->grid().isEditing());
        w->file().exec(QStringLiteral("INSERT INTO \"AList\" (\"ActName\") VALUES ('theirs')"));
        play(*w, QStringLiteral("F5"));
        QCOMPARE(w->file().rows()[2].name, stored);
        QCOMPARE(shownRows(*w), storedRows(w->file()));
        QCOMPARE(w->row(), 2);
        QCOMPARE(w->column(), 5);
        QVERIFY(!w->grid().isEditing());
        QCOMPARE(w->boxes().texts(), QStringList());
    }

    // A store that fails stays on the row with its box, exactly as leaving
    // the row would, and nothing is read again. The box says how to see the
    // row as it is now: F5.
    void aFailedStoreStaysOnTheRowAndReadsNothing()
    {
        auto w = window();
        placeCursor(*w, 2, 5);
        play(*w, QStringLiteral("type:Tram"));
        w->file().exec(
            QStringLiteral("UPDATE \"AList\" SET \"ActName\" = 'Coach' WHERE \"ID\" = 3;"
                           " INSERT INTO \"AList\" (\"ActName\") VALUES ('theirs')"));
        const std::vector<Entry> stored = w->file().rows();
        play(*w, QStringLiteral("F5"));
        QCOMPARE(w->boxes().errors().size(), 1);
        QVERIFY2(w->boxes().errors().first().contains(QLatin1String("F5 opens the table again and shows the row as it is now")),
                 qPrintable(w->boxes().errors().first()));
        QCOMPARE(w->file().rows(), stored);
        QCOMPARE(w->grid().model()->rowCount(), 4);
        QCOMPARE(w->row(), 2);
        QCOMPARE(w->form().ADOTable1->state(), DataSet::State::Edit);
        QCOMPARE(w->cell(2, 5), QStringLiteral("Tram"));
        // Given up with Esc, the row shows what the ledger holds after F5.
        play(*w, QStringLiteral("Esc Esc F5"));
        QCOMPARE(shownRows(*w), storedRows(w->file()));
        QCOMPARE(w->cell(2, 5), QStringLiteral("Coach"));
    }

    // A read that fails says why in its box and leaves the rows as they
    // were, the cursor where it was.
    void aFailedReadLeavesTheRowsAsTheyWere()
    {
        auto w = window();
        placeCursor(*w, 2, 5);
        const QStringList before = shownRows(*w);
        w->file().exec(QStringLiteral("DROP TABLE \"AList\""));
        play(*w, QStringLiteral("F5"));
        QCOMPARE(w->boxes().errors().size(), 1);
        QVERIFY2(w->boxes().errors().first().contains(QLatin1String("AList")), qPrintable(w->boxes().errors().first()));
        QCOMPARE(shownRows(*w), before);
        QCOMPARE(w->row(), 2);
        QCOMPARE(w->column(), 5);
        QVERIFY(w->form().ADOTable1->isActive());
    }

    // F5 while the rows are still being read: the rows as the ledger holds
    // them now, read as the first open read them, the cursor on its entry.
    // (A file's read keeps other programs from writing to it until it ends:
    // there only the server's rows can have changed meanwhile.)
    void duringTheBackgroundRead()
    {
        ReadGate gate;
        auto w = window(manyEntries(3000));
        DataSet& t = *w->form().ADOTable1;
        QVERIFY(t.isLoading());
        placeCursor(*w, 10, 5);
        if (onServer()) {
            w->file().exec(
                QStringLiteral("DELETE FROM \"AList\" WHERE \"ID\" = 5; UPDATE \"AList\" SET \"ActName\" = 'theirs' WHERE \"ID\" = 11;"
                               " DELETE FROM \"AList\" WHERE \"ID\" = 2999"));
        }
        play(*w, QStringLiteral("F5"));
        QVERIFY(t.isLoading());
        const int row = onServer() ? 9 : 10;
        QCOMPARE(w->row(), row);
        QCOMPARE(w->cell(row, 5), onServer() ? QStringLiteral("theirs") : QStringLiteral("row 11"));
        QCOMPARE(w->grid().model()->rowCount(), DataSet::kFirstRows);
        gate.open();
        QTRY_VERIFY(!t.isLoading());
        QCOMPARE(shownRows(*w), storedRows(w->file()));
        QCOMPARE(t.rowCount(), onServer() ? 2998 : 3000);
        QCOMPARE(w->row(), row);
        QCOMPARE(w->column(), 5);
        QCOMPARE(w->boxes().texts(), QStringList());
    }

    // F5 on a row read ahead of the rest while the rows are still read (by
    // Ctrl+End, or a move far down): the new read takes the cursor's entry by
    // its key at once, as the move did, without waiting for the rows before
    // it, and the cursor stays on it, whatever another program deleted
    // before it meanwhile; the next entry when it was deleted itself. (On a
    // file nobody else writes during the read.)
    void onARowReadAheadDuringTheBackgroundRead_data()
    {
        QTest::addColumn<int>("row");          // moved to; -1: Ctrl+End
        QTest::addColumn<QString>("deleted");  // the IDs another program deletes meanwhile
        QTest::addColumn<QString>("entry");    // the cursor's after F5, on the server
        QTest::addColumn<QString>("above");    // the row's above it, on the server
        QTest::newRow("the last entry") << -1 << "5"
                                        << "row 3000"
                                        << "row 2999";
        QTest::newRow("an entry far down") << 2600 << "5"
                                           << "row 2601"
                                           << "row 2600";
        QTest::newRow("the last entry, deleted") << -1 << "5, 3000"
                                                 << "row 2999"
                                                 << "row 2998";
        QTest::newRow("an entry far down, deleted") << 2600 << "5, 2601"
                                                    << "row 2602"
                                                    << "row 2600";
    }
    void onARowReadAheadDuringTheBackgroundRead()
    {
        QFETCH(int, row);
        QFETCH(QString, deleted);
        QFETCH(QString, entry);
        QFETCH(QString, above);
        ReadGate gate;
        auto w = window(manyEntries(3000));
        DataSet& t = *w->form().ADOTable1;
        QVERIFY(t.isLoading());
        if (row < 0)
            w->key(Qt::Key_End, Qt::ControlModifier);
        else
            t.moveTo(row);
        QVERIFY(t.isLoading());
        const QString before = w->cell(w->row(), 5);
        const int column = w->column();
        QCOMPARE(before, row < 0 ? QStringLiteral("row 3000") : QStringLiteral("row 2601"));
        if (onServer()) {
            w->file().exec(QStringLiteral("DELETE FROM \"AList\" WHERE \"ID\" IN (%1)").arg(deleted));
        } else {
            entry = before;
            above = row < 0 ? QStringLiteral("row 2999") : QStringLiteral("row 2600");
        }
        // Were F5 to wait for the read after all, the read goes on after a
        // while, and the checks below fail (the gate is not opened by the
        // window's waits: a slow machine would make F5's step one).
        QTimer letGo;
        letGo.setSingleShot(true);
        QObject::connect(&letGo, &QTimer::timeout, [&gate] { gate.open(); });
        letGo.start(20000);
        play(*w, QStringLiteral("F5"));
        letGo.stop();
        QVERIFY(t.isLoading());
        QVERIFY2(t.rowsRead() < 3000 / 2, qPrintable(QString::number(t.rowsRead())));
        QCOMPARE(w->cell(w->row(), 5), entry);
        QCOMPARE(w->column(), column);
        // The rows the view shows around it are read too.
        QCOMPARE(w->cell(w->row() - 1, 5), above);
        gate.open();
        QTRY_VERIFY(!t.isLoading());
        QCOMPARE(shownRows(*w), storedRows(w->file()));
        QCOMPARE(w->cell(w->row(), 5), entry);
        QCOMPARE(w->boxes().texts(), QStringList());
    }

    // What a user met before F5: after another program brought a deleted
    // entry back (and after keeping was switched on), the window's own store
    // showed later balances that did not add up with the rows above. After
    // F5 they do.
    void theBalancesAddUpAfterF5_data()
    {
        QTest::addColumn<bool>("keptAtFirst");
        QTest::newRow("an entry restored") << true;
        QTest::newRow("keeping switched on") << false;
    }
    void theBalancesAddUpAfterF5()
    {
        QFETCH(bool, keptAtFirst);
        auto w = window(sampleEntries(), [&](TestLedger& ledger) {
            if (keptAtFirst)
                ledger.keepBalance();
        });
        if (keptAtFirst) {
            w->file().exec(QStringLiteral("DELETE FROM \"AList\" WHERE \"ID\" = 2"));
            play(*w, QStringLiteral("F5"));
            ledger::LedgerFile file(w->file().location());
            const std::int64_t deletion = ledger::History(file).lastNumber();
            const ToolRun r = ledgerdb({QStringLiteral("restore"), w->file().argument(), QString::number(deletion)});
            QVERIFY2(r.status == 0, qPrintable(r.err));
        } else {
            const ToolRun r = ledgerdb({QStringLiteral("balance"), w->file().argument(), QStringLiteral("--keep")});
            QVERIFY2(r.status == 0, qPrintable(r.err));
        }
        play(*w, QStringLiteral("F5"));
        QCOMPARE(w->grid().model()->rowCount(), 4);
        play(*w, QStringLiteral("click:2,3 type:5 Down"));
        QCOMPARE(w->boxes().errors(), QStringList());
        QCOMPARE(shownBalances(*w), storedBalances(w->file()));
        QCOMPARE(w->cell(3, 4), QStringLiteral("102.49"));
    }

    // The mark in the corner: another program's change raises it, quietly;
    // the window's own stores never do; F5 takes it away.
    void theMarkSaysAnotherProgramChangedTheLedger_data()
    {
        QTest::addColumn<bool>("kept");
        QTest::newRow("a ledger that keeps its balance") << true;
        QTest::newRow("one that does not") << false;
    }
    void theMarkSaysAnotherProgramChangedTheLedger()
    {
        QFETCH(bool, kept);
        auto w = window(sampleEntries(), [&](TestLedger& ledger) {
            if (kept)
                ledger.keepBalance();
            // The entries were written just before the window opens: on a
            // server they are to be counted first, or the window could not
            // tell them from a change made after it read them.
            if (onServer())
                QTRY_VERIFY_WITH_TIMEOUT(countedWrites(ledger) >= 4, 20000);
        });
        DataSet& t = *w->form().ADOTable1;
        QLabel* mark = changedMark(*w);
        QVERIFY(mark);
        QVERIFY(mark->isHidden());
        const qint64 counted = onServer() ? countedWrites(w->file()) : 0;
        // The window's own store, insert and delete.
        w->boxes().answers = {dialogs::Answer::Ok};
        placeCursor(*w, 1, 5);
        play(*w, QStringLiteral("type:Tram Down C-End Down type:Pens Up C-End C-Del"));
        QCOMPARE(w->boxes().errors(), QStringList());
        QCOMPARE(w->file().rows().size(), std::size_t(4));
        // A server counts the rows others wrote by its statistics, which take
        // the window's own some time after they were written.
        if (onServer() && !kept)
            QTRY_VERIFY_WITH_TIMEOUT(countedWrites(w->file()) >= counted + 3, 20000);
        t.checkForChanges();
        QVERIFY(!t.isChangedElsewhere());
        QVERIFY(mark->isHidden());
        QCOMPARE(description(*w), QString());

        w->boxes().clear();
        w->file().exec(QStringLiteral("UPDATE \"AList\" SET \"ActName\" = 'Coach' WHERE \"ID\" = 3"));
        QTRY_VERIFY_WITH_TIMEOUT(mark->isVisible(), 20000);
        QCOMPARE(mark->toolTip(), QStringLiteral("The ledger was changed by another program. F5 shows it."));
        QCOMPARE(description(*w), QStringLiteral("The ledger was changed by another program. F5 shows it."));
        QCOMPARE(w->boxes().texts(), QStringList());
        QCOMPARE(w->form().windowTitle(), QStringLiteral("Form1"));
        // Nothing changes in the grid until F5.
        QCOMPARE(w->cell(2, 5), QStringLiteral("Bus"));
        play(*w, QStringLiteral("F5"));
        QVERIFY(mark->isHidden());
        QCOMPARE(description(*w), QString());
        QCOMPARE(w->cell(2, 5), QStringLiteral("Coach"));
        // What F5 showed is no change since, also when F5 came before the
        // mark. (A server's statistics may count a change after F5 read it:
        // there the mark can come for it after all.)
        if (kept || !onServer()) {
            w->file().exec(QStringLiteral("UPDATE \"AList\" SET \"ActName\" = 'Coins' WHERE \"ID\" = 4"));
            play(*w, QStringLiteral("F5"));
            QCOMPARE(w->cell(3, 5), QStringLiteral("Coins"));
            t.checkForChanges();
            QVERIFY(mark->isHidden());
        }
        // And it comes again for the next change.
        w->file().exec(QStringLiteral("DELETE FROM \"AList\" WHERE \"ID\" = 1"));
        QTRY_VERIFY_WITH_TIMEOUT(mark->isVisible(), 20000);
    }
};

QTEST_MAIN(TestReload)
#include "tst_reload.moc"
