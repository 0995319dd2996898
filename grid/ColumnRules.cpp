/*
 * Moves the selection off read-only columns on entry and, on exit from the type column, sets
 * exactly one of two amount columns read-only.
 */
#include "grid/ColumnRules.h"

#include "ledger/LedgerFields.h"
#include "platform/data/Field.h"
#include "platform/datagrid/DataGrid.h"

namespace ledgergrid {

void columnEnterRule(DataGrid& grid, const std::function<void(int)>& notice)
{
    notice(grid.selectedIndex());
    const int index = grid.selectedIndex();
    const GridColumn* column = grid.column(index);
    if (!column || !grid.isColumnReadOnly(*column))
        return;
    // With 5 fields, index 4 wraps to 0 and index 2 moves to 3.
    if (index == grid.fieldCount() - 1)
        grid.setSelectedIndex(0);
    else
        grid.setSelectedIndex(index + 1);
}

void columnExitRule(DataGrid& grid, const Field& typeName)
{
    // Must run before the selection moves: the selected field is taken as the one being left.
    const Field* left = grid.selectedField();
    if (!left || left->fieldName() != ledger::fieldName(ledger::kTypeName))
        return;
    const bool income = typeName.asString() == QLatin1String("Income");
    grid.columnByFieldName(ledger::fieldName(ledger::kIncome)).setReadOnly(!income);
    grid.columnByFieldName(ledger::fieldName(ledger::kOutcome)).setReadOnly(income);
}

}  // namespace ledgergrid
