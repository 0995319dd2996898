#pragma once

#include "ledger/LedgerSchema.h"

#include <QStringList>

// What Project1 is told on its command line:
//
//   Project1                            the file LEDGERDB.MDB in the working directory
//   Project1 --database CONNECTION      the ledger on a PostgreSQL server, named by a
//                                       libpq connection string or service
//                                       ("service=ledger"); --database=CONNECTION too
//
// Qt's own options (-platform, -style, ...) are taken by the application
// object before this. Raises a DataError for anything else, and for a
// connection string that holds a password.
ledger::Location locationFromArguments(const QStringList& arguments);
