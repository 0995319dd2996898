// The window during a long store, delete, undo or F5, on the file and on
// the test server: it goes on painting with a busy cursor, the keys and
// clicks given meanwhile are handled afterwards in the order they came, a
// failed store still shows its box and stays on the row, and closing the
// window meanwhile loses nothing. A step is made long by holding it back
// (StepRunner's hook) until the test has seen the window wait; the input is
// given as the platform gives it, through the window system's queue.
#include "platform/data/DataError.h"
#include "platform/data/DataSet.h"
#include "platform/datagrid/DataGrid.h"
#include "support/BothEngines.h"
#include "support/KeyScript.h"
#include "support/LedgerWindow.h"
#include "support/StepGate.h"

#include <qpa/qwindowsysteminterface.h>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QTest>

namespace {

// Input as the platform hands it over: queued for the window, delivered
// by the event loop.
void queueKey(QWindow* window, Qt::Key key, Qt::KeyboardModifiers modifiers, const QString& text = {})
{
    QWindowSystemInterface::handleKeyEvent<QWindowSystemInterface::AsynchronousDelivery>(window, QEvent::KeyPress, key, modifiers, text);
    QWindowSystemInterface::handleKeyEvent<QWindowSystemInterface::AsynchronousDelivery>(window, QEvent::KeyRelease, key, modifiers, text);
}

void queueClick(LedgerWindow& w, int row, int column)
{
    DataGrid& g = w.grid();
    const QRect r = g.visualRect(g.model()->index(row, g.horizontalHeader()->logicalIndex(column)));
    QWindow* window = w.form().windowHandle();
    const QPointF local = g.viewport()->mapTo(&w.form(), r.center());
    const QPointF global = w.form().mapToGlobal(local);
    // On the clock of QTest's own clicks, a double click's time after the
    // last, so that the real clock's time never makes two clicks one double
    // click.
    QTest::lastMouseTimestamp += QTest::mouseDoubleClickInterval;
    const auto at = ulong(QTest::lastMouseTimestamp);
    QWindowSystemInterface::handleMouseEvent<QWindowSystemInterface::AsynchronousDelivery>(window, at, local, global, Qt::LeftButton,
                                                                                           Qt::LeftButton, QEvent::MouseButtonPress);
    QWindowSystemInterface::handleMouseEvent<QWindowSystemInterface::AsynchronousDelivery>(window, at + 1, local, global, Qt::NoButton,
                                                                                           Qt::LeftButton, QEvent::MouseButtonRelease);
}

// Queues a script of input ("click:ROW,COLUMN", "type:TEXT", key names,
// "close" for the window's close button).
void queueInput(LedgerWindow& w, const QString& script)
{
    QWindow* window = w.form().windowHandle();
    for (const QString& step : script.split(u' ', Qt::SkipEmptyParts)) {
        if (step.startsWith(QLatin1String("click:"))) {
            const QStringList at = step.mid(6).split(u',');
            queueClick(w, at[0].toInt(), at[1].toInt());
        } else if (step.startsWith(QLatin1String("type:"))) {
            for (const QChar c : step.mid(5))
                queueKey(window, Qt::Key(QKeySequence(QString(c).toUpper())[0].key()), Qt::NoModifier, QString(c));
        } else if (step == QLatin1String("close")) {
            QWindowSystemInterface::handleCloseEvent<QWindowSystemInterface::AsynchronousDelivery>(window);
        } else if (const std::optional<KeyStroke> k = keyNamed(step)) {
            queueKey(window, k->key, k->modifiers);
        } else {
            QFAIL(qPrintable(QStringLiteral("unknown step %1").arg(step)));
        }
    }
}

// Delivers the input queued.
void deliverInput()
{
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
}

// Every entry as the ledger holds it.
QStringList stored(const TestLedger& ledger)
{
    QStringList rows;
    for (const Entry& e : ledger.rows())
        rows << QStringList{QString::number(*e.id), e.type, e.income, e.outcome, e.balance, e.name}.join(u'|');
    return rows;
}

}  // namespace

class TestLongStep : public BothEngines {
    Q_OBJECT

