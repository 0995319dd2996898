#include "grid/GridSettings.h"

#include "grid/SearchTexts.h"
#include "platform/data/DataSource.h"
#include "platform/datagrid/DataGrid.h"

#include <QFont>
#include <QHeaderView>

namespace ledgergrid {

void design(DataGrid& grid, DataSource& source, const QFont& font)
{
    grid.setObjectName(QStringLiteral("DBGridEh1"));
    grid.setAccessibleName(QStringLiteral("Ledger entries"));
    grid.setFont(font);
    grid.horizontalHeader()->setFont(font);
    grid.setReadOnly(false);
    grid.setEnterAsTab(true);
    grid.setConfirmDelete(true);
    grid.setConfirmDeleteTexts(QStringLiteral("Confirm"), QStringLiteral("Delete record?"));
    grid.setSearchDialogTexts(chineseSearchTexts());

    grid.addColumn(QStringLiteral("ID"));
    GridColumn& typeName = grid.addColumn(QStringLiteral("TypeName"));
    typeName.setWidth(60);
    typeName.setPickList({QStringLiteral("Income"), QStringLiteral("Outcome")});
    grid.addColumn(QStringLiteral("Income")).setReadOnly(true);
    grid.addColumn(QStringLiteral("Outcome"));
    grid.addColumn(QStringLiteral("Balance")).setReadOnly(true);
    grid.addColumn(QStringLiteral("ActName"));

    grid.setDataSource(&source);
}

}  // namespace ledgergrid
