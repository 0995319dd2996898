#include "platform/data/DataSet.h"
#include "platform/datagrid/DataGrid.h"
#include "platform/datagrid/SearchDialog.h"
#include "support/KeyScript.h"
#include "support/LedgerWindow.h"

#include <private/qguiapplication_p.h>
#include <qpa/qplatformaccessibility.h>
#include <qpa/qplatformintegration.h>
#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollBar>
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

// What a screen reader is told while it lives: Qt's accessibility switched
// on as a screen reader would, every event noted.
class HeardEvents {
public:
    struct Heard {
        QAccessible::Event type;
        QAccessible::Role role;
        QString name;
    };

    HeardEvents()
    {
        QPlatformAccessibility* platform = QGuiApplicationPrivate::platformIntegration()->accessibility();
        QVERIFY(platform);
        platform->setActive(true);
        heard_ = &events_;
        QAccessible::installUpdateHandler(&HeardEvents::note);
    }
    ~HeardEvents()
    {
        QAccessible::installUpdateHandler(nullptr);
        QGuiApplicationPrivate::platformIntegration()->accessibility()->setActive(false);
        heard_ = nullptr;
    }

    void clear() { events_.clear(); }
    // The last focus event: what a screen reader reads as focused now.
    std::optional<Heard> lastFocus() const
    {
        for (auto it = events_.rbegin(); it != events_.rend(); ++it) {
            if (it->type == QAccessible::Focus)
                return *it;
        }
        return std::nullopt;
    }
    bool heard(QAccessible::Event type, QAccessible::Role role) const
    {
        return std::any_of(events_.begin(), events_.end(), [&](const Heard& h) { return h.type == type && h.role == role; });
    }

private:
    static void note(QAccessibleEvent* event)
    {
        QAccessibleInterface* a = event->accessibleInterface();
        if (heard_ && a)
            heard_->push_back({event->type(), a->role(), a->text(QAccessible::Name)});
    }
    static inline std::vector<Heard>* heard_ = nullptr;
    std::vector<Heard> events_;
};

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
        // The grid keeps its header cells (Qt's own table made new ones for
        // every call and kept none).
        QCOMPARE(headers[0]->text(QAccessible::Name), QStringLiteral("ActName"));
        QCOMPARE(cell->tableCellInterface()->columnHeaderCells(), headers);
        // The row indicator tells the current row and its state.
        QCOMPARE(g.model()->headerData(0, Qt::Vertical, Qt::AccessibleTextRole).toString(), QStringLiteral("Row 1, current"));
        play(w, QStringLiteral("click:0,5 type:x"));
        QCOMPARE(g.model()->headerData(0, Qt::Vertical, Qt::AccessibleTextRole).toString(), QStringLiteral("Row 1, current, being edited"));
        // The cell editor is named for its column.
        QCOMPARE(nameOf(g.cellEditor()), QStringLiteral("ActName"));
    }

    // While a cell is being edited a screen reader finds the editor in the
    // tree, hears it take the focus and what is typed, and can read it back;
    // when it closes the focus is on the cell again, with the cell's text.
    void cellEditorIsHeard()
    {
        LedgerWindow w;
        play(w, QStringLiteral("click:0,5"));
        HeardEvents events;
        play(w, QStringLiteral("F2 type:Hello"));
        QAccessibleInterface* grid = QAccessible::queryAccessibleInterface(&w.grid());
        QAccessibleInterface* editor = grid->focusChild();
        QVERIFY(editor);
        QCOMPARE(editor->role(), QAccessible::EditableText);
        QCOMPARE(editor->text(QAccessible::Name), QStringLiteral("ActName"));
        QVERIFY(editor->state().focused);
        QVERIFY(events.heard(QAccessible::Focus, QAccessible::EditableText));
        QVERIFY(events.heard(QAccessible::TextInserted, QAccessible::EditableText));
        // Reachable from the grid, parent to child and back.
        QAccessibleInterface* holder = editor->parent();
        QVERIFY(holder);
        QCOMPARE(holder->parent(), grid);
        QCOMPARE(grid->child(grid->indexOfChild(holder)), holder);
        QCOMPARE(holder->child(holder->indexOfChild(editor)), editor);
        // Its text, caret and selection.
        QAccessibleTextInterface* text = editor->textInterface();
        QVERIFY(text);
        QCOMPARE(text->text(0, text->characterCount()), QStringLiteral("Hello"));
        QCOMPARE(text->cursorPosition(), 5);
        w.key(Qt::Key_Home, Qt::ShiftModifier);
        int start = -1, end = -1;
        QCOMPARE(text->selectionCount(), 1);
        text->selection(0, &start, &end);
        QCOMPARE(std::pair(start, end), std::pair(0, 5));
        // The cell under the editor does not claim the focus.
        QAccessibleInterface* cell = grid->tableInterface()->cellAt(0, 5);
        QVERIFY(!cell->state().focused);

        // Esc puts the cell back and closes the editor: the focus is on the cell.
        events.clear();
        play(w, QStringLiteral("Esc"));
        QTRY_VERIFY(events.lastFocus() && events.lastFocus()->role == QAccessible::Cell);
        QCOMPARE(events.lastFocus()->name, QStringLiteral("Salary"));
        QVERIFY(grid->tableInterface()->cellAt(0, 5)->state().focused);
        QCOMPARE(grid->focusChild()->text(QAccessible::Name), QStringLiteral("Salary"));

        // Typed and kept: the cell reads the new text.
        play(w, QStringLiteral("F2 type:Hello Tab"));
        QCOMPARE(grid->tableInterface()->cellAt(0, 5)->text(QAccessible::Name), QStringLiteral("Hello"));
        QTRY_VERIFY(events.lastFocus() && events.lastFocus()->role == QAccessible::Cell);
        QCOMPARE(grid->focusChild()->role(), QAccessible::Cell);
    }

    // Header cells are where their header shows them, also when the grid is
    // scrolled sideways.
    void headerCellsAreWhereTheyAreShown()
    {
        LedgerWindow w;
        DataGrid& g = w.grid();
        g.resize(200, g.height());
        g.horizontalScrollBar()->setValue(g.horizontalScrollBar()->maximum());
        QAccessibleTableInterface* t = QAccessible::queryAccessibleInterface(&g)->tableInterface();
        for (int column = 0; column < t->columnCount(); ++column) {
            QAccessibleInterface* cell = t->cellAt(0, column);
            const QList<QAccessibleInterface*> headers = cell->tableCellInterface()->columnHeaderCells();
            QCOMPARE(headers.size(), 1);
            // The same to the pixel of the grid line that a cell leaves out.
            QVERIFY2(std::abs(headers[0]->rect().center().x() - cell->rect().center().x()) <= 1,
                     qPrintable(QStringLiteral("column %1").arg(column)));
        }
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
            auto* d = qobject_cast<SearchDialog*>(QApplication::activeModalWidget());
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
