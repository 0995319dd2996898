#pragma once

#include "ledger/LedgerFile.h"
#include "tools/Command.h"

#include <vector>

// "ledgerdb balance": the running balance of a ledger, checked and fixed.
namespace tool {

// An entry whose "Balance" is not what it should be.
struct WrongBalance {
    std::int64_t id;
    Value stored;           // as it is in the ledger (may be no value)
    std::int64_t expected;  // in cents
    std::int64_t previous;  // the balance it starts from, in cents
};

// Walks the entries in the order given (ID order) and returns those whose
// balance is not the previous entry's balance plus its income minus its
// outcome; no value counts as 0 and the first entry starts from 0. The
// previous balance is the one that entry should have, so that a wrong one is
// reported once rather than carried on, and the list is exactly what a fix
// changes. Raises a DataError when a balance would not fit decimal(10,2).
std::vector<WrongBalance> wrongBalances(const std::vector<ledger::EntryValues>& entries);

extern const Command kBalanceCommand;

}  // namespace tool
