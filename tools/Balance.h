#pragma once

#include "ledger/LedgerFile.h"
#include "tools/Command.h"

#include <optional>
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

// The running balance, walked entry by entry in ID order: each entry's
// balance should be the previous entry's plus its income minus its outcome;
// no value counts as 0 and the first entry starts from 0. The previous
// balance is the one that entry should have, so that a wrong one is reported
// once rather than carried on, and what the walk finds is exactly what a fix
// changes. Holds nothing but the balance so far.
class BalanceWalk {
public:
    // The next entry: nothing when its balance is right. Raises a DataError
    // when the balance would not fit decimal(10,2).
    std::optional<WrongBalance> step(std::int64_t id, const Value& income, const Value& outcome, const Value& balance);

private:
    std::int64_t balance_ = 0;
};

// Every wrong balance of `entries`, walked as above.
std::vector<WrongBalance> wrongBalances(const std::vector<ledger::EntryValues>& entries);

extern const Command kBalanceCommand;

}  // namespace tool
