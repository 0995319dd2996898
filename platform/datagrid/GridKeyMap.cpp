/*
 * Translates one key press into a GridAction from the key, its modifiers, the place it was pressed
 * and the Enter setting, and carries out nothing itself. An open list is settled first; the other
 * places go through the switch, where a case that breaks out reaches the test for typed characters
 * at the end. A case that returns decides for good, so its key can't type into a cell.
 */
#include "platform/datagrid/GridKeyMap.h"

#include <QKeyEvent>

GridAction GridKeyMap::action(const QKeyEvent& key, KeyPlace place) const
{
    // Keypad keys carry a modifier of their own; if kept, it would make Insert on the keypad fail
    // the NoModifier test below and be swallowed.
    const Qt::KeyboardModifiers mods = key.modifiers() & ~Qt::KeypadModifier;
    const bool ctrl = mods & Qt::ControlModifier;
    const bool shift = mods & Qt::ShiftModifier;
    const bool alt = mods & Qt::AltModifier;
    const bool inGrid = place == KeyPlace::Grid;
    const bool upOrDown = key.key() == Qt::Key_Up || key.key() == Qt::Key_Down;
    if (place == KeyPlace::OpenList)  // the list takes every key but these
        return alt && upOrDown ? GridAction::HidePickList : GridAction::Ignore;
    switch (key.key()) {
        case Qt::Key_Tab:
            if (ctrl)  // taken from an editor all the same, so that it does not land in the cell
                return inGrid ? GridAction::Ignore : GridAction::Swallow;
            return shift ? GridAction::PreviousTabStop : GridAction::NextTabStop;
        // Qt commonly delivers Shift+Tab as Backtab, so this key and Tab with Shift both go back.
        case Qt::Key_Backtab:
            return GridAction::PreviousTabStop;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // While the setting is off, Shift makes no difference to Enter.
            if (!enterAsTab_)
                return GridAction::CommitCell;
            return shift ? GridAction::PreviousTabStop : GridAction::NextTabStop;
        case Qt::Key_Escape:
            return GridAction::Escape;
        case Qt::Key_PageUp:
            return GridAction::PageUp;
        case Qt::Key_PageDown:
            return GridAction::PageDown;
        case Qt::Key_Insert:
            return mods == Qt::NoModifier ? GridAction::InsertRow : GridAction::Swallow;
        case Qt::Key_F2:
            return GridAction::OpenEditor;
        case Qt::Key_F5:
            return mods == Qt::NoModifier ? GridAction::Reload : GridAction::Ignore;
        // In an open editor its own undo and redo.
        case Qt::Key_Z:
            // Without Ctrl the key goes on to the test at the end, so a plain z in the grid is
            // typed into the cell.
            if (ctrl && !alt && inGrid)
                return shift ? GridAction::Redo : GridAction::Undo;
            break;
        case Qt::Key_Y:
            if (ctrl && !alt && !shift && inGrid)
                return GridAction::Redo;
            break;
        case Qt::Key_Up:
            if (alt && place == KeyPlace::PickList)
                return GridAction::HidePickList;
            return GridAction::RowUp;
        case Qt::Key_Down:
            if (alt && place == KeyPlace::PickList)
                return GridAction::ShowPickList;
            return GridAction::RowDown;
        case Qt::Key_Delete:
            // Ctrl+Delete deletes the row even from an editor, while plain Delete there is left to
            // the editor for its text.
            if (ctrl)
                return GridAction::DeleteRow;
            return inGrid ? GridAction::Swallow : GridAction::Ignore;
        case Qt::Key_Home:
            if (ctrl)
                return GridAction::FirstRow;
            return inGrid ? GridAction::FirstColumn : GridAction::Ignore;  // in an editor: the caret
        case Qt::Key_End:
            if (ctrl)
                return GridAction::LastRow;
            return inGrid ? GridAction::LastColumn : GridAction::Ignore;
        case Qt::Key_Left:
            return inGrid ? GridAction::ColumnLeft : GridAction::Ignore;
        case Qt::Key_Right:
            return inGrid ? GridAction::ColumnRight : GridAction::Ignore;
        case Qt::Key_F:
            if (ctrl)
                return GridAction::Search;
            break;
        case Qt::Key_Apostrophe:
            if (ctrl)
                return GridAction::CopyFromAbove;
            break;
        default:
            break;
    }
    // Only a closed cell takes typed text from here: a plain f opens the editor, whereas Alt+F
    // ends as Ignore.
    if (inGrid && !ctrl && !alt && !key.text().isEmpty() && key.text().at(0).isPrint())
        return GridAction::TypeIntoCell;
    return GridAction::Ignore;
}
