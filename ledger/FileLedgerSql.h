#pragma once

#include "ledger/LedgerSql.h"

#include <memory>

namespace ledger {

// The ledger's SQL in SQLite's words, for a ledger file: the one place for
// the file's triggers and what else of the ledger's SQL is its own.
std::unique_ptr<LedgerSql> fileLedgerSql(const SqlDialect& dialect);

}  // namespace ledger