    std::unique_ptr<LedgerWindow> window() const
    {
        return std::make_unique<LedgerWindow>(
            sampleEntries(), true, false, [](TestLedger& ledger) { ledger.keepBalance(); }, backend());
    }

private slots:
    // While the step is held the window repaints with a busy cursor and
    // handles none of the input given meanwhile; afterwards the step's
    // outcome is as without the wait, and the input is handled in the order
    // it came: the click, two rows down, a letter typed into the cell.
    void inputDuringALongStepIsHandledAfterItInOrder_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("script");
        QTest::newRow("a store") << ""
                                 << "click:1,3 type:20 Down";
        QTest::newRow("a store by Tab") << ""
                                        << "click:1,5 type:Coach Tab";
        QTest::newRow("a delete") << ""
                                  << "click:1,5 C-Del";
        QTest::newRow("an undo") << "click:1,3 type:20 Down"
                                 << "C-Z";
        QTest::newRow("a redo") << "click:1,3 type:20 Down C-Z"
                                << "C-Y";
        QTest::newRow("F5") << "click:2,5"
                            << "F5";
        QTest::newRow("F5 storing the row first") << ""
                                                  << "click:2,5 type:Tram F5";
    }
    void inputDuringALongStepIsHandledAfterItInOrder()
    {
        QFETCH(QString, before);
        QFETCH(QString, script);
        // The same without a wait, and without the input.
        QStringList expectedShown, expectedStored;
        {
            auto w = window();
            w->boxes().answers = {dialogs::Answer::Ok};
            play(*w, before + u' ' + script);
            expectedShown = w->shownRows();
            expectedStored = stored(w->file());
            QCOMPARE(w->boxes().errors(), QStringList());
        }
        auto w = window();
        w->boxes().answers = {dialogs::Answer::Ok};
        play(*w, before);
        const DuringStep seen = holdStep(*w, script, [&] { queueInput(*w, QStringLiteral("click:0,5 Down Down type:Q")); });
        QVERIFY(seen.held);
        QCOMPARE(seen.cursor, std::optional(Qt::WaitCursor));
        QVERIFY(seen.repainted);
        QCOMPARE(seen.after, seen.before);
        QCOMPARE(w->shownRows(), expectedShown);
        QCOMPARE(stored(w->file()), expectedStored);
        QCOMPARE(QGuiApplication::overrideCursor(), nullptr);

        deliverInput();
        QCOMPARE(w->boxes().errors(), QStringList());
        QCOMPARE(cursorState(*w), QStringLiteral("2,5 editing"));
        auto* editor = qobject_cast<QLineEdit*>(w->grid().cellEditor());
        QVERIFY(editor);
        QCOMPARE(editor->text(), QStringLiteral("Q"));
        QCOMPARE(stored(w->file()), expectedStored);
    }

    // A long store that fails shows its box and stays on the row, every
    // value typed kept, as a quick one does.
    void aLongStoreThatFailsStaysOnTheRowWithItsBox()
    {
        auto w = window();
        play(*w, QStringLiteral("click:1,3 type:20"));
        w->file().exec(QStringLiteral("UPDATE \"AList\" SET \"Outcome\" = 3 WHERE \"ID\" = 2"));
        const QStringList before = stored(w->file());
        const DuringStep seen = holdStep(*w, QStringLiteral("Down"), {});
        QVERIFY(seen.held);
        QVERIFY(seen.repainted);
        deliverInput();
        const QStringList errors = w->boxes().errors();
        QCOMPARE(errors.size(), 1);
        QVERIFY2(errors[0].contains(QLatin1String("F5")), qPrintable(errors[0]));
        QCOMPARE(w->row(), 1);
        QCOMPARE(w->form().ADOTable1->state(), DataSet::State::Edit);
        QCOMPARE(w->cell(1, 3), QStringLiteral("20.00"));
        QCOMPARE(stored(w->file()), before);
    }

    // While a step runs, another change of the data set (a program's own
    // call, as input is held) is refused and starts nothing; the step under
    // way ends as it would have.
    void noSecondChangeStartsDuringAStep()
    {
        auto w = window();
        DataSet& t = *w->form().ADOTable1;
        QString refused;
        const DuringStep seen = holdStep(*w, QStringLiteral("click:1,3 type:20 Down"), [&] {
            try {
                t.moveTo(3);
            } catch (const DataError& e) {
                refused = e.message();
            }
        });
        QVERIFY(seen.held);
        QCOMPARE(refused, QStringLiteral("The last change is still being made; try again once it is done."));
        QCOMPARE(w->boxes().errors(), QStringList());
        QCOMPARE(w->row(), 2);
        QCOMPARE(t.state(), DataSet::State::Browse);
        QCOMPARE(w->file().rows()[1].outcome, QStringLiteral("20"));
        QCOMPARE(w->cell(1, 4), QStringLiteral("80.00"));
    }

    // Closed during a long store, by its close button or by the program,
    // the window closes once the store is done; what was typed after the
    // store, before the close, is stored too.
    void closingDuringALongStoreLosesNothing_data()
    {
        QTest::addColumn<bool>("byProgram");
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("outcome3");
        QTest::newRow("the close button") << false << "close"
                                          << "7.25";
        QTest::newRow("the close button after more typing") << false << "type:5 close"
                                                            << "5";
        QTest::newRow("the program") << true << ""
                                     << "7.25";
    }
    void closingDuringALongStoreLosesNothing()
    {
        QFETCH(bool, byProgram);
        QFETCH(QString, input);
        QFETCH(QString, outcome3);
        auto w = window();
        const DuringStep seen = holdStep(*w, QStringLiteral("click:1,3 type:20 Down"), [&] {
            queueInput(*w, input);
            if (byProgram)
                w->form().close();
        });
        QVERIFY(seen.held);
        QVERIFY(w->form().isVisible());
        deliverInput();
        QVERIFY(!w->form().isVisible());
        QCOMPARE(w->boxes().errors(), QStringList());
        const std::vector<Entry> rows = w->file().rows();
        QCOMPARE(rows[1].outcome, QStringLiteral("20"));
        QCOMPARE(rows[2].outcome, outcome3);
    }
};

QTEST_MAIN(TestLongStep)
#include "tst_longstep.moc"
