#include "platform/datagrid/CellDelegate.h"

#include "platform/datagrid/GridColumns.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>

CellDelegate::CellDelegate(const GridColumns& columns, const GridKeyMap& keys, QObject* parent)
    : QStyledItemDelegate(parent), columns_(columns), keys_(keys)
{
}

QWidget* CellDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const
{
    const GridColumn* column = columns_.atLogical(index.column());
    QWidget* editor = nullptr;
    if (column && !column->pickList().isEmpty()) {
        auto* combo = new QComboBox(parent);
        combo->setEditable(true);
        combo->setInsertPolicy(QComboBox::NoInsert);
        combo->addItems(column->pickList());
        combo->setFrame(false);
        combo->setCompleter(nullptr);
        combo->setSizeAdjustPolicy(QComboBox::AdjustToContents);
        combo->setAccessibleName(column->title());
        // Alt+Up and Alt+Down close the open list too.
        combo->view()->installEventFilter(const_cast<CellDelegate*>(this));
        connect(combo, &QComboBox::editTextChanged, this, &CellDelegate::textEdited);
        editor = combo;
    } else {
        auto* line = new QLineEdit(parent);
        line->setFrame(false);
        if (column)
            line->setAccessibleName(column->title());
        connect(line, &QLineEdit::textEdited, this, &CellDelegate::textEdited);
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

void CellDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const
{
    model->setData(index, editorText(editor), Qt::EditRole);
}

void CellDelegate::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option, const QModelIndex&) const
{
    QRect r = option.rect;
    // A pick list shows its longest entry whole, with its arrow, even when
    // the column is narrower: it reaches over the next column while open.
    if (auto* combo = qobject_cast<QComboBox*>(editor))
        r.setWidth(std::max(r.width(), combo->sizeHint().width()));
    editor->setGeometry(r);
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

namespace {

// The pick list an editor or its open list belongs to; null for a line edit.
QComboBox* pickListOf(QObject* object)
{
    for (QObject* o = object; o; o = o->parent()) {
        if (auto* combo = qobject_cast<QComboBox*>(o))
            return combo;
    }
    return nullptr;
}

}  // namespace

// Keys only. The base class would also write the text into the row when the
// editor loses the focus; here the grid decides when that happens.
bool CellDelegate::eventFilter(QObject* object, QEvent* event)
{
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::ShortcutOverride)
        return false;
    const auto& key = *static_cast<QKeyEvent*>(event);
    KeyPlace place = KeyPlace::Editor;
    if (qobject_cast<QAbstractItemView*>(object))
        place = KeyPlace::OpenList;
    else if (qobject_cast<QComboBox*>(object))
        place = KeyPlace::PickList;
    const GridAction action = keys_.action(key, place);
    if (action == GridAction::Ignore)
        return false;
    if (event->type() == QEvent::ShortcutOverride) {
        event->accept();  // keep application shortcuts from taking the grid's keys
        return true;
    }
    if (action == GridAction::ShowPickList || action == GridAction::HidePickList) {
        if (QComboBox* combo = pickListOf(object))
            action == GridAction::ShowPickList ? combo->showPopup() : combo->hidePopup();
    } else {
        emit gridAction(action, key);
    }
    return true;
}
