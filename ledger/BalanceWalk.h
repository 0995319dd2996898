#pragma once

#include "ledger/LedgerFields.h"
#include "platform/data/Decimal.h"

#include <cstdint>
#include <limits>
#include <optional>

namespace ledger {

// The running balance of a ledger, walked entry by entry in ID order: each
// entry's "Balance" should be the balance before it plus its "Income" minus
// its "Outcome" (an empty amount counts 0, the first entry starts from 0),
// and fit an amount. The balance before an entry is the one the entry before
// it should have, not the one it holds, so that a wrong balance is found once
// rather than carried on: what the walk finds is exactly what a fix changes,
// what the database counts (wrongBalanceCount) and what a ledger that keeps
// its balance holds. The amounts are exact (whole cents, or no value); only
// the balance so far is held. "ledgerdb balance" reports each wrong entry; a
// copy or an import that reads every entry anyway counts them on the way.
class BalanceWalk {
public:
    enum class Step {
        Right,
        Wrong,     // the entry holds another balance, or none
        TooLarge,  // the balance it should have does not fit an amount
    };

    Step step(const Value& income, const Value& outcome, const Value& balance)
    {
        previous_ = expected_;
        // Each amount is within +-10^10 cents: 64 bits hold the sum of ~10^8 of them.
        expected_ += (income.null ? 0 : income.number) - (outcome.null ? 0 : outcome.number);
        if (expected_ > limit_ || expected_ < -limit_) {
            ++wrong_;
            return Step::TooLarge;
        }
        if (!balance.null && balance.number == expected_)
            return Step::Right;
        ++wrong_;
        if (balance.null)
            ++empty_;
        return Step::Wrong;
    }

    // The balance the last entry should have, and the one before it, in cents.
    std::int64_t expected() const { return expected_; }
    std::int64_t previous() const { return previous_; }
    // How many of the entries so far do not follow the rule; and how many of
    // those hold no balance at all (their balances fit).
    std::int64_t wrong() const { return wrong_; }
    std::int64_t empty() const { return empty_; }

private:
    std::int64_t expected_ = 0;
    std::int64_t previous_ = 0;
    std::int64_t wrong_ = 0;
    std::int64_t empty_ = 0;
    std::int64_t limit_ = decimal::maxScaled(kAmountPrecision);
};

// The walk over entries on their way into a new or empty ledger, which holds
// them in ID order: they are counted as they come while each brings an ID
// above the one before it. Entries in another order, or without an ID, are
// left to the database's count (wrongBalanceCount).
class IncomingBalances {
public:
    void add(const EntryValues& entry)
    {
        const Value& id = entry[kId];
        if (!inOrder_ || id.null || id.number <= lastId_) {
            inOrder_ = false;
            return;
        }
        lastId_ = id.number;
        walk_.step(entry[kIncome], entry[kOutcome], entry[kBalance]);
    }
    // How many do not follow the rule; nothing when they did not come in ID
    // order. With `emptyIsWrong` false, those that came without a balance
    // are not counted (see EmptyBalance).
    std::optional<std::int64_t> wrong(bool emptyIsWrong = true) const
    {
        if (!inOrder_)
            return std::nullopt;
        return walk_.wrong() - (emptyIsWrong ? 0 : walk_.empty());
    }

private:
    BalanceWalk walk_;
    std::int64_t lastId_ = std::numeric_limits<std::int64_t>::min();
    bool inOrder_ = true;
};

}  // namespace ledger
