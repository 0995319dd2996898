#pragma once

class QKeyEvent;

// What a key asks of the grid.
enum class GridAction {
    Ignore,   // not the grid's key: the cell editor or the window takes it
    Swallow,  // the grid's key, with nothing to do
    NextTabStop,
    PreviousTabStop,
    CommitCell,  // Enter, where it does not act as Tab
    ColumnLeft,
    ColumnRight,
    FirstColumn,
    LastColumn,
    RowUp,
    RowDown,
    PageUp,
    PageDown,
    FirstRow,
    LastRow,
    InsertRow,
    DeleteRow,
    CopyFromAbove,
    Escape,
    OpenEditor,
    TypeIntoCell,  // a character typed into a closed cell opens its editor with it
    Search,
    ShowPickList,
    HidePickList,
    Reload,  // F5: the table read again
    Undo,    // the last stored change undone, with no cell editor open
    Redo,
};

// Where a key is pressed.
enum class KeyPlace {
    Grid,      // the grid, no cell editor open
    Editor,    // a cell editor
    PickList,  // a cell editor with a pick list, the list closed
    OpenList,  // the open list of a pick list
};

// The grid's keys: the one place that knows which key does what. The grid
// asks it for keys pressed on itself, the cell editor for keys pressed in the
// editor; a key the editor leaves alone (Ignore) is the editor's to handle.
class GridKeyMap {
public:
    // Enter acts as Tab (and Shift+Enter as Shift+Tab).
    void setEnterAsTab(bool on) { enterAsTab_ = on; }

    GridAction action(const QKeyEvent& key, KeyPlace place) const;

private:
    bool enterAsTab_ = false;
};
