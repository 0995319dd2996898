#pragma once

#include "ledger/LedgerSchema.h"

#include <QString>

namespace ledger {

struct Copied {
    int entries = 0;
    QString from;  // the ledgers as the tools name them
    QString to;
};

// Copies every entry of the ledger `from` into a new ledger `to` (see
// NewLedger: a new file, or a server's table made when it is not there or
// taken when it holds no entries), in one transaction, IDs kept. Later
// entries of `to` are numbered past the highest ID copied.
Copied copy(const Location& from, const Location& to);

}  // namespace ledger
