#pragma once

#include <QString>
#include <cstdint>

namespace ledger {
class LedgerFile;
}

// What the tools say about a ledger keeping its balance (see
// ledger/BalanceKeeping.h).
namespace tool {

// One line: whether the ledger keeps its balance itself, and how many
// changes it has recorded.
QString keepingKind(ledger::LedgerFile& file);

// Said after a tool filled a ledger of which `wrong` balances do not follow
// the rule: they were kept as they came, and the ledger does not keep its
// balance; `ledger` is the ledger as the user named it.
QString notKeptNote(std::int64_t wrong, const QString& ledger);

// Said after an import from `from` into a new or empty ledger: of the
// balances it brought `wrong` do not follow the rule, so every balance was
// kept as it came and the ledger does not keep its balance; or, when none is
// wrong, the ledger gave `computed` entries that came without one theirs.
// With `tooLarge` the wrong ones are so because the running balance would be
// more than an amount can hold. Empty when there is nothing to say.
QString importedBalancesNote(std::int64_t wrong, std::int64_t computed, bool tooLarge, const QString& from, const QString& ledger);

}  // namespace tool
