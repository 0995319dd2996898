// The grid's key map: which key, with which modifiers, asks for which action,
// with no cell editor open, in an open editor and in a pick list.
#include "platform/datagrid/GridKeyMap.h"

#include <QKeyEvent>
#include <QTest>

namespace {

// Turns an action into its enumerator's name, so the table can state expectations as plain text
// and a failed comparison prints words instead of numbers. An action added to the enum needs a
// case here before a row can expect it.
QString actionName(GridAction action)
{
    // There is no default label, which lets a compiler with switch warnings turned on point out an
    // enumerator that has no case.
    switch (action) {
        case GridAction::Ignore:
            return QStringLiteral("Ignore");
        case GridAction::Swallow:
            return QStringLiteral("Swallow");
        case GridAction::NextTabStop:
            return QStringLiteral("NextTabStop");
        case GridAction::PreviousTabStop:
            return QStringLiteral("PreviousTabStop");
        case GridAction::CommitCell:
            return QStringLiteral("CommitCell");
        case GridAction::ColumnLeft:
            return QStringLiteral("ColumnLeft");
        case GridAction::ColumnRight:
            return QStringLiteral("ColumnRight");
        case GridAction::FirstColumn:
            return QStringLiteral("FirstColumn");
        case GridAction::LastColumn:
            return QStringLiteral("LastColumn");
        case GridAction::RowUp:
            return QStringLiteral("RowUp");
        case GridAction::RowDown:
            return QStringLiteral("RowDown");
        case GridAction::PageUp:
            return QStringLiteral("PageUp");
        case GridAction::PageDown:
            return QStringLiteral("PageDown");
        case GridAction::FirstRow:
            return QStringLiteral("FirstRow");
        case GridAction::LastRow:
            return QStringLiteral("LastRow");
        case GridAction::InsertRow:
            return QStringLiteral("InsertRow");
        case GridAction::DeleteRow:
            return QStringLiteral("DeleteRow");
        case GridAction::CopyFromAbove:
            return QStringLiteral("CopyFromAbove");
        case GridAction::Escape:
            return QStringLiteral("Escape");
        case GridAction::OpenEditor:
            return QStringLiteral("OpenEditor");
        case GridAction::TypeIntoCell:
            return QStringLiteral("TypeIntoCell");
        case GridAction::Search:
            return QStringLiteral("Search");
        case GridAction::ShowPickList:
            return QStringLiteral("ShowPickList");
        case GridAction::HidePickList:
            return QStringLiteral("HidePickList");
        case GridAction::Reload:
            return QStringLiteral("Reload");
        case GridAction::Undo:
            return QStringLiteral("Undo");
        case GridAction::Redo:
            return QStringLiteral("Redo");
    }
    // Reached only for a value that matches no case. No row expects "?", so such a value fails the
    // comparison in actions() instead of passing unnoticed.
    return QStringLiteral("?");
}

// Typed as KeyboardModifiers rather than as the single-flag enum, so they combine with | and go
// into the "modifiers" column with exactly the type that QFETCH asks for.
constexpr Qt::KeyboardModifiers kNone = Qt::NoModifier;
constexpr Qt::KeyboardModifiers kShift = Qt::ShiftModifier;
constexpr Qt::KeyboardModifiers kCtrl = Qt::ControlModifier;
constexpr Qt::KeyboardModifiers kAlt = Qt::AltModifier;
constexpr Qt::KeyboardModifiers kKeypad = Qt::KeypadModifier;

}  // namespace

// Lets QTest keep a KeyPlace in a table column and hand it back through QFETCH. The macro
// specializes a Qt template, so it has to stand outside the unnamed namespace above.
Q_DECLARE_METATYPE(KeyPlace)

