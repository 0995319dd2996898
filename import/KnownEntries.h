#pragma once

#include "ledger/LedgerFields.h"

#include <cstdint>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace ledger {
class LedgerFile;
}

namespace csv {

// The entries a ledger holds, as an import compares a file's entries with
// them to leave out those already there: by TypeName, Income, Outcome and
// ActName (not the ID, which an added entry gets anew, nor the balance,
// which follows from the entries before it), texts exactly (no value and an
// empty text alike), amounts to the cent. Counted: two like entries in the
// file and one in the ledger leave one to add.
//
// Held compactly, for a ledger of a million entries: each is a 64-bit hash
// of its four values, 8 bytes, so that a million take 8 MB; two different
// entries share a hash with a chance of one in 2^64 for each pair, far less
// than that of a disk error.
class KnownEntries {
public:
    // The entries of `file`, read once, in the transaction it is in (if any).
    static KnownEntries of(ledger::LedgerFile& file);

    // Adds one entry of the ledger (the window's rows, a test's).
    void add(const ledger::EntryValues& entry);
    std::size_t size() const { return keys_.size(); }

    // Whether the ledger holds an entry like `entry` that no earlier call
    // took; takes it if so.
    bool take(const ledger::EntryValues& entry);

    // The key of an entry's four values; texts as their UTF-8 bytes.
    using Key = std::uint64_t;
    static Key keyOf(std::string_view type, const Value& income, const Value& outcome, std::string_view name);
    static Key keyOf(const ledger::EntryValues& entry);

private:
    void sort();
    std::size_t left(Key key) const;

    std::vector<Key> keys_;  // sorted once an entry is looked for
    bool sorted_ = true;
    std::unordered_map<Key, std::uint32_t> taken_;
};

}  // namespace csv
