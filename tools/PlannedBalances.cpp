/*
 * Plans the balances an import would lead to. The constructor looks at the ledger and picks one of
 * three targets, and the other public methods branch on it. add() must see every entry in the
 * file's order, those past the shown ones too, because a later entry can still change the balance
 * of one shown earlier. balance() and note() therefore give the final answer only after the last
 * add().
 */
#include "tools/PlannedBalances.h"

#include "ledger/BalanceKeeping.h"
#include "ledger/LedgerFile.h"
#include "platform/data/Decimal.h"

#include <QCoreApplication>

namespace {

// The context of this file's texts in the translations.
struct Text {
    Q_DECLARE_TR_FUNCTIONS(PlannedBalances)
};

}  // namespace

namespace tool {

PlannedBalances::PlannedBalances(const ledger::Location& where, std::size_t shown) : limit_(shown)
{
    // A ledger that is not there is planned as a new one, without making a LedgerFile for it.
    if (!ledger::exists(where)) {
        target_ = Target::KeptNew;
        return;
    }
    ledger::LedgerFile file(where);
    const bool kept = ledger::keepsBalance(file);
    const std::optional<std::int64_t> last = file.highestId();
    if (!kept)
        target_ = Target::AsTheyCome;
    else if (!last)
        target_ = Target::KeptNew;
    else
        target_ = Target::Kept;
    if (target_ != Target::Kept)
        return;
    // Only the row with the highest ID is read: its balance is what the new entries add to. A null
    // or unreadable balance counts as 0.
    file.engine().readRowRange(file.table(), {file.column(ledger::kBalance)}, KeyRange::only(*last),
                               [&](const RowReader& r) { balance_ = r.isNull(0) ? 0 : r.decimal(0, ledger::kAmountScale).value_or(0); });
}

std::int64_t PlannedBalances::delta(const ledger::EntryValues& entry) const
{
    // A missing amount counts as 0: an Outcome of 120 with no Income gives -120.
    const Value& income = entry[ledger::kIncome];
    const Value& outcome = entry[ledger::kOutcome];
    return (income.null ? 0 : income.number) - (outcome.null ? 0 : outcome.number);
}

void PlannedBalances::add(const ledger::EntryValues& entry)
{
    const std::int64_t by = delta(entry);
    const std::int64_t limit = decimal::maxScaled(ledger::kAmountPrecision);
    switch (target_) {
        case Target::AsTheyCome:
            if (shown_.size() < limit_)
                shown_.push_back(Shown{0, entry[ledger::kBalance], by, 0});
            return;
        case Target::Kept:
            // Each amount is within +-10^10 cents: 64 bits hold the sum of ~10^8 of them.
            balance_ += by;
            // Once set, the flag stays, even if a later entry brings the sum back into range.
            tooLarge_ = tooLarge_ || balance_ > limit || balance_ < -limit;
            if (shown_.size() < limit_)
                shown_.push_back(Shown{0, entry[ledger::kBalance], by, balance_});
            return;
        case Target::KeptNew:
            break;
    }
    // The ID the entry will have: its own, or the database's, one past the highest.
    const Value& given = entry[ledger::kId];
    // After a highest ID of 7 an entry without one gets 8; the very first gets 1.
    const std::int64_t id = given.null ? (highest_ ? *highest_ + 1 : 1) : given.number;
    // Compared before highest_ is raised. IDs 3, 5, 4 lose the order at 4, and so does a repeated
    // ID; it is not regained.
    inOrder_ = inOrder_ && (!highest_ || id > *highest_);
    highest_ = highest_ ? std::max(*highest_, id) : id;
    // The walk is fed only while the IDs rise, so after that its counts cover just the first part
    // of the file. step() stands left of the "||" so that it still runs for each such entry when
    // tooLarge_ is already set.
    if (inOrder_)
        tooLarge_ =
            walk_.step(entry[ledger::kIncome], entry[ledger::kOutcome], entry[ledger::kBalance]) == ledger::BalanceWalk::Step::TooLarge ||
            tooLarge_;
    // The rule's balance of each entry shown is the sum of the amounts of the
    // entries up to its ID, wherever they stand in the file.
    for (Shown& s : shown_) {
        // With ID 5 (+100) followed by ID 3 (+40), the balance of 5 rises to 140 here, while 3
        // starts below with its own 40.
        if (id < s.id)
            s.rule += by;
    }
    if (shown_.size() < limit_) {
        // While there is room in shown_, every earlier entry is still in it, so adding up the
        // shown ones with a lower ID misses none.
        Shown s{id, entry[ledger::kBalance], by, by};
        for (const Shown& before : shown_) {
            if (before.id < id)
                s.rule += before.delta;
        }
        shown_.push_back(s);
    }
}

Value PlannedBalances::balance(std::size_t i) const
{
    const Shown& s = shown_.at(i);
    switch (target_) {
        case Target::AsTheyCome:
            return s.brought;
        case Target::Kept:
            return Value::ofNumber(s.rule);
        case Target::KeptNew:
            break;
    }
    // Balances brought that do not follow the rule are kept as they came.
    if (inOrder_ && walk_.wrong() > walk_.empty())
        return s.brought;
    // Out of order the walk cannot judge the file, so a balance brought is shown as it is and only
    // a missing one is filled from the rule.
    if (!inOrder_ && !s.brought.null)
        return s.brought;
    return Value::ofNumber(s.rule);
}

QString PlannedBalances::note(const QString& from) const
{
    switch (target_) {
        case Target::AsTheyCome:
            return Text::tr("Balance: as %1 brings it; the ledger does not keep its balance itself.\n").arg(from);
        case Target::Kept:
            if (tooLarge_)
                return Text::tr(
                    "Balance: what the ledger would give the entries; one would be more than an amount can hold "
                    "(99999999.99 either way), so the import would store nothing.\n");
            return Text::tr("Balance: what the ledger will hold, each the balance before it plus its Income minus its Outcome.\n");
        case Target::KeptNew:
            break;
    }
    // Has to come before the walk's counts are used, as they are incomplete for such a file.
    if (!inOrder_)
        return Text::tr(
                   "Balance: as %1 brings it, else the running balance; as its IDs are not in order, whether its "
                   "own balances follow the running balance is found as they are stored.\n")
            .arg(from);
    const std::int64_t broken = walk_.wrong() - walk_.empty();
    if (broken > 0 && tooLarge_)
        return Text::tr(
                   "Balance: as %1 brings it. The running balance would be more than an amount can hold (99999999.99 "
                   "either way), so the ledger will hold every balance as it comes and will not keep its balance itself.\n")
            .arg(from);
    if (broken == 1)
        return Text::tr(
                   "Balance: as %1 brings it. The balance it brings for 1 entry does not follow the running balance, "
                   "so the ledger will hold every balance as it comes and will not keep its balance itself.\n")
            .arg(from);
    if (broken > 1)
        return Text::tr(
                   "Balance: as %1 brings it. The balances it brings for %2 entries do not follow the running "
                   "balance, so the ledger will hold every balance as it comes and will not keep its balance itself.\n")
            .arg(from, QString::number(broken));
    return Text::tr(
        "Balance: what the ledger will hold, each the balance before it plus its Income minus its Outcome; "
        "the ledger keeps its balance itself.\n");
}

}  // namespace tool
