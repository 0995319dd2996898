#pragma once

#include "ledger/LedgerFields.h"
#include "ledger/LedgerSchema.h"

class Connection;
class DataSet;
class DataSource;

// How the window reaches the ledger: its connection, its table "AList" and the
// table's six fields (createFields), as the window's design sets them.
namespace ledger {

// The ledger at `where`: by default "Data Source=LEDGERDB.MDB", the file in
// the working directory; or a PostgreSQL server. No login; other programs may
// use the ledger at the same time; opened as the window loads.
void designConnection(Connection& connection, const Location& where = Location());

// The table "AList" over `connection`, opened as the window loads, its rows
// read in the background.
void designTable(DataSet& table, Connection& connection);

void designDataSource(DataSource& source, DataSet& table);

}  // namespace ledger
