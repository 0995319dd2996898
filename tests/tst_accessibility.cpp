#include "platform/data/DataSet.h"
#include "platform/datagrid/DataGrid.h"
#include "platform/datagrid/SearchDialog.h"
#include "support/KeyScript.h"
#include "support/LedgerWindow.h"

#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

namespace {

QString nameOf(QObject* object)
{
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(object);
    return a ? a->text(QAccessible::Name) : QString();
}

// What a screen reader reads as the control's label: its name, or on Linux,
// where a drop-down list is named by its current choice, the label it is
// labelled by.
QString labelOf(QObject* object)
{
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(object);
    for (const auto& [other, relation] : a->relations(QAccessible::Label))
        return other->text(QAccessible::Name);
    return a->text(QAccessible::Name);
}

QAccessible::Role roleOf(QObject* object)
{
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(object);
    return a ? a->role() : QAccessible::NoRole;
}

struct SeenBox {
    QAccessible::Role role = QAccessible::NoRole;
    QString name;
    QString description;
    QString text;
};

// Answers the next real message box with `button`, noting what a screen reader gets from it.
void answerNextBox(std::vector<SeenBox>& seen, QMessageBox::StandardButton button)
{
    auto* poll = new QTimer;
    poll->setInterval(5);
    QObject::connect(poll, &QTimer::timeout, [&seen, button, poll] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible())
            return;
        poll->stop();
        poll->deleteLater();
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(box);
        seen.push_back({a->role(), a->text(QAccessible::Name), a->text(QAccessible::Description), box->text()});
        QTest::mouseClick(box->button(button), Qt::LeftButton);
    });
    poll->start();
}

}  // namespace

class TestAccessibility : public QObject {
    Q_OBJECT
private slots:
    void gridAndCellsHaveRolesAndNames()
    {
        LedgerWindow w;
        DataGrid& g = w.grid();
        QCOMPARE(roleOf(&g), QAccessible::Table);
        QCOMPARE(nameOf(&g), QStringLiteral("Ledger entries"));
        QAccessibleInterface* table = QAccessible::queryAccessibleInterface(&g);
        QAccessibleTableInterface* t = table->tableInterface();
        QVERIFY(t);
        QCOMPARE(t->rowCount(), 4);
        QCOMPARE(t->columnCount(), 6);
        QAccessibleInterface* cell = t->cellAt(1, 5);
        QVERIFY(cell);
        QCOMPARE(cell->role(), QAccessible::Cell);
        QCOMPARE(cell->text(QAccessible::Name), QStringLiteral("Lunch"));
        const QList<QAccessibleInterface*> headers = cell->tableCellInterface()->columnHeaderCells();
        QCOMPARE(headers.size(), 1);
        const QString title = headers[0]->text(QAccessible::Name);
        // Made for the caller and kept nowhere: handed to Qt's cache to be deleted.
        for (QAccessibleInterface* header : headers)
            QAccessible::deleteAccessibleInterface(QAccessible::registerAccessibleInterface(header));
        QCOMPARE(title, QStringLiteral("ActName"));
        // The row indicator tells the current row and its state.
        QCOMPARE(g.model()->headerData(0, Qt::Vertical, Qt::AccessibleTextRole).toString(), QStringLiteral("Row 1, current"));
        play(w, QStringLiteral("click:0,5 type:x"));
        QCOMPARE(g.model()->headerData(0, Qt::Vertical, Qt::AccessibleTextRole).toString(),
                 QStringLiteral("Row 1, current, being edited"));
        // The cell editor is named for its column.
        QCOMPARE(nameOf(g.cellEditor()), QStringLiteral("ActName"));
    }

    void focusIsAlwaysOnAVisibleCell()
    {
        LedgerWindow w;
        DataGrid& g = w.grid();
        QVERIFY(g.hasFocus());
        QVERIFY(g.currentIndex().isValid());
        QVERIFY(g.selectionModel()->isSelected(g.currentIndex()));
        play(w, QStringLiteral("click:2,3 Down"));
        QVERIFY(g.hasFocus());
        QCOMPARE(g.currentIndex(), g.model()->index(3, 3));
        QVERIFY(g.selectionModel()->isSelected(g.currentIndex()));
        QVERIFY(g.viewport()->rect().contains(g.visualRect(g.currentIndex()).center()));
    }

    void boxesAreReadable()
    {
        LedgerWindow w(sampleEntries(), true, /*realBoxes=*/true);
        std::vector<SeenBox> seen;
        // The column notice.
        answerNextBox(seen, QMessageBox::Ok);
        play(w, QStringLiteral("click:0,5"));
        // The delete confirmation, cancelled.
        answerNextBox(seen, QMessageBox::Cancel);
        play(w, QStringLiteral("C-Del"));
        // An error box: an amount that does not fit.
        answerNextBox(seen, QMessageBox::Ok);  // notice for Outcome
        play(w, QStringLiteral("click:1,3"));
        answerNextBox(seen, QMessageBox::Ok);  // the error
        play(w, QStringLiteral("type:1.234 Down"));
        QCOMPARE(seen.size(), std::size_t(4));
        for (const SeenBox& b : seen) {
            QVERIFY2(b.role == QAccessible::AlertMessage || b.role == QAccessible::Dialog, qPrintable(b.text));
            QVERIFY2(!b.name.isEmpty(), qPrintable(b.text));
        }
        QCOMPARE(seen[0].name, QStringLiteral("SelectedIndex = 5"));
        QCOMPARE(seen[1].name, QStringLiteral("Confirm"));
        QVERIFY(seen[1].description.contains(QLatin1String("Delete record?")));
        QCOMPARE(seen[3].name, QStringLiteral("tst_accessibility"));
        QVERIFY(seen[3].description.contains(QLatin1String("Outcome: 1.234")));
    }

    void searchDialogIsReadable()
    {
        LedgerWindow w;
        bool checked = false;
        QTimer::singleShot(0, [&] {
            SearchDialog* d = w.grid().searchDialog();
            QVERIFY(d);
            struct Close {
                SearchDialog* d;
                ~Close() { d->reject(); }
            } close{d};
            QCOMPARE(nameOf(d), QStringLiteral("查找文本"));
            QCOMPARE(roleOf(d), QAccessible::Dialog);
            QCOMPARE(labelOf(d->textBox()), QStringLiteral("查找内容(N)："));
            QCOMPARE(labelOf(d->scopeList()), QStringLiteral("查找范围(I)："));
            QCOMPARE(labelOf(d->matchList()), QStringLiteral("匹配(H)："));
            QCOMPARE(labelOf(d->directionList()), QStringLiteral("搜索方向(R)："));
            QCOMPARE(nameOf(d->caseBox()), QStringLiteral("区分大小写(C)"));
            QCOMPARE(roleOf(d->caseBox()), QAccessible::CheckBox);
            QAccessibleInterface* fuzzy = QAccessible::queryAccessibleInterface(d->fuzzyBox());
            QVERIFY(!fuzzy->text(QAccessible::Description).isEmpty());
            QCOMPARE(roleOf(d->findButton()), QAccessible::Button);
            QTRY_VERIFY(d->textBox()->hasFocus());
            checked = true;
        });
        play(w, QStringLiteral("C-F"));
        QVERIFY(checked);
    }
};

QTEST_MAIN(TestAccessibility)
#include "tst_accessibility.moc"
