#pragma once

#include <functional>

class DataGrid;
class Field;

// The ledger's two column rules. They keep no state and catch nothing.
namespace ledgergrid {

// On entering a column: show the notice for its index; then, if the column
// (looked up again, as the notice may have taken a while) can't be edited,
// move one column to the right, wrapping from the last column to column 0.
// That move runs both rules again, nested.
void columnEnterRule(DataGrid& grid, const std::function<void(int)>& notice);

// On leaving "TypeName": the entry's type decides which amount column can be
// edited. Exactly "Income" makes "Income" editable and "Outcome" read-only;
// anything else (also "income", "Income " or nothing) the other way round.
void columnExitRule(DataGrid& grid, const Field& typeName);

}  // namespace ledgergrid
