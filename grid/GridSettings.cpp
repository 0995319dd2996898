#include "grid/GridSettings.h"

#include "grid/SearchTexts.h"
#include "ledger/LedgerFields.h"
#include "platform/data/DataSource.h"
#include "platform/datagrid/DataGrid.h"

#include <QCoreApplication>
#include <QFont>
#include <QHeaderView>

namespace {

// The context of this file's texts in the translations.
struct Text {
    Q_DECLARE_TR_FUNCTIONS(GridSettings)
};

}  // namespace

namespace ledgergrid {

void design(DataGrid& grid, DataSource& source, const QFont& font)
{
    grid.setObjectName(QStringLiteral("DBGridEh1"));
    grid.setAccessibleName(Text::tr("Ledger entries"));
    grid.setFont(font);
    grid.horizontalHeader()->setFont(font);
    grid.setReadOnly(false);
    grid.setEnterAsTab(true);
    grid.setConfirmDelete(true);
    // Shown exactly so in every language, as the Chinese search dialog is.
    grid.setConfirmDeleteTexts(QStringLiteral("Confirm"), QStringLiteral("Delete record?"));
    grid.setSearchDialogTexts(chineseSearchTexts());

    // Widths in pixels of the window's 11-pixel font: all six columns fit the
    // designed 663-pixel grid beside its row indicator and a vertical scroll
    // bar (605 of 621 pixels, the rest for wider styles), an ID of seven
    // digits and the widest amount, -99999999.99, show whole, and ActName
    // gets what is left.
    using ledger::fieldName;
    grid.addColumn(fieldName(ledger::kId)).setWidth(56);
    GridColumn& typeName = grid.addColumn(fieldName(ledger::kTypeName));
    typeName.setWidth(60);
    // The entry's two types (see columnExitRule).
    typeName.setPickList({QStringLiteral("Income"), QStringLiteral("Outcome")});
    GridColumn& income = grid.addColumn(fieldName(ledger::kIncome));
    income.setReadOnly(true);
    income.setWidth(88);
    grid.addColumn(fieldName(ledger::kOutcome)).setWidth(88);
    GridColumn& balance = grid.addColumn(fieldName(ledger::kBalance));
    balance.setReadOnly(true);
    balance.setWidth(88);
    grid.addColumn(fieldName(ledger::kActName)).setWidth(225);

    grid.setDataSource(&source);
}

}  // namespace ledgergrid
