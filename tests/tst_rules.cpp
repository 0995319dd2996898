#include "app/Unit1.h"
#include "grid/ColumnRules.h"
#include "platform/data/DataSet.h"
#include "platform/data/DataSource.h"
#include "platform/data/Field.h"
#include "platform/datagrid/DataGrid.h"
#include "support/KeyScript.h"
#include "support/LedgerWindow.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Rows: 0 "Income", 1 "Outcome", 2 "Outcome", 3 "Income"; rows 4.. have the
// types a scenario asks for.
std::vector<Entry> entriesWith(const QString& extraType)
{
    auto entries = sampleEntries();
    entries.push_back(Entry{5, extraType, {}, {}, {}, QStringLiteral("odd type")});
    return entries;
}

void setMode(LedgerWindow& w, bool income)
{
    w.grid().columnByFieldName(QStringLiteral("Income")).setReadOnly(!income);
    w.grid().columnByFieldName(QStringLiteral("Outcome")).setReadOnly(income);
}

// Places the cursor without the rules (they would already move it).
void placeCursor(LedgerWindow& w, int row, int column)
{
    auto enter = [&w](DataGrid& g) { w.form().DBGridEh1ColEnter(&g); };
    auto exit = [&w](DataGrid& g) { w.form().DBGridEh1ColExit(&g); };
    w.grid().setOnColumnEnter({});
    w.grid().setOnColumnExit({});
    w.form().ADOTable1->moveTo(row);
    w.grid().setSelectedIndex(column);
    w.grid().setOnColumnEnter(enter);
    w.grid().setOnColumnExit(exit);
}

QString indexes(const QList<int>& list)
{
    QStringList out;
    for (int i : list)
        out << QString::number(i);
    return out.join(u' ');
}

}  // namespace

class TestRules : public QObject {
    Q_OBJECT
private slots:
    void startsInOutcomeModeWithoutANotice()
    {
        LedgerWindow w;
        QVERIFY(!w.incomeMode());
        QVERIFY(w.boxes().boxes.empty());
        QCOMPARE(w.column(), 0);
    }

