#pragma once

#include "ledger/LedgerFields.h"
#include "ledger/LedgerSql.h"

#include <QDateTime>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <vector>

// What a ledger that keeps its balance recorded of its entries' changes (see
// BalanceKeeping.h), and changes undone from it.
namespace ledger {

class LedgerFile;

// One change of an entry, as its ledger recorded it.
struct Change {
    enum class Kind { Insert, Update, Delete };
    std::int64_t number = 0;  // counts up, never given twice
    QDateTime at;             // in UTC
    Kind kind = Kind::Update;
    std::int64_t id = 0;  // the entry's ID
    // Its TypeName, Income, Outcome and ActName before and after the change
    // (ID and Balance stay empty); an insert has nothing before, a delete
    // nothing after.
    EntryValues before;
    EntryValues after;
};

// The history of one ledger.
class History {
public:
    explicit History(LedgerFile& ledger);
    ~History();

    // Whether the ledger has a history table: it keeps its balance, or did.
    bool exists();
    std::int64_t count();
    // The number of the latest change; 0 when there is none.
    std::int64_t lastNumber();
    // The changes, newest first; only those of the entry `id` when given.
    std::vector<Change> changes(std::optional<std::int64_t> id = std::nullopt);
    // The same handed to `each` one at a time, as they are read a page at
    // a time: what it holds does not grow with the history. A change made
    // meanwhile (numbered past those read) is not among them, one pruned
    // meanwhile may be missing. Returns how many there were.
    std::int64_t forEachChange(const std::optional<std::int64_t>& id, const std::function<void(const Change&)>& each);
    std::optional<Change> change(std::int64_t number);
    // Forgets the changes made before `before`; returns how many there were.
    std::int64_t prune(const QDateTime& before);

private:
    std::vector<Change> select(LedgerSql::Changes which, const std::optional<std::int64_t>& parameter);
    Change read(const RowReader& r) const;
    LedgerFile& ledger_;
    std::unique_ptr<LedgerSql> sql_;
};

// Undoes the changes `numbers`, newest first, in one transaction that the
// ledger records as it records any change: an added entry is deleted again,
// a changed one gets its values from before the change back, a deleted one
// comes back with its own ID; the balances follow by themselves. Refuses,
// with a DataError and nothing undone, a change that is not in the history,
// an entry changed again since by a change not undone with it, an entry that
// no longer holds what the change left in it, and a ledger that does not
// keep its balance. Returns the changes undone.
std::vector<Change> restore(LedgerFile& ledger, std::vector<std::int64_t> numbers);

// What restoreChanges undid, and the numbers of the changes it recorded
// doing it, oldest first.
struct Restored {
    std::vector<Change> undone;
    std::vector<std::int64_t> recorded;
};
// The same as restore, where the later changes `accountedFor` do not stand
// in the way: changes whose undoing is known to have put the entry back as
// it was (a window's own changes and their undoing). The entry must still
// hold what the change left in it.
Restored restoreChanges(LedgerFile& ledger, std::vector<std::int64_t> numbers, const std::set<std::int64_t>& accountedFor);

}  // namespace ledger
