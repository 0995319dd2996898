#pragma once

#include "platform/datagrid/GridColumn.h"

#include <memory>
#include <vector>

class DataSet;

// A grid's columns: each bound to a field, in the order added (the logical
// position) and in the order shown (the column index, which the user changes
// by dragging titles), with the rules for what can be edited and where Tab
// and Enter go.
//
// Tab stops are taken when the grid lays out its columns (the table opened,
// the grid was first shown, the user resized or dragged a column); a change
// of a column's read-only flag in between leaves them as they were.
class GridColumns {
public:
    GridColumn& add(const QString& fieldName);
    int count() const { return int(columns_.size()); }

    // The column at a logical position, and at a column index; null when
    // there is none.
    GridColumn* atLogical(int logical) const;
    GridColumn* at(int index) const;
    // The logical position shown at a column index, and back; -1 when there is none.
    int logicalIndex(int index) const;
    int visualIndex(int logical) const;
    // The order shown: the logical position at each column index.
    void setOrder(const std::vector<int>& logicalByIndex);

    // The first column from the left bound to `fieldName`, letter case ignored; null when none is.
    GridColumn* findByFieldName(const QString& fieldName) const;

    // The grid as a whole read-only.
    void setGridReadOnly(bool readOnly) { gridReadOnly_ = readOnly; }
    // Effective read-only: the column's own flag when set; otherwise whether
    // the grid or the field is read-only.
    bool isReadOnly(const GridColumn& column) const;
    // Whether the cells of the column at a logical position can be edited
    // while the data set is open.
    bool isEditable(int logical) const;

    // Binds every column to its field of `dataSet` (none for null).
    void bind(const DataSet* dataSet);
    // Takes the tab stops: the columns that can be edited, while `open`.
    void takeTabStops(bool open);
    bool isTabStop(int index) const;
    // The first tab stop from `from` (a column index, not itself) in steps of
    // `step` (1 to the right, -1 to the left); -1 when there is none.
    int nextTabStop(int from, int step) const;

private:
    std::vector<std::unique_ptr<GridColumn>> columns_;  // logical order
    std::vector<int> shown_;                            // logical position by column index
    std::vector<bool> tabStops_;                        // by logical position
    bool gridReadOnly_ = false;
};
