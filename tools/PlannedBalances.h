#pragma once

#include "ledger/BalanceWalk.h"
#include "ledger/LedgerSchema.h"

#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

namespace tool {

// The balances a ledger will hold of the entries an import brings, as
// --dry-run shows them, worked out without storing anything: the ledger is
// only looked at (whether it is there, holds entries and keeps its
// balance, and its last balance), and every entry of the file goes through
// here in the file's order. The first few, those shown, are kept.
//
// What the import does, and so what is planned here:
// - into a ledger with entries that keeps its balance, each new entry comes
//   last and gets the balance before it plus its Income minus its Outcome;
// - into a new ledger, or an empty one that keeps its balance, the entries
//   keep their IDs (an empty one numbered past the highest), an entry that
//   brings no balance gets the rule's, in ID order; only when a balance the
//   file brings does not follow the rule does every balance stay as it came
//   (and the ledger does not keep its balance);
// - into a ledger that does not keep its balance, every balance as it comes.
class PlannedBalances {
public:
    PlannedBalances(const ledger::Location& where, std::size_t shown);

    void add(const ledger::EntryValues& entry);

    // The balance the ledger will hold for the `i`th entry shown.
    Value balance(std::size_t i) const;
    // A line that says where the balances shown come from; `from` names the file.
    QString note(const QString& from) const;

private:
    enum class Target { Kept, KeptNew, AsTheyCome };
    struct Shown {
        std::int64_t id = 0;
        Value brought;
        std::int64_t delta = 0;  // its Income minus its Outcome, in cents
        std::int64_t rule = 0;   // the balance the rule gives it, in cents
    };
    std::int64_t delta(const ledger::EntryValues& entry) const;

    Target target_ = Target::AsTheyCome;
    std::size_t limit_;
    std::vector<Shown> shown_;
    // Kept: the balance so far. KeptNew: the highest ID so far, the walk of
    // the balances brought, and whether the entries come in ID order.
    std::int64_t balance_ = 0;
    bool tooLarge_ = false;
    std::optional<std::int64_t> highest_;
    bool inOrder_ = true;
    ledger::BalanceWalk walk_;
};

}  // namespace tool
