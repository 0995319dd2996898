/*
 * Holds the columns by logical position and maps the order shown onto them through shown_, so
 * reordering moves neither a column nor its tab stop. bind() must come before takeTabStops(),
 * since a column without a field gets no stop. isTabStop() and nextTabStop() then work by column
 * index on what was taken, while isReadOnly() and isEditable() answer from the current flags.
 */
#include "platform/datagrid/GridColumns.h"

#include "platform/data/DataSet.h"
#include "platform/data/Field.h"

#include <algorithm>

GridColumn& GridColumns::add(const QString& fieldName)
{
    // Read before columns_ grows, count() is the new column's logical position: the third column
    // added gets 2 and is shown last.
    shown_.push_back(count());
    columns_.push_back(std::make_unique<GridColumn>(fieldName));
    tabStops_.push_back(false);
    return *columns_.back();
}

GridColumn* GridColumns::atLogical(int logical) const
{
    if (logical < 0 || logical >= count())
        return nullptr;
    return columns_[std::size_t(logical)].get();
}

GridColumn* GridColumns::at(int index) const
{
    return atLogical(logicalIndex(index));
}

int GridColumns::logicalIndex(int index) const
{
    if (index < 0 || index >= count())
        return -1;
    return shown_[std::size_t(index)];
}

int GridColumns::visualIndex(int logical) const
{
    const auto it = std::find(shown_.begin(), shown_.end(), logical);
    return it == shown_.end() ? -1 : int(it - shown_.begin());
}

void GridColumns::setOrder(const std::vector<int>& logicalByIndex)
{
    // Sorted, a valid order reads 0, 1, 2 and so on. With three columns {2, 0, 1} is taken, {0, 0,
    // 2} fails at index 1 and {0, 1} fails the size check; a refused order changes nothing.
    std::vector<int> sorted = logicalByIndex;
    std::sort(sorted.begin(), sorted.end());
    for (int i = 0; i < int(sorted.size()); ++i) {
        if (sorted[std::size_t(i)] != i)
            return;  // not an order of these columns
    }
    if (int(sorted.size()) == count())
        shown_ = logicalByIndex;
}

GridColumn* GridColumns::findByFieldName(const QString& fieldName) const
{
    for (int i = 0; i < count(); ++i) {
        GridColumn* c = at(i);
        if (c->fieldName().compare(fieldName, Qt::CaseInsensitive) == 0)
            return c;
    }
    return nullptr;
}

bool GridColumns::isReadOnly(const GridColumn& column) const
{
    if (column.ownReadOnly())
        return *column.ownReadOnly();
    return gridReadOnly_ || !column.field() || column.field()->isReadOnly();
}

bool GridColumns::isEditable(int logical) const
{
    const GridColumn* c = atLogical(logical);
    return c && c->field() && !isReadOnly(*c);
}

void GridColumns::bind(const DataSet* dataSet)
{
    for (auto& c : columns_)
        c->field_ = dataSet ? dataSet->findField(c->fieldName()) : nullptr;
}

void GridColumns::takeTabStops(bool open)
{
    for (std::size_t i = 0; i < columns_.size(); ++i) {
        const GridColumn& c = *columns_[i];
        // The field is asked directly as well: a column's own flag of false hides a read-only
        // field from isReadOnly(), and such a column gets no stop.
        tabStops_[i] = open && c.field() && !c.field()->isReadOnly() && !isReadOnly(c);
    }
}

bool GridColumns::isTabStop(int index) const
{
    const int logical = logicalIndex(index);
    return logical >= 0 && tabStops_[std::size_t(logical)];
}

int GridColumns::nextTabStop(int from, int step) const
{
    // -1 with step 1 begins at column 0, and count() with step -1 at the last column.
    for (int i = from + step; i >= 0 && i < count(); i += step) {
        if (isTabStop(i))
            return i;
    }
    return -1;
}
