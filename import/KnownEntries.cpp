/*
 * Finds the entries a ledger already holds by comparing hashes of four of their values, duplicates
 * counted. The ledger's keys are gathered in one vector, sorted when needed and searched by
 * halving, while the keys taken are counted in a map, which leaves the vector untouched. Keys made
 * from ledger rows and from a file's entries must be built from the same bytes in the same order,
 * or equal entries would not meet.
 */
#include "import/KnownEntries.h"

#include "ledger/LedgerFile.h"

#include <algorithm>
#include <functional>

namespace csv {

namespace {

// SplitMix64's finalizer: every bit of the input moves about half of the
// output's, so that the values' hashes combine without a pattern.
std::uint64_t mixed(std::uint64_t x)
{
    x += 0x9E3779B97F4A7C15u;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9u;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBu;
    return x ^ (x >> 31);
}

// An amount as a number of its own: no value apart from every amount.
std::uint64_t amountBits(const Value& amount)
{
    // The lowest bit says that there is a value: none gives 0, an amount of 0 gives 1, an amount
    // of 5 gives 11.
    return amount.null ? 0 : (std::uint64_t(amount.number) << 1) | 1;
}

}  // namespace

KnownEntries::Key KnownEntries::keyOf(std::string_view type, const Value& income, const Value& outcome, std::string_view name)
{
    // The values one after another, each mixed in, none copied.
    const std::hash<std::string_view> text;
    Key key = mixed(text(type));
    // Mixing after each value makes its place count, so that an income of 5 and an outcome of 5
    // give different keys.
    key = mixed(key ^ amountBits(income));
    key = mixed(key ^ amountBits(outcome));
    return mixed(key ^ text(name));
}

KnownEntries::Key KnownEntries::keyOf(const ledger::EntryValues& entry)
{
    const QByteArray type = entry[ledger::kTypeName].text.toUtf8();
    const QByteArray name = entry[ledger::kActName].text.toUtf8();
    return keyOf(std::string_view(type.constData(), std::size_t(type.size())), entry[ledger::kIncome], entry[ledger::kOutcome],
                 std::string_view(name.constData(), std::size_t(name.size())));
}

KnownEntries KnownEntries::of(ledger::LedgerFile& file)
{
    KnownEntries known;
    known.keys_.reserve(std::size_t(file.entryCount()));
    file.forEachEntry({ledger::kTypeName, ledger::kIncome, ledger::kOutcome, ledger::kActName}, [&](const ledger::EntryRow& row) {
        known.keys_.push_back(keyOf(row.text(ledger::kTypeName).value_or(std::string_view()), row.amount(ledger::kIncome),
                                    row.amount(ledger::kOutcome), row.text(ledger::kActName).value_or(std::string_view())));
    });
    known.sorted_ = false;
    known.sort();
    return known;
}

void KnownEntries::add(const ledger::EntryValues& entry)
{
    keys_.push_back(keyOf(entry));
    sorted_ = false;
}

void KnownEntries::sort()
{
    if (!sorted_)
        std::sort(keys_.begin(), keys_.end());
    sorted_ = true;
}

std::size_t KnownEntries::left(Key key) const
{
    const auto [first, last] = std::equal_range(keys_.begin(), keys_.end(), key);
    const auto taken = taken_.find(key);
    // Three equal keys with one taken leave 2. take counts up only while something is left, so the
    // difference can't fall below zero.
    return std::size_t(last - first) - (taken == taken_.end() ? 0 : taken->second);
}

bool KnownEntries::take(const ledger::EntryValues& entry)
{
    // equal_range in left needs sorted keys, and an add since the last call may have broken the
    // order.
    sort();
    const Key key = keyOf(entry);
    if (left(key) == 0)
        return false;
    ++taken_[key];
    return true;
}

}  // namespace csv
