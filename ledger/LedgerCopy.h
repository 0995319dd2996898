#pragma once

#include "ledger/LedgerSchema.h"

#include <QString>
#include <cstdint>

namespace ledger {

struct Copied {
    int entries = 0;
    QString from;  // the ledgers as the tools name them
    QString to;
    bool keepsBalance = false;       // whether `to` keeps its balance
    std::int64_t wrongBalances = 0;  // balances copied that do not follow the rule
};

// Copies every entry of the ledger `from` into a new ledger `to` (see
// NewLedger: a new file, or a server's table made when it is not there or
// taken when it holds no entries), in one transaction, IDs kept. Later
// entries of `to` are numbered past the highest ID copied. The balances are
// copied as they are; `to` keeps its balance from then on when they all
// follow the rule (see NewLedger).
Copied copy(const Location& from, const Location& to);

}  // namespace ledger
