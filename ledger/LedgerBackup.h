#pragma once

#include "ledger/LedgerSchema.h"

#include <QString>
#include <cstdint>

namespace ledger {

struct BackedUp {
    QString from;  // the ledgers as the tools name them
    QString to;
    std::int64_t entries = 0;
    bool copied = false;             // made as copy() makes a ledger (from a server)
    std::int64_t wrongBalances = 0;  // when copied: balances that do not follow the rule
};

// Writes a copy of the ledger `from` to the new file `to` that is the ledger
// as it was at one moment, even while others write to it: a file is copied
// whole, triggers and history with it, by SQLite's online backup; a server's
// ledger becomes a file ledger as copy() makes one. An existing file is never
// written over; when anything fails, nothing of the copy is left.
BackedUp backup(const Location& from, const QString& to);

}  // namespace ledger
