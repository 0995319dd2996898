#pragma once

#include "ledger/LedgerFile.h"
#include "tools/Command.h"

#include <optional>
#include <vector>

// "ledgerdb balance": the running balance of a ledger, checked and fixed.
namespace tool {

// An entry whose "Balance" is not what it should be, as "ledgerdb balance"
// reports it.
struct WrongBalance {
    std::int64_t id;
    Value stored;           // as it is in the ledger (may be no value)
    std::int64_t expected;  // in cents
    std::int64_t previous;  // the balance it starts from, in cents
};

// Every wrong balance of `entries`, walked in their order (see
// ledger::BalanceWalk). Raises a DataError when a balance would not fit an
// amount.
std::vector<WrongBalance> wrongBalances(const std::vector<ledger::EntryValues>& entries);

extern const Command kBalanceCommand;

}  // namespace tool
