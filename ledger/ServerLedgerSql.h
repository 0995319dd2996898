#pragma once

#include "ledger/LedgerSql.h"

#include <memory>

namespace ledger {

// The ledger's SQL in PostgreSQL's words, for a ledger on a server: the one
// place for the server's triggers and trigger functions and what else of
// the ledger's SQL is its own.
std::unique_ptr<LedgerSql> serverLedgerSql(const SqlDialect& dialect);

}  // namespace ledger
