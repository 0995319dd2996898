#pragma once

class DataGrid;
class DataSource;
class QFont;

// The ledger grid as the window's design sets it up.
namespace ledgergrid {

// The six columns in their order, with their titles, widths, pick list and
// own read-only flags ("Income" and "Balance" on), Enter as Tab, the delete
// confirmation and the search dialog in Simplified Chinese.
void design(DataGrid& grid, DataSource& source, const QFont& font);

}  // namespace ledgergrid
