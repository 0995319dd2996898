#include "platform/datagrid/GridCursor.h"

#include "platform/data/DataSet.h"
#include "platform/data/Field.h"
#include "platform/datagrid/GridColumns.h"
#include "platform/datagrid/TextSearch.h"

#include <algorithm>

GridCursor::GridCursor(const GridColumns& columns, Editor& editor, View& view) : columns_(columns), editor_(editor), view_(view) {}

bool GridCursor::isOpen() const
{
    return dataSet_ && dataSet_->isActive();
}

int GridCursor::shownRow() const
{
    return isOpen() ? std::max(dataSet_->currentRow(), 0) : -1;
}

int GridCursor::lastRow() const
{
    return dataSet_ ? dataSet_->rowCount() - 1 : -1;
}

bool GridCursor::isLastRow(int row) const
{
    dataSet_->holdRow(row + 1);
    return row >= lastRow();
}

// --- The current column ----------------------------------------------------

int GridCursor::selectedIndex() const
{
    return column_ < 0 ? -1 : columns_.visualIndex(column_);
}

void GridCursor::setSelectedIndex(int index)
{
    if (index < 0 || index >= columns_.count())
        return;
    changeColumn(index);
}

Field* GridCursor::selectedField() const
{
    const GridColumn* c = columns_.atLogical(column_);
    return c ? c->field() : nullptr;
}

void GridCursor::toFirstColumn()
{
    column_ = columns_.logicalIndex(0);
}

void GridCursor::changeColumn(int index)
{
    const int logical = columns_.logicalIndex(index);
    if (logical < 0 || logical == column_)
        return;
    editor_.commit();
    // Closed before the notifications: a box they show takes the focus, which
    // must find no editor to write from.
    editor_.close();
    if (onColumnExit_)
        onColumnExit_();
    column_ = logical;
    view_.showCursor();
    if (onColumnEnter_)
        onColumnEnter_();
}

// --- Moves -------------------------------------------------------------------

void GridCursor::perform(GridAction action)
{
    switch (action) {
        case GridAction::NextTabStop:
            tabForward();
            return;
        case GridAction::PreviousTabStop:
            tabBackward();
            return;
        case GridAction::ColumnLeft:
            if (selectedIndex() > 0)
                changeColumn(selectedIndex() - 1);
            return;
        case GridAction::ColumnRight:
            if (selectedIndex() < columns_.count() - 1)
                changeColumn(selectedIndex() + 1);
            return;
        case GridAction::FirstColumn:
            changeColumn(0);
            return;
        case GridAction::LastColumn:
            changeColumn(columns_.count() - 1);
            return;
        case GridAction::RowUp:
            rowUp();
            return;
        case GridAction::RowDown:
            rowDown();
            return;
        case GridAction::PageUp:
            pageMove(-1);
            return;
        case GridAction::PageDown:
            pageMove(1);
            return;
        case GridAction::FirstRow:
            moveToRow(0);
            return;
        case GridAction::LastRow:
            toLastRow();
            return;
        case GridAction::InsertRow:
            insertRow();
            return;
        case GridAction::DeleteRow:
            deleteRow();
            return;
        case GridAction::CopyFromAbove:
            copyFromAbove();
            return;
        case GridAction::Escape:
            escape();
            return;
        default:
            return;  // the editor's and the view's own, or nothing
    }
}

void GridCursor::moveToRow(int row)
{
    if (!isOpen())
        return;
    editor_.commit();
    editor_.close();
    if (dataSet_->rowCount() > 0)
        dataSet_->moveTo(row);
}

void GridCursor::moveTo(int row, int index)
{
    if (!isOpen())
        return;
    editor_.commit();
    if (row != dataSet_->currentRow())
        moveToRow(row);
    changeColumn(index);
}

void GridCursor::toLastRow()
{
    if (!isOpen())
        return;
    editor_.commit();
    editor_.close();
    // Which row is the last is known once the last rows are held: the
    // estimate of rows still being read may be too low or too high.
    dataSet_->fetchEnd();
    moveToRow(lastRow());
}

bool GridCursor::isUneditedNewRowAtEnd() const
{
    return dataSet_->state() == DataSet::State::Insert && !dataSet_->isModified() && dataSet_->currentRow() == lastRow();
}

