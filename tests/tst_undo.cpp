// Ctrl+Z and Ctrl+Y (Ctrl+Shift+Z) in the window: its own stored changes
// undone and done again through a kept ledger's history, as "ledgerdb
// restore" undoes them, on the file and on the test server, driven by keys.
#include "ledger/LedgerFile.h"
#include "ledger/LedgerHistory.h"
#include "platform/data/DataSet.h"
#include "platform/datagrid/DataGrid.h"
#include "support/BothEngines.h"
#include "support/KeyScript.h"
#include "support/LedgerDb.h"
#include "support/LedgerWindow.h"

#include <QLineEdit>
#include <QTest>

namespace {

// Every entry as the grid shows it: ID, amounts, balance and name.
QStringList shown(LedgerWindow& w)
{
    QStringList rows;
    const int count = w.form().ADOTable1->rowCount();
    for (int row = 0; row < count; ++row) {
        QStringList cells;
        for (int column : {0, 1, 2, 3, 4, 5})
            cells << w.cell(row, column);
        rows << cells.join(u'|');
    }
    return rows;
}

// The same of what the ledger holds, as the grid shows amounts.
QStringList stored(const TestLedger& ledger)
{
    auto amount = [](const QString& a) { return a.isEmpty() ? a : QString::number(a.toDouble(), 'f', 2); };
    QStringList rows;
    for (const Entry& e : ledger.rows())
        rows << QStringList{QString::number(*e.id), e.type, amount(e.income), amount(e.outcome), amount(e.balance), e.name}.join(u'|');
    return rows;
}

// "ledgerdb balance" finds every balance right, and the ledger keeping it.
void verifyKept(const TestLedger& ledger)
{
    const ToolRun r = ledgerdb({QStringLiteral("balance"), ledger.argument()});
    QVERIFY2(r.status == 0 && r.outText().contains(QLatin1String("The ledger keeps its balance itself")), qPrintable(r.outText() + r.err));
}

std::int64_t lastChange(const TestLedger& ledger)
{
    ledger::LedgerFile file(ledger.location());
    return ledger::History(file).lastNumber();
}

}  // namespace

class TestUndo : public BothEngines {
    Q_OBJECT

    std::unique_ptr<LedgerWindow> window(bool kept = true) const
    {
        return std::make_unique<LedgerWindow>(
            sampleEntries(), true, false,
            [kept](TestLedger& ledger) {
                if (kept)
                    ledger.keepBalance();
            },
            backend());
    }

private slots:
    // Undone, the ledger is as it was, balances included, and the grid shows
    // it at once with the cursor on the entry; redone, it is as it was after
    // the change. Each is a change the ledger records, and neither raises the
    // mark of another program's change.
    void undoAndRedoGiveTheLedgerBack_data()
    {
        QTest::addColumn<QString>("keys");
        QTest::addColumn<int>("undoneRow");
        QTest::addColumn<int>("redoneRow");
        QTest::addColumn<QString>("redo");
        QTest::newRow("a store") << "click:1,3 type:20 Down" << 1 << 1 << "C-Y";
        QTest::newRow("an insert") << "click:3,3 Down type:5 Tab type:Pens Up" << 3 << 4 << "C-Y";
        QTest::newRow("a delete") << "click:1,5 C-Del" << 1 << 1 << "C-S-Z";
        QTest::newRow("the first entry's amount") << "click:0,2 type:250.01 Down" << 0 << 0 << "C-S-Z";
    }
    void undoAndRedoGiveTheLedgerBack()
    {
        QFETCH(QString, keys);
        QFETCH(int, undoneRow);
        QFETCH(int, redoneRow);
        QFETCH(QString, redo);
        auto w = window();
        DataSet& t = *w->form().ADOTable1;
        const QStringList before = stored(w->file());
        QCOMPARE(shown(*w), before);
        w->boxes().answers = {dialogs::Answer::Ok};
        play(*w, keys);
        QCOMPARE(w->boxes().errors(), QStringList());
        const QStringList after = stored(w->file());
        QVERIFY(after != before);
        QCOMPARE(shown(*w), after);
        const std::int64_t changes = lastChange(w->file());
        const int column = w->column();

        w->boxes().clear();
        play(*w, QStringLiteral("C-Z"));
        QCOMPARE(w->boxes().texts(), QStringList());
        QCOMPARE(stored(w->file()), before);
        QCOMPARE(shown(*w), before);
        QCOMPARE(w->row(), undoneRow);
        QCOMPARE(w->grid().currentIndex().row(), undoneRow);
        QCOMPARE(w->column(), column);
        QCOMPARE(t.state(), DataSet::State::Browse);
        QVERIFY(lastChange(w->file()) > changes);
        verifyKept(w->file());

        play(*w, redo);
        QCOMPARE(w->boxes().texts(), QStringList());
        QCOMPARE(stored(w->file()), after);
        QCOMPARE(shown(*w), after);
        QCOMPARE(w->row(), redoneRow);
        verifyKept(w->file());
        // And back once more: the redone change is the window's own too.
        play(*w, QStringLiteral("C-Z"));
        QCOMPARE(stored(w->file()), before);
        QCOMPARE(shown(*w), before);
        t.checkForChanges();
        QVERIFY(!t.isChangedElsewhere());
        QCOMPARE(w->boxes().texts(), QStringList());
    }

