/*
 * Tracks one cell edit from opening to commit, close or restore. The host owns the question of
 * whether an editor exists; the session keeps only the text to compare with and a flag for changes
 * not yet written. Closing discards those changes, so a caller that wants them kept commits first.
 */
#include "platform/datagrid/CellEditorSession.h"

#include "platform/data/DataSet.h"
#include "platform/datagrid/CellDelegate.h"
#include "platform/datagrid/GridModel.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>

CellEditorSession::CellEditorSession(Host& host, GridModel& model, const CellDelegate& delegate)
    : host_(host), model_(model), delegate_(delegate)
{
}

bool CellEditorSession::isOpen() const
{
    return host_.editorWidget() != nullptr;
}

QWidget* CellEditorSession::editor() const
{
    return host_.editorWidget();
}

void CellEditorSession::open()
{
    // Opening again would take half-typed text as the original and lose the modified flag.
    if (isOpen())
        return;
    const QModelIndex cell = host_.currentCell();
    // An invalid index has no flags, so an empty grid stops here too.
    if (!(cell.flags() & Qt::ItemIsEditable))
        return;
    QWidget* editor = host_.openEditorWidget(cell);
    if (!editor)
        return;
    modified_ = false;
    original_ = CellDelegate::editorText(editor);
}

void CellEditorSession::typeInto(const QKeyEvent& key)
{
    open();
    QWidget* editor = this->editor();
    if (!editor)
        return;
    QWidget* target = editor->focusProxy() ? editor->focusProxy() : editor;
    // A combo box's text is typed into its inner line edit.
    if (auto* combo = qobject_cast<QComboBox*>(editor))
        target = combo->lineEdit();
    QKeyEvent copy(QEvent::KeyPress, key.key(), key.modifiers(), key.text());
    QApplication::sendEvent(target, &copy);
}

QString CellEditorSession::selectedText() const
{
    QWidget* editor = this->editor();
    if (auto* line = qobject_cast<QLineEdit*>(editor))
        return line->selectedText();
    if (auto* combo = qobject_cast<QComboBox*>(editor))
        return combo->lineEdit()->selectedText();
    return {};
}

void CellEditorSession::textEdited()
{
    QWidget* editor = this->editor();
    if (!editor)
        return;
    // Once set, the flag stays: typing "12" to "123" and back to "12" still counts as modified.
    modified_ = CellDelegate::editorText(editor) != original_ || modified_;
    DataSet* dataSet = model_.dataSet();
    if (dataSet && dataSet->state() == DataSet::State::Browse)
        dataSet->edit();
}

void CellEditorSession::commit()
{
    QWidget* editor = this->editor();
    if (!editor || !modified_)
        return;
    // If this raises because the text does not fit, the lines below are skipped and the edit stays
    // pending.
    delegate_.setModelData(editor, &model_, host_.currentCell());
    modified_ = false;
    original_ = CellDelegate::editorText(editor);
}

void CellEditorSession::close()
{
    modified_ = false;
    if (QWidget* editor = this->editor())
        host_.closeEditorWidget(editor);
}

bool CellEditorSession::restore()
{
    QWidget* editor = this->editor();
    if (!editor || !modified_)
        return false;
    // After a commit, original_ is the committed text, so this undoes only what was typed since.
    CellDelegate::setEditorText(editor, original_);
    close();
    return true;
}
