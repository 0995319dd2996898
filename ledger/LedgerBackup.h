#pragma once

#include "ledger/LedgerSchema.h"
#include "platform/data/Engine.h"

#include <QString>
#include <cstdint>

namespace ledger {

struct BackedUp {
    QString from;  // the ledgers as the tools name them
    QString to;
    std::int64_t entries = 0;
    bool copied = false;             // made as copy() makes a ledger (from a server)
    std::int64_t wrongBalances = 0;  // when copied: balances that do not follow the rule
    // The work file of an earlier backup that was stopped, found and removed.
    QString removedStaleWork;
};

// Writes a copy of the ledger `from` to the new file `to` that is the ledger
// as it was at one moment, even while others write to it: where the engine
// keeps it in a file of its own, the database is copied whole, triggers and
// history with it (Engine::backup); a server's ledger becomes a file ledger
// as copy() makes one. Either is made in the work file of a new ledger (see
// NewLedger), so an existing file is never written over, and when anything
// fails, or the run is stopped, nothing of the copy is left under its name.
//
// A file's copy is named only once its entries are counted in it, which
// reads every page of its table of entries back; `check` asks the engine to
// check all of it (see BackupCheck). A server's ledger is copied entry by
// entry, each checked on the way, whatever `check` says.
BackedUp backup(const Location& from, const QString& to, BackupCheck check = BackupCheck::None);

}  // namespace ledger
