#pragma once

#include "ledger/LedgerSchema.h"

class Connection;
class DataSet;
class DataSource;
class DecimalField;
class IntegerField;
class QObject;
class TextField;

// How the window reaches the ledger: its connection, its table "AList" and the
// table's six fields, as the window's design sets them.
namespace ledger {

// The ledger at `where`: by default "Data Source=LEDGERDB.MDB", the file in
// the working directory; or a PostgreSQL server. No login; other programs may
// use the ledger at the same time; opened as the window loads.
void designConnection(Connection& connection, const Location& where = Location());

// The table "AList" over `connection`, opened as the window loads.
void designTable(DataSet& table, Connection& connection);

// The six fields of a ledger entry, in their order, owned by `owner` and
// belonging to `table`.
IntegerField* createIdField(QObject* owner, DataSet& table);
TextField* createTypeNameField(QObject* owner, DataSet& table);
DecimalField* createAmountField(QObject* owner, DataSet& table, const char* name);
TextField* createActNameField(QObject* owner, DataSet& table);

void designDataSource(DataSource& source, DataSet& table);

// The sizes of a ledger entry's fields.
constexpr int kTextSize = 50;
constexpr int kAmountPrecision = 10;
constexpr int kAmountScale = 2;

}  // namespace ledger
