#pragma once

#include "platform/datagrid/GridKeyMap.h"

#include <QPointer>
#include <functional>

class DataSet;
class Field;
class GridColumns;
struct SearchRequest;

// The grid's cursor: the data set's current row and the current column, and
// every move between cells. It knows no widget: it talks to the cell editor
// and to the view that shows it through the two small interfaces below, so
// that it runs as well over a data set without any window.
//
// Every change of the current column, by key, mouse, search or program, goes
// through one place (changeColumn): the cell editor's text is written into
// the row, the column-exit notification is raised while the old column is
// still current, the new column becomes current, and the column-enter
// notification is raised. A move to the column that is already current raises
// nothing; a change of row alone raises neither. The notifications may show a
// modal box (its own event loop) and move the cursor again, nested.
//
// Each move raises errors to its caller (a value that does not fit, a row that
// can't be stored, an error in a notification) and then has not happened.
class GridCursor {
public:
    // The cell editor, as the cursor needs it.
    class Editor {
    public:
        virtual ~Editor() = default;
        // Writes text typed into the open editor into the row; raises the field's error.
        virtual void commit() = 0;
        virtual void close() = 0;
        // Esc: when the open editor's text was changed, puts back what the row
        // holds, closes the editor and returns true.
        virtual bool restore() = 0;
    };
    // The view that shows the cursor, as the cursor needs it.
    class View {
    public:
        virtual ~View() = default;
        virtual int rowsPerPage() const = 0;
        virtual int topRowShown() const = 0;
        // Asks before a row is deleted; true to go on.
        virtual bool confirmDelete() = 0;
        // The current column changed (a change of row comes from the data set).
        virtual void showCursor() = 0;
    };
    using Notification = std::function<void()>;

    GridCursor(const GridColumns& columns, Editor& editor, View& view);

    DataSet* dataSet() const { return dataSet_; }
    void setDataSet(DataSet* dataSet) { dataSet_ = dataSet; }
    bool isOpen() const;

    // The row that shows the cursor: the current row, or the empty row that
    // an open data set without rows shows; -1 while the data set is closed.
    int shownRow() const;
    // The current column: its logical position, and its column index (the
    // order shown); -1 when there is none.
    int column() const { return column_; }
    int selectedIndex() const;
    // Moves to the column at `index` with both notifications; nothing when
    // there is no such column.
    void setSelectedIndex(int index);
    Field* selectedField() const;
    // Puts the cursor in the first column shown, raising nothing (a data set opened).
    void toFirstColumn();

    void setOnColumnExit(Notification n) { onColumnExit_ = std::move(n); }
    void setOnColumnEnter(Notification n) { onColumnEnter_ = std::move(n); }

    // The moves of the grid's keys (GridKeyMap); other actions are the view's.
    void perform(GridAction action);
    // Makes `row` current, then the column at `index` (a click).
    void moveTo(int row, int index);
    void moveToRow(int row);
    // The search dialog's find: makes the found row current and, while case
    // is ignored, the found column. False when nothing is found.
    bool findNext(const SearchRequest& request);
    // Drops a new row that was never edited (the focus left the grid).
    void dropUneditedNewRow();

private:
    void changeColumn(int index);
    void tabForward();
    void tabBackward();
    void rowDown();
    void rowUp();
    void pageMove(int direction);
    void insertRow();
    void deleteRow();
    void escape();
    void copyFromAbove();
    void toLastRow();
    // While rows are read, as far as the data set's estimate goes.
    int lastRow() const;
    // Whether `row` is the last row, exactly: waits for the row after it
    // when that is still being read.
    bool isLastRow(int row) const;
    bool isUneditedNewRowAtEnd() const;

    const GridColumns& columns_;
    Editor& editor_;
    View& view_;
    QPointer<DataSet> dataSet_;
    int column_ = -1;  // logical
    Notification onColumnExit_;
    Notification onColumnEnter_;
};
