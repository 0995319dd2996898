#pragma once

#include "import/KnownEntries.h"
#include "ledger/LedgerFields.h"
#include "platform/data/DataError.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace csv {
class EntryReader;
}
namespace ledger {
class LedgerFile;
}

// Entries from another file stored in a ledger: the step that "ledgerdb
// import-csv" and the window's import dialog share. Into an empty ledger
// the entries keep their IDs and bring their balances, as into a new one;
// into a ledger with entries they get new IDs, and the entries it holds
// already (KnownEntries) are left out unless asked for; a ledger that keeps
// its balance gives the new entries theirs.
namespace imports {

// Entries on their way into a ledger, one at a time, each with the line (or
// row) of its file.
class EntrySource {
public:
    virtual ~EntrySource() = default;
    // The next entry; false at the end. Raises a DataError (a LineError of
    // the file's line) for a line that is no entry.
    virtual bool next(ledger::EntryValues& entry) = 0;
    // The line the last entry came from.
    virtual std::int64_t line() const = 0;
    // Raises what the ledger refused of the last entry as the file's words
    // have it: "line 7: ActName: ...".
    [[noreturn]] virtual void refuse(const DataError& refusal) const;
};

// A CSV file's entries as its reader reads them.
class CsvEntries : public EntrySource {
public:
    explicit CsvEntries(csv::EntryReader& reader) : reader_(reader) {}
    bool next(ledger::EntryValues& entry) override;
    std::int64_t line() const override;

private:
    csv::EntryReader& reader_;
};

// Which entries like those the ledger holds are added all the same.
struct Duplicates {
    bool keepAll = false;                             // every one: none is left out
    std::function<bool(std::int64_t line)> keepLine;  // those of the lines the user chose
};

// What an import stored.
struct Imported {
    std::int64_t entries = 0;
    std::vector<std::int64_t> duplicates;  // the lines of the entries left out as in the ledger already
    // The IDs the database gave the entries (into a ledger with entries).
    std::optional<std::pair<std::int64_t, std::int64_t>> ids;
    // Into an empty ledger: the entries kept their IDs, and how many of
    // their balances do not follow the rule, when they came in ID order
    // (see ledger::IncomingBalances).
    bool keptIds = false;
    std::optional<std::int64_t> wrongBalances;
    // Into an empty ledger (addToLedger): how many entries that brought no
    // balance the ledger gave theirs (see ledger::EmptyBalance).
    std::int64_t computedBalances = 0;
    // And whether those that do not follow the rule are counted because the
    // running balance would not fit an amount.
    bool balanceTooLarge = false;
};

// Reads every entry and adds it in the ledger's transaction, leaving out
// those `known` holds already (unless `duplicates` keeps them); nothing of
// it stays unless the caller commits. With `keepIds` (a new or empty
// ledger) each keeps its ID, and `wrongBalances` of the result counts only
// the balances they brought (an empty one is the ledger's to give); without,
// the counter of new IDs is moved past the highest first. Raises a
// DataError when an entry is refused.
Imported addEntries(EntrySource& entries, ledger::LedgerFile& file, bool keepIds, csv::KnownEntries* known = nullptr,
                    const Duplicates& duplicates = {});

// The whole import into the existing ledger `file`, in one transaction
// with the table locked: the ledger's entries read to find those the file
// brings again, an empty ledger filled as a new one (its keeping of its
// balance paused meanwhile, and the entries that brought no balance given
// theirs: see ledger::KeepingPause). `wrongBalances` of the result is then
// what the ledger counts after.
Imported addToLedger(EntrySource& entries, ledger::LedgerFile& file, const Duplicates& duplicates = {});

}  // namespace imports
