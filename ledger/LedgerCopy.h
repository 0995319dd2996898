#pragma once

#include "ledger/LedgerSchema.h"

#include <QString>
#include <cstdint>

namespace ledger {

struct Copied {
    std::int64_t entries = 0;
    QString from;  // the ledgers as the tools name them
    QString to;
    // The work file of an earlier copy that was stopped, found and removed.
    QString removedStaleWork;
    bool keepsBalance = false;       // whether `to` keeps its balance
    std::int64_t wrongBalances = 0;  // balances copied that do not follow the rule
};

struct CopyOptions {
    // Bytes of a stored text that are not UTF-8 are copied as U+FFFD each;
    // without it they stop the copy, naming the entry.
    bool replaceBrokenText = false;
};

// Copies every entry of the ledger `from` into a new ledger `to` (see
// NewLedger: a new file, or a server's table made when it is not there or
// taken when it holds no entries), in one transaction, IDs kept. Later
// entries of `to` are numbered past the highest ID copied. The entries go
// over as they are read: neither side holds more than a few of them. The
// balances are copied as they are; `to` keeps its balance from then on when
// they all follow the rule (see NewLedger).
Copied copy(const Location& from, const Location& to, const CopyOptions& options = {});

class LedgerFile;
// The same from a ledger open already.
Copied copy(LedgerFile& source, const Location& to, const CopyOptions& options = {});

}  // namespace ledger