    // Repeated, Ctrl+Z goes back through the window's changes, newest
    // first, the same entry changed twice too and across F5; Ctrl+Y does
    // them again in turn; then there is nothing left either way.
    void goesBackThroughTheWindowsChanges()
    {
        auto w = window();
        QList<QStringList> states{stored(w->file())};
        w->boxes().answers = {dialogs::Answer::Ok};
        for (const char* keys : {"click:1,3 type:20 Down", "click:1,3 type:21 Down", "F5 click:3,5 C-Del", "click:0,5 type:Wages Down"}) {
            play(*w, QString::fromLatin1(keys));
            states << stored(w->file());
        }
        QCOMPARE(w->boxes().errors(), QStringList());
        w->boxes().clear();
        for (int i = int(states.size()) - 2; i >= 0; --i) {
            play(*w, QStringLiteral("C-Z"));
            QCOMPARE(stored(w->file()), states[i]);
            QCOMPARE(shown(*w), states[i]);
        }
        QCOMPARE(w->boxes().texts(), QStringList());
        play(*w, QStringLiteral("C-Z"));
        QCOMPARE(w->boxes().errors(), QStringList{QStringLiteral("There is nothing to undo.")});
        for (int i = 1; i < int(states.size()); ++i) {
            play(*w, QStringLiteral("C-Y"));
            QCOMPARE(stored(w->file()), states[i]);
            QCOMPARE(shown(*w), states[i]);
        }
        w->boxes().clear();
        play(*w, QStringLiteral("C-Y"));
        QCOMPARE(w->boxes().errors(), QStringList{QStringLiteral("There is nothing to redo.")});
        // A new change after an undo leaves nothing to redo.
        play(*w, QStringLiteral("C-Z click:2,5 type:Tram Down"));
        w->boxes().clear();
        play(*w, QStringLiteral("C-Y"));
        QCOMPARE(w->boxes().errors(), QStringList{QStringLiteral("There is nothing to redo.")});
        verifyKept(w->file());
    }