    void scenarios_data()
    {
        QTest::addColumn<QString>("extraType");  // TypeName of row 4
        QTest::addColumn<bool>("incomeMode");
        QTest::addColumn<QString>("layout");  // "", "drag Balance last", "widen"
        QTest::addColumn<int>("startRow");
        QTest::addColumn<int>("startColumn");
        QTest::addColumn<QString>("script");
        QTest::addColumn<QString>("notices");
        QTest::addColumn<int>("endRow");
        QTest::addColumn<int>("endColumn");
        QTest::addColumn<bool>("endIncomeMode");

        const QString designed;
        QTest::newRow("Tab from TypeName holding Outcome") << "" << false << designed << 1 << 1 << "Tab"
                                                           << "3" << 1 << 3 << false;
        QTest::newRow("Right from TypeName holding Outcome") << "" << false << designed << 1 << 1 << "Right"
                                                             << "2 3" << 1 << 3 << false;
        QTest::newRow("Enter from TypeName holding Income") << "" << false << designed << 0 << 1 << "Enter"
                                                            << "3 4 5" << 0 << 5 << true;
        QTest::newRow("Right from TypeName holding Income") << "" << false << designed << 0 << 1 << "Right"
                                                            << "2" << 0 << 2 << true;
        QTest::newRow("click Income in income mode") << "" << true << designed << 0 << 5 << "click:0,2"
                                                     << "2" << 0 << 2 << true;
        QTest::newRow("Enter from Income in income mode") << "" << true << designed << 0 << 2 << "Enter"
                                                          << "3 4 5" << 0 << 5 << true;
        QTest::newRow("Enter in ActName goes to the next row") << "" << false << designed << 1 << 5 << "Enter"
                                                               << "1" << 2 << 1 << false;
        QTest::newRow("Left from TypeName") << "" << false << designed << 1 << 1 << "Left"
                                            << "0 1" << 1 << 1 << false;
        QTest::newRow("Home from TypeName") << "" << true << designed << 1 << 1 << "Home"
                                            << "0 1" << 1 << 1 << false;
        QTest::newRow("Shift+Tab reads the previous row's type") << "" << false << designed << 1 << 1 << "S-Tab"
                                                                 << "5" << 0 << 5 << true;
        QTest::newRow("Shift+Tab in the first row") << "" << false << designed << 0 << 1 << "S-Tab"
                                                    << "5" << 0 << 5 << true;
        QTest::newRow("Left from ActName, outcome mode") << "" << false << designed << 0 << 5 << "Left"
                                                         << "4 5" << 0 << 5 << false;
        QTest::newRow("Left from ActName, income mode") << "" << true << designed << 0 << 5 << "Left"
                                                        << "4 5" << 0 << 5 << true;
        QTest::newRow("lower-case income") << "income" << true << designed << 4 << 1 << "Tab"
                                           << "3" << 4 << 3 << false;
        QTest::newRow("Income with a trailing blank") << "Income " << true << designed << 4 << 1 << "Tab"
                                                      << "3" << 4 << 3 << false;
        QTest::newRow("empty type") << "" << true << designed << 4 << 1 << "Tab"
                                    << "3" << 4 << 3 << false;
        QTest::newRow("income mode kept on Down") << "" << false << designed << 0 << 1 << "Enter Down"
                                                  << "3 4 5" << 1 << 5 << true;
        QTest::newRow("Up and Down show nothing") << "" << false << designed << 1 << 3 << "Down Up Up Down"
                                                  << "" << 1 << 3 << false;
        QTest::newRow("click Balance") << "" << false << designed << 1 << 5 << "click:2,4"
                                       << "4 5" << 2 << 5 << false;
        QTest::newRow("Balance dragged last, Right") << "" << false << "drag" << 1 << 4 << "Right"
                                                     << "5 0 1" << 1 << 1 << false;
        QTest::newRow("Balance dragged last, click") << "" << false << "drag" << 1 << 3 << "click:1,5"
                                                     << "5 0 1" << 1 << 1 << false;
        QTest::newRow("widened in income mode, Tab enters Income") << "" << true << "widen" << 0 << 1 << "Tab"
                                                                   << "2" << 0 << 2 << true;
        QTest::newRow("widened, tab stops follow outcome mode") << "" << false << "widen" << 1 << 1 << "Tab"
                                                                << "3" << 1 << 3 << false;
    }
    void scenarios()
    {
        QFETCH(QString, extraType);
        QFETCH(bool, incomeMode);
        QFETCH(QString, layout);
        QFETCH(int, startRow);
        QFETCH(int, startColumn);
        QFETCH(QString, script);
        QFETCH(QString, notices);
        QFETCH(int, endRow);
        QFETCH(int, endColumn);
        QFETCH(bool, endIncomeMode);
        LedgerWindow w(entriesWith(extraType));
        setMode(w, incomeMode);
        if (layout == QLatin1String("drag"))
            w.dragColumn(4, 5);
        else if (layout == QLatin1String("widen"))
            w.widenColumn(5, 20);
        placeCursor(w, startRow, startColumn);
        w.boxes().clear();
        play(w, script);
        QCOMPARE(indexes(w.boxes().noticeIndexes()), notices);
        QCOMPARE(w.boxes().texts().size(), w.boxes().notices().size());  // nothing but notices
        QCOMPARE(w.row(), endRow);
        QCOMPARE(w.column(), endColumn);
        QCOMPARE(w.incomeMode(), endIncomeMode);
        for (const dialogs::Box& box : w.boxes().boxes) {
            QCOMPARE(box.owner, &w.form());
            QCOMPARE(box.title, QString());
            QCOMPARE(box.icon, dialogs::Icon::None);
            QCOMPARE(box.buttons, dialogs::Buttons::Ok);
        }
    }

    void theRuleLeavesAmountsAlone()
    {
        LedgerWindow w;
        placeCursor(w, 1, 1);  // "Outcome" with 12.5 in Outcome
        play(w, QStringLiteral("type:Income Tab Down"));
        QVERIFY(w.incomeMode());
        const Entry stored = w.file().rows()[1];
        QCOMPARE(stored.type, QStringLiteral("Income"));
        QCOMPARE(stored.outcome, QStringLiteral("12.5"));
        QCOMPARE(stored.income, QString());
        QCOMPARE(stored.balance, QStringLiteral("87.5"));
    }

    void theAmountThatCanBeTypedFollowsTheMode()
    {
        LedgerWindow w;
        placeCursor(w, 1, 1);
        play(w, QStringLiteral("type:Income Enter"));  // lands in ActName
        w.boxes().clear();
        play(w, QStringLiteral("click:1,3 type:9"));  // Outcome: read-only, passed over
        QCOMPARE(indexes(w.boxes().noticeIndexes()), QStringLiteral("3 4 5"));
        QCOMPARE(w.column(), 5);
        QCOMPARE(qobject_cast<QLineEdit*>(w.grid().cellEditor())->text(), QStringLiteral("9"));
        play(w, QStringLiteral("Esc click:1,2 type:7 Down"));
        QCOMPARE(w.file().rows()[1].income, QStringLiteral("7"));
    }

