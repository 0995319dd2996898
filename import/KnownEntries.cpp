#include "import/KnownEntries.h"

#include "ledger/LedgerFile.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>

namespace csv {

namespace {

void appendAmount(std::string& key, const Value& amount)
{
    char bytes[1 + sizeof amount.number] = {amount.null ? '\0' : '\1'};
    std::memcpy(bytes + 1, &amount.number, sizeof amount.number);
    key.append(bytes, sizeof bytes);
}

}  // namespace

KnownEntries::Key KnownEntries::keyOf(std::string_view type, const Value& income, const Value& outcome, std::string_view name)
{
    // The type's length first, so that no two sets of texts run together alike.
    std::string key;
    key.reserve(type.size() + name.size() + 32);
    const std::size_t typeLength = type.size();
    key.append(reinterpret_cast<const char*>(&typeLength), sizeof typeLength);
    key.append(type);
    appendAmount(key, income);
    appendAmount(key, outcome);
    key.append(name);
    return std::hash<std::string_view>{}(key);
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
    return std::size_t(last - first) - (taken == taken_.end() ? 0 : taken->second);
}

bool KnownEntries::take(const ledger::EntryValues& entry)
{
    sort();
    const Key key = keyOf(entry);
    if (left(key) == 0)
        return false;
    ++taken_[key];
    return true;
}

}  // namespace csv
