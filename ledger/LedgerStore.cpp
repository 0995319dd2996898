#include "ledger/LedgerStore.h"

#include "ledger/LedgerSchema.h"
#include "platform/data/Connection.h"
#include "platform/data/DataSet.h"
#include "platform/data/DataSource.h"

namespace ledger {

void designConnection(Connection& connection, const Location& where)
{
    connection.setConnectionString(where.connectionString());
    // The design asks for no login prompt and shares the ledger with every
    // other program (deny none). Neither needs a setting: no engine ever asks
    // for a login (a file has no users; libpq finds a server's password where
    // the user keeps it), and both let other programs read and write the
    // ledger meanwhile, each write whole under the engine's own locking.
    connection.setConnectedAtLoad(true);
    // A ledger kept in a Microsoft Access file is converted by the companion
    // tool; the old file is only read.
    connection.setForeignFormatAdvice(
        QStringLiteral("To use it, convert it into a new ledger with the companion tool: "
                       "ledgerdb import-jet %1 NEW.MDB (the old file is only read), then use NEW.MDB as %1.")
            .arg(kFileName));
}

void designTable(DataSet& table, Connection& connection)
{
    table.setConnection(&connection);
    table.setTableName(kTableName);
    table.setActiveAtLoad(true);
    // The window shows the first rows at once and takes the rest as they
    // come: a large ledger opens as fast as a small one.
    table.setReadInBackground(true);
}

void designDataSource(DataSource& source, DataSet& table)
{
    source.setDataSet(&table);
}

}  // namespace ledger