class TestKeyMap : public QObject {
    Q_OBJECT
private slots:
    // Qt Test pairs this with actions() by the _data suffix and calls it first; actions() then
    // runs once for each row. A row holds the place, the Enter setting and the key event's parts,
    // followed by the name of the action they must give.
    void actions_data()
    {
        QTest::addColumn<KeyPlace>("place");
        QTest::addColumn<bool>("enterAsTab");
        QTest::addColumn<int>("key");
        QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("action");
        const KeyPlace grid = KeyPlace::Grid, editor = KeyPlace::Editor, pickList = KeyPlace::PickList, openList = KeyPlace::OpenList;
        // The parameters are ordered for short rows, with the seldom needed text and enterAsTab
        // last and defaulted. A row that turns enterAsTab on must therefore spell out the empty
        // text first, as "grid Enter as Tab" does.
        auto row = [](const char* name, KeyPlace place, int key, Qt::KeyboardModifiers modifiers, const char* action, const char* text = "",
                      bool enterAsTab = false) {
            // The values must be streamed in the order of the addColumn calls, which differs from
            // the parameter order. Text is read as UTF-8 because one row types a Chinese
            // character; action names are plain ASCII.
            QTest::newRow(name) << place << enterAsTab << key << modifiers << QString::fromUtf8(text) << QString::fromLatin1(action);
        };

        // No cell editor open.
        row("grid Tab", grid, Qt::Key_Tab, kNone, "NextTabStop");
        row("grid Shift+Tab", grid, Qt::Key_Tab, kShift, "PreviousTabStop");
        // Qt commonly reports Shift+Tab as Key_Backtab with Shift still set, so both forms have to
        // lead to the same action.
        row("grid Backtab", grid, Qt::Key_Backtab, kShift, "PreviousTabStop");
        row("grid Ctrl+Tab is the window's", grid, Qt::Key_Tab, kCtrl, "Ignore");
        row("grid Enter commits", grid, Qt::Key_Return, kNone, "CommitCell");
        row("grid Enter as Tab", grid, Qt::Key_Return, kNone, "NextTabStop", "", true);
        row("grid Shift+Enter as Shift+Tab", grid, Qt::Key_Return, kShift, "PreviousTabStop", "", true);
        // The keypad's key arrives as Key_Enter with KeypadModifier, the main one as Key_Return.
        // This row checks that neither difference stops Enter from acting as Tab.
        row("grid keypad Enter as Tab", grid, Qt::Key_Enter, kKeypad, "NextTabStop", "", true);
        row("grid Esc", grid, Qt::Key_Escape, kNone, "Escape");
        row("grid Left", grid, Qt::Key_Left, kNone, "ColumnLeft");
        row("grid Right", grid, Qt::Key_Right, kNone, "ColumnRight");
        row("grid Home", grid, Qt::Key_Home, kNone, "FirstColumn");
        row("grid End", grid, Qt::Key_End, kNone, "LastColumn");
        row("grid Ctrl+Home", grid, Qt::Key_Home, kCtrl, "FirstRow");
        row("grid Ctrl+End", grid, Qt::Key_End, kCtrl, "LastRow");
        row("grid Up", grid, Qt::Key_Up, kNone, "RowUp");
        row("grid Down", grid, Qt::Key_Down, kNone, "RowDown");
        // KeypadModifier only tells where the key sits. A map that compared modifiers for exact
        // equality with none would miss this key.
        row("grid keypad Down", grid, Qt::Key_Down, kKeypad, "RowDown");
        row("grid PgUp", grid, Qt::Key_PageUp, kNone, "PageUp");
        row("grid PgDn", grid, Qt::Key_PageDown, kNone, "PageDown");
        row("grid Insert", grid, Qt::Key_Insert, kNone, "InsertRow");
        // Shift makes the difference here: plain Insert asks for a new row, while this one is
        // consumed without effect.
        row("grid Shift+Insert does nothing", grid, Qt::Key_Insert, kShift, "Swallow");
        row("grid keypad Insert", grid, Qt::Key_Insert, kKeypad, "InsertRow");
        row("grid Delete does nothing", grid, Qt::Key_Delete, kNone, "Swallow");
        row("grid Ctrl+Delete", grid, Qt::Key_Delete, kCtrl, "DeleteRow");
        row("grid F2", grid, Qt::Key_F2, kNone, "OpenEditor");
        // Ctrl with a letter can carry a control character as its text: F is the sixth letter,
        // hence \x06. The shortcut must win over any handling of that text as typing.
        row("grid Ctrl+F", grid, Qt::Key_F, kCtrl, "Search", "\x06");
        row("grid Ctrl+Quote", grid, Qt::Key_Apostrophe, kCtrl, "CopyFromAbove");
        row("grid a typed", grid, Qt::Key_A, kNone, "TypeIntoCell", "a");
        row("grid f typed", grid, Qt::Key_F, kNone, "TypeIntoCell", "f");
        row("grid quote typed", grid, Qt::Key_Apostrophe, kNone, "TypeIntoCell", "'");
        row("grid keypad digit typed", grid, Qt::Key_5, kKeypad, "TypeIntoCell", "5");
        // Characters from an input method may come without a usable key code, so the text alone
        // has to be enough to start typing into the cell.
        row("grid Chinese typed", grid, Qt::Key_unknown, kNone, "TypeIntoCell", "午");
        row("grid Shift+A typed", grid, Qt::Key_A, kShift, "TypeIntoCell", "A");
        row("grid Ctrl+A is the window's", grid, Qt::Key_A, kCtrl, "Ignore", "\x01");
        // The text is a printable "a", yet the action is Ignore: text counts as typing only when
        // the modifiers allow it, and Alt does not.
        row("grid Alt+A is the window's", grid, Qt::Key_A, kAlt, "Ignore", "a");
        row("grid F5 opens the table again", grid, Qt::Key_F5, kNone, "Reload");
        row("grid Ctrl+F5 is the window's", grid, Qt::Key_F5, kCtrl, "Ignore");
        row("grid Ctrl+Z undoes", grid, Qt::Key_Z, kCtrl, "Undo", "\x1a");
        row("grid Ctrl+Y redoes", grid, Qt::Key_Y, kCtrl, "Redo", "\x19");
        // Shift turns undo into redo on the same key, so Ctrl+Z cannot be matched by looking at
        // Ctrl alone.
        row("grid Ctrl+Shift+Z redoes", grid, Qt::Key_Z, kCtrl | kShift, "Redo", "\x1a");
        row("grid Ctrl+Alt+Z is the window's", grid, Qt::Key_Z, kCtrl | kAlt, "Ignore");
        row("grid z typed", grid, Qt::Key_Z, kNone, "TypeIntoCell", "z");
        // The text is not empty but holds an unprintable character. Testing only for empty text
        // would wrongly give TypeIntoCell.
        row("grid control character", grid, Qt::Key_Backspace, kNone, "Ignore", "\x08");

        // In an open cell editor.
        row("editor Tab", editor, Qt::Key_Tab, kNone, "NextTabStop");
        row("editor Shift+Tab", editor, Qt::Key_Backtab, kShift, "PreviousTabStop");
        // The same key gives Ignore in the grid. In an editor it is swallowed, so that it does not
        // end up as input in the cell.
        row("editor Ctrl+Tab stays out of the cell", editor, Qt::Key_Tab, kCtrl, "Swallow");
        row("editor Enter commits", editor, Qt::Key_Return, kNone, "CommitCell");
        row("editor Enter as Tab", editor, Qt::Key_Enter, kKeypad, "NextTabStop", "", true);
        row("editor Esc", editor, Qt::Key_Escape, kNone, "Escape");
        // Ignore leaves the key to the editor. Left, Right, plain Home and plain End move between
        // columns only while no editor is open; Up and Down change rows in both places.
        row("editor Left moves the caret", editor, Qt::Key_Left, kNone, "Ignore");
        row("editor Right moves the caret", editor, Qt::Key_Right, kNone, "Ignore");
        row("editor Home moves the caret", editor, Qt::Key_Home, kNone, "Ignore");
        row("editor End moves the caret", editor, Qt::Key_End, kNone, "Ignore");
        row("editor Shift+End selects", editor, Qt::Key_End, kShift, "Ignore");
        row("editor Ctrl+Home", editor, Qt::Key_Home, kCtrl, "FirstRow");
        row("editor Ctrl+End", editor, Qt::Key_End, kCtrl, "LastRow");
        row("editor Up", editor, Qt::Key_Up, kNone, "RowUp");
        row("editor Down", editor, Qt::Key_Down, kNone, "RowDown");
        // With no list to open, Alt is disregarded and the key acts as plain Down. Compare the
        // pick list rows below, where Alt+Down gives ShowPickList.
        row("editor Alt+Down without a list", editor, Qt::Key_Down, kAlt, "RowDown");
        row("editor Delete deletes a character", editor, Qt::Key_Delete, kNone, "Ignore");
        row("editor Ctrl+Delete", editor, Qt::Key_Delete, kCtrl, "DeleteRow");
        row("editor Insert", editor, Qt::Key_Insert, kNone, "InsertRow");
        row("editor Ctrl+F", editor, Qt::Key_F, kCtrl, "Search", "\x06");
        row("editor Ctrl+Quote", editor, Qt::Key_Apostrophe, kCtrl, "CopyFromAbove");
        row("editor a typed goes in", editor, Qt::Key_A, kNone, "Ignore", "a");
        row("editor Ctrl+A selects", editor, Qt::Key_A, kCtrl, "Ignore", "\x01");
        row("editor F5 opens the table again", editor, Qt::Key_F5, kNone, "Reload");
        // The grid's own Undo applies only with no editor open. Here the key must pass through, so
        // that the text being edited is undone instead.
        row("editor Ctrl+Z is the editor's undo", editor, Qt::Key_Z, kCtrl, "Ignore", "\x1a");
        row("editor Ctrl+Y is the editor's redo", editor, Qt::Key_Y, kCtrl, "Ignore", "\x19");
        row("editor Ctrl+Shift+Z is the editor's redo", editor, Qt::Key_Z, kCtrl | kShift, "Ignore", "\x1a");

        // A pick list, closed and open.
        row("pick list Alt+Down opens", pickList, Qt::Key_Down, kAlt, "ShowPickList");
        row("pick list Alt+Up closes", pickList, Qt::Key_Up, kAlt, "HidePickList");
        row("pick list Down", pickList, Qt::Key_Down, kNone, "RowDown");
        row("pick list Tab", pickList, Qt::Key_Tab, kNone, "NextTabStop");
        row("pick list F5", pickList, Qt::Key_F5, kNone, "Reload");
        row("pick list Ctrl+Z is the editor's undo", pickList, Qt::Key_Z, kCtrl, "Ignore", "\x1a");
        row("open list F5 is the list's", openList, Qt::Key_F5, kNone, "Ignore");
        row("open list Alt+Up closes", openList, Qt::Key_Up, kAlt, "HidePickList");
        // Alt+Down works as a toggle through the place argument: PickList gives ShowPickList,
        // OpenList gives HidePickList.
        row("open list Alt+Down closes", openList, Qt::Key_Down, kAlt, "HidePickList");
        row("open list Down is the list's", openList, Qt::Key_Down, kNone, "Ignore");
        // enterAsTab is on to show that an open list takes precedence over the setting: Enter
        // stays with the list instead of becoming NextTabStop.
        row("open list Enter is the list's", openList, Qt::Key_Return, kNone, "Ignore", "", true);
        row("open list Esc is the list's", openList, Qt::Key_Escape, kNone, "Ignore");
        row("open list Tab is the list's", openList, Qt::Key_Tab, kNone, "Ignore");
    }
    void actions()
    {
        // Each QFETCH looks up its column by the variable's name and type, so renaming a variable
        // or changing its type means changing the matching addColumn call too.
        QFETCH(KeyPlace, place);
        QFETCH(bool, enterAsTab);
        QFETCH(int, key);
        QFETCH(Qt::KeyboardModifiers, modifiers);
        QFETCH(QString, text);
        QFETCH(QString, action);
        // A new map for each row keeps one row's enterAsTab setting from affecting the next.
        GridKeyMap keys;
        keys.setEnterAsTab(enterAsTab);
        // The event is built by hand and passed straight to the map, so no widget, focus or event
        // loop takes part in the result.
        const QKeyEvent event(QEvent::KeyPress, key, modifiers, text);
        QCOMPARE(actionName(keys.action(event, place)), action);
    }
};

// Supplies main() with a core application only, which is enough because nothing here opens a
// window. The .moc include after it is needed because a Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(TestKeyMap)
#include "tst_keymap.moc"