    void anErrorInTheExitRuleKeepsTheCursorInTypeName()
    {
        // A grid without an "Outcome" column: the rule can't set its flag.
        TestLedger file(sampleEntries());
        BoxRecorder boxes;
        TForm1 form;
        DataGrid grid;
        grid.setObjectName(QStringLiteral("DBGridEh1"));
        grid.addColumn(QStringLiteral("ID"));
        grid.addColumn(QStringLiteral("TypeName"));
        grid.addColumn(QStringLiteral("Income"));
        grid.setDataSource(form.DataSource1);
        grid.setOnColumnExit([&](DataGrid& g) { ledgergrid::columnExitRule(g, *form.ADOTable1TypeName); });
        grid.show();
        grid.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&grid));
        grid.setSelectedIndex(1);
        boxes.clear();
        QTest::keyClick(&grid, Qt::Key_Tab);
        QCOMPARE(grid.selectedIndex(), 1);
        QCOMPARE(boxes.errors(), QStringList{QStringLiteral("DBGridEh1: no column is bound to the field 'Outcome'")});
        QTest::keyClick(&grid, Qt::Key_Left);
        QCOMPARE(grid.selectedIndex(), 1);
        QCOMPARE(boxes.errors().size(), 2);
    }

    // The road of a typical entry, with the real notice boxes closed as a
    // user closes them.
    void wholeEntriesWithRealNoticeBoxes()
    {
        LedgerWindow w(sampleEntries(), true, /*realBoxes=*/true);
        QStringList seen;
        QTimer closer;
        closer.setInterval(5);
        QObject::connect(&closer, &QTimer::timeout, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box || !box->isVisible())
                return;
            seen << box->text();
            QCOMPARE(box->windowTitle(), QString());
            QCOMPARE(box->icon(), QMessageBox::NoIcon);
            QCOMPARE(box->buttons().size(), 1);
            QCOMPARE(box->parentWidget(), &w.form());
            QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
        });
        closer.start();
        auto expect = [&](const QString& script, const QStringList& notices, int column) {
            seen.clear();
            play(w, script);
            QCOMPARE(seen, notices);
            QCOMPARE(w.column(), column);
        };
        const QString n = QStringLiteral("SelectedIndex = %1");
        // A new row after the last: only TypeName is entered.
        expect(QStringLiteral("click:3,5"), {n.arg(5)}, 5);
        expect(QStringLiteral("Enter"), {n.arg(1)}, 1);
        QCOMPARE(w.row(), 4);
        // "Income" from the pick list, which closes; Enter goes on.
        play(w, QStringLiteral("F2 A-Down"));
        auto* combo = qobject_cast<QComboBox*>(w.grid().cellEditor());
        QVERIFY(combo);
        QTRY_VERIFY(combo->view()->isVisible());
        combo->view()->setCurrentIndex(combo->model()->index(0, 0));
        QTest::keyClick(combo->view(), Qt::Key_Return);
        QTRY_VERIFY(!combo->view()->isVisible());
        expect(QStringLiteral("Enter"), {n.arg(3), n.arg(4), n.arg(5)}, 5);
        expect(QStringLiteral("click:4,2"), {n.arg(2)}, 2);
        expect(QStringLiteral("type:250.75 Enter"), {n.arg(3), n.arg(4), n.arg(5)}, 5);
        expect(QStringLiteral("type:Bonus Enter"), {n.arg(1)}, 1);
        QCOMPARE(w.row(), 5);
        // An "Outcome" entry runs without detours.
        expect(QStringLiteral("type:Outcome Enter"), {n.arg(3)}, 3);
        expect(QStringLiteral("type:30.5 Enter"), {n.arg(5)}, 5);
        expect(QStringLiteral("type:Taxi Enter"), {n.arg(1)}, 1);
        closer.stop();

        const auto rows = w.file().rows();
        QCOMPARE(rows.size(), std::size_t(6));
        QCOMPARE(describe(rows[4]),
                 describe(Entry{5, QStringLiteral("Income"), QStringLiteral("250.75"), {}, {}, QStringLiteral("Bonus")}));
        QCOMPARE(describe(rows[5]), describe(Entry{6, QStringLiteral("Outcome"), {}, QStringLiteral("30.5"), {}, QStringLiteral("Taxi")}));
        QCOMPARE(w.cell(4, 0), QStringLiteral("5"));
        QCOMPARE(w.cell(5, 0), QStringLiteral("6"));
    }
};

QTEST_MAIN(TestRules)
#include "tst_rules.moc"
