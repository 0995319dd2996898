#include "platform/datagrid/CellDelegate.h"

#include "platform/datagrid/DataGrid.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>

CellDelegate::CellDelegate(DataGrid* grid) : QStyledItemDelegate(grid), grid_(grid) {}

QWidget* CellDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const
{
    const GridColumn* column = grid_->columnAt(index.column());
    QWidget* editor = nullptr;
    if (column && !column->pickList().isEmpty()) {
        auto* combo = new QComboBox(parent);
        combo->setEditable(true);
        combo->setInsertPolicy(QComboBox::NoInsert);
        combo->addItems(column->pickList());
        combo->setFrame(false);
        combo->setCompleter(nullptr);
        combo->setAccessibleName(column->title());
        // Alt+Up and Alt+Down close the open list too.
        combo->view()->installEventFilter(const_cast<CellDelegate*>(this));
        connect(combo, &QComboBox::editTextChanged, grid_, &DataGrid::editorTextEdited);
        editor = combo;
    } else {
        auto* line = new QLineEdit(parent);
        line->setFrame(false);
        if (column)
            line->setAccessibleName(column->title());
        connect(line, &QLineEdit::textEdited, grid_, &DataGrid::editorTextEdited);
        editor = line;
    }
    return editor;
}

void CellDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    // Only when the editor opens: later the grid alone decides what it shows.
    if (editor->property("cellLoaded").toBool())
        return;
    editor->setProperty("cellLoaded", true);
    setEditorText(editor, index.data(Qt::EditRole).toString());
}

void CellDelegate::setModelData(QWidget*, QAbstractItemModel*, const QModelIndex&) const
{
    // The grid writes the text into the row itself, where it can report a
    // value that does not fit.
}

void CellDelegate::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option, const QModelIndex&) const
{
    editor->setGeometry(option.rect);
}

QString CellDelegate::editorText(const QWidget* editor)
{
    if (const auto* combo = qobject_cast<const QComboBox*>(editor))
        return combo->currentText();
    if (const auto* line = qobject_cast<const QLineEdit*>(editor))
        return line->text();
    return {};
}

void CellDelegate::setEditorText(QWidget* editor, const QString& text)
{
    if (auto* combo = qobject_cast<QComboBox*>(editor)) {
        const QSignalBlocker block(combo);
        combo->setEditText(text);
        combo->lineEdit()->selectAll();
    } else if (auto* line = qobject_cast<QLineEdit*>(editor)) {
        line->setText(text);
        line->selectAll();
    }
}

bool CellDelegate::eventFilter(QObject* object, QEvent* event)
{
    if (event->type() == QEvent::FocusOut)
        return false;  // the grid decides when an editor's text goes into the row
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::ShortcutOverride)
        return false;
    auto* key = static_cast<QKeyEvent*>(event);
    const bool alt = key->modifiers() & Qt::AltModifier;
    // The drop-down list of a pick-list editor.
    if (auto* view = qobject_cast<QAbstractItemView*>(object)) {
        if (event->type() == QEvent::KeyPress && alt && (key->key() == Qt::Key_Up || key->key() == Qt::Key_Down)) {
            for (QObject* p = view->parent(); p; p = p->parent()) {
                if (auto* combo = qobject_cast<QComboBox*>(p)) {
                    combo->hidePopup();
                    return true;
                }
            }
        }
        return false;
    }
    auto* combo = qobject_cast<QComboBox*>(object);
    if (combo && alt && (key->key() == Qt::Key_Down || key->key() == Qt::Key_Up)) {
        if (event->type() == QEvent::KeyPress) {
            if (key->key() == Qt::Key_Down)
                combo->showPopup();
            else
                combo->hidePopup();
        }
        return true;
    }
    if (!grid_->isGridKey(*key, true))
        return false;
    if (event->type() == QEvent::ShortcutOverride) {
        event->accept();  // keep application shortcuts from taking the grid's keys
        return true;
    }
    grid_->dispatchKey(key);
    return true;
}