// Tab and Enter choose the next column among the tab stops, and change the
// row when they must, before the column-exit notification is raised.
void GridCursor::tabForward()
{
    editor_.commit();
    const int next = columns_.nextTabStop(selectedIndex(), 1);
    if (next >= 0) {
        changeColumn(next);
        return;
    }
    const int first = columns_.nextTabStop(-1, 1);
    if (first < 0)
        return;
    editor_.close();
    if (isUneditedNewRowAtEnd()) {
        // Nothing to store or append: stay in this new row.
    } else if (isLastRow(dataSet_->currentRow())) {
        dataSet_->insert(DataSet::Position::AtEnd);
    } else {
        dataSet_->moveTo(dataSet_->currentRow() + 1);
    }
    changeColumn(first);
}

void GridCursor::tabBackward()
{
    editor_.commit();
    const int previous = columns_.nextTabStop(selectedIndex(), -1);
    if (previous >= 0) {
        changeColumn(previous);
        return;
    }
    const int last = columns_.nextTabStop(columns_.count(), -1);
    if (last < 0)
        return;
    editor_.close();
    if (isUneditedNewRowAtEnd())
        dataSet_->cancel();  // dropped; the row above becomes current
    else if (dataSet_->currentRow() > 0)
        dataSet_->moveTo(dataSet_->currentRow() - 1);
    changeColumn(last);
}

void GridCursor::rowDown()
{
    editor_.commit();
    editor_.close();
    if (isUneditedNewRowAtEnd())
        return;
    if (isLastRow(dataSet_->currentRow()))
        dataSet_->insert(DataSet::Position::AtEnd);
    else
        dataSet_->moveTo(dataSet_->currentRow() + 1);
}

void GridCursor::rowUp()
{
    editor_.commit();
    editor_.close();
    if (dataSet_->currentRow() > 0)
        dataSet_->moveTo(dataSet_->currentRow() - 1);
}

void GridCursor::pageMove(int direction)
{
    editor_.commit();
    editor_.close();
    int target = dataSet_->currentRow() + direction * view_.rowsPerPage();
    // Clamped to the rows there are, not to an estimate of those still read.
    if (target > 0)
        target = dataSet_->holdRow(target);
    target = std::clamp(target, 0, std::max(lastRow(), 0));
    dataSet_->moveTo(target);
}

void GridCursor::insertRow()
{
    editor_.commit();
    editor_.close();
    dataSet_->insert(DataSet::Position::BeforeCurrent);
}

void GridCursor::deleteRow()
{
    if (dataSet_->rowCount() == 0)
        return;
    if (!view_.confirmDelete())
        return;
    editor_.close();
    dataSet_->deleteCurrent();
}

void GridCursor::escape()
{
    if (editor_.restore())
        return;  // the first Esc undoes the cell, a second one the row
    editor_.close();
    dataSet_->cancel();
}

void GridCursor::copyFromAbove()
{
    const int row = dataSet_->currentRow();
    if (row <= 0 || view_.topRowShown() >= row || !columns_.isEditable(column_))
        return;
    Field* field = selectedField();
    editor_.commit();
    editor_.close();
    field->setValue(dataSet_->value(row - 1, dataSet_->fieldIndex(*field)));
}

void GridCursor::dropUneditedNewRow()
{
    if (dataSet_ && dataSet_->state() == DataSet::State::Insert && !dataSet_->isModified())
        dataSet_->cancel();
}

// --- Search ----------------------------------------------------------------

bool GridCursor::findNext(const SearchRequest& request)
{
    if (!isOpen() || dataSet_->rowCount() == 0)
        return false;
    std::vector<int> fields;
    for (int i = 0; i < columns_.count(); ++i) {
        const GridColumn* c = columns_.at(i);
        const bool inScope = request.scope < 0 || request.scope == i;
        fields.push_back(inScope && c->field() ? dataSet_->fieldIndex(*c->field()) : -1);
    }
    editor_.commit();
    // Every row is searched, those still being read too.
    dataSet_->fetchAll();
    const TextMatcher matcher(request.text, request.match, request.caseSensitive, request.fuzzy);
    const CellPosition found =
        findCell(*dataSet_, fields, CellPosition{dataSet_->currentRow(), selectedIndex()}, request.direction, matcher);
    if (found.row < 0)
        return false;
    moveToRow(found.row);
    // The grid this one stands in for makes the found column current only
    // while the search ignores case; a case-sensitive find keeps the column,
    // and so raises no column notification.
    if (!request.caseSensitive)
        changeColumn(found.column);
    return true;
}