    // Another program changed the entry since: the undo (or the redo) is
    // refused with a box, and nothing changes. Its change of another entry
    // does not stand in the way.
    void anotherProgramsChangeOfTheEntryStandsInTheWay_data()
    {
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("error");
        QTest::newRow("undo") << "C-Z"
                              << "UPDATE \"AList\" SET \"ActName\" = 'Coach' WHERE \"ID\" = 2"
                              << "The entry with ID 2 was changed by another program since; it was not undone. F5 shows it as it is now.";
        QTest::newRow("undo of a delete") << "click:3,5 C-Del C-Z"
                                          << "INSERT INTO \"AList\" (\"ID\", \"ActName\") VALUES (4, 'theirs')"
                                          << "The entry with ID 4 was changed by another program since; it was not undone. F5 shows it "
                                             "as it is now.";
        QTest::newRow("redo") << "C-Z C-Y"
                              << "UPDATE \"AList\" SET \"Outcome\" = 3 WHERE \"ID\" = 2"
                              << "The entry with ID 2 was changed by another program since; it was not changed again. F5 shows it as "
                                 "it is now.";
        QTest::newRow("another entry changed") << "C-Z"
                                               << "UPDATE \"AList\" SET \"Outcome\" = 3 WHERE \"ID\" = 3"
                                               << "";
    }
    void anotherProgramsChangeOfTheEntryStandsInTheWay()
    {
        QFETCH(QString, keys);
        QFETCH(QString, sql);
        QFETCH(QString, error);
        auto w = window();
        w->boxes().answers = {dialogs::Answer::Ok};
        play(*w, QStringLiteral("click:1,3 type:20 Down"));
        // All but the last key before the other program's change.
        QStringList steps = keys.split(u' ');
        const QString last = steps.takeLast();
        play(*w, steps.join(u' '));
        w->file().exec(sql);
        const QStringList before = stored(w->file());
        w->boxes().clear();
        play(*w, last);
        if (error.isEmpty()) {
            QCOMPARE(w->boxes().errors(), QStringList());
            QCOMPARE(w->file().rows()[1].outcome, QStringLiteral("12.5"));
        } else {
            QCOMPARE(w->boxes().errors(), QStringList{error});
            QCOMPARE(stored(w->file()), before);
        }
        verifyKept(w->file());
    }

    // With nothing of the window's to undo, it says so; a ledger that does
    // not keep its balance records no changes, and the box says how to make
    // it keep them.
    void nothingToUndo_data()
    {
        QTest::addColumn<bool>("kept");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("error");
        QTest::newRow("nothing stored yet") << true << "C-Z"
                                            << "There is nothing to undo.";
        QTest::newRow("nothing undone yet") << true << "click:1,3 type:20 Down C-Y"
                                            << "There is nothing to redo.";
        const QString notKept = QStringLiteral(
            "There is nothing to undo: this ledger does not keep its balance, so it records no changes that could be undone. "
            "\"ledgerdb balance --keep\" makes it keep its balance and record every change from then on.");
        QTest::newRow("a ledger that does not keep its balance") << false << "click:1,3 type:20 Down C-Z" << notKept;
    }
    void nothingToUndo()
    {
        QFETCH(bool, kept);
        QFETCH(QString, keys);
        QFETCH(QString, error);
        auto w = window(kept);
        QStringList steps = keys.split(u' ');
        const QString last = steps.takeLast();
        play(*w, steps.join(u' '));
        const QStringList before = stored(w->file());
        w->boxes().clear();
        play(*w, last);
        QCOMPARE(w->boxes().errors(), QStringList{error});
        QCOMPARE(stored(w->file()), before);
        QCOMPARE(shown(*w), before);
    }

    // With the cell editor open, Ctrl+Z is the editor's own: it takes back
    // what was typed, and the ledger is left alone.
    void inTheCellEditorCtrlZIsTheEditors()
    {
        auto w = window();
        play(*w, QStringLiteral("click:1,3 type:20 Down click:2,5 F2"));
        auto* editor = qobject_cast<QLineEdit*>(w->grid().cellEditor());
        QVERIFY(editor);
        play(*w, QStringLiteral("End type:s"));
        QCOMPARE(editor->text(), QStringLiteral("Buss"));
        const QStringList before = stored(w->file());
        w->boxes().clear();
        play(*w, QStringLiteral("C-Z"));
        QCOMPARE(editor->text(), QStringLiteral("Bus"));
        QVERIFY(w->grid().isEditing());
        QCOMPARE(w->boxes().texts(), QStringList());
        QCOMPARE(stored(w->file()), before);
    }
};

QTEST_MAIN(TestUndo)
#include "tst_undo.moc"
