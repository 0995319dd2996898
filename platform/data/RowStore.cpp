#include "platform/data/RowStore.h"

#include <algorithm>
#include <cstdint>
#include <stdexcept>
#include <string>

RowStore::RowStore(std::vector<Type> types)
{
    columns_.resize(types.size());
    for (std::size_t i = 0; i < types.size(); ++i) {
        columns_[i].type = types[i];
        forgetRecent(columns_[i]);
    }
}

void RowStore::clear()
{
    for (Column& c : columns_) {
        c.wide = false;
        c.narrow.release();
        c.wideNumbers.release();
        c.refs.release();
        c.bytes.release();
        c.garbage = 0;
        forgetRecent(c);
    }
    rows_ = 0;
}

void RowStore::clearRows()
{
    for (Column& c : columns_) {
        c.narrow.clear();
        c.wideNumbers.clear();
        c.refs.clear();
        c.bytes.clear();
        c.garbage = 0;
        forgetRecent(c);
    }
    rows_ = 0;
}

void RowStore::reserve(int rows)
{
    for (Column& c : columns_) {
        if (c.type == Type::Text)
            c.refs.reserve(std::size_t(rows));
        else if (c.wide)
            c.wideNumbers.reserve(std::size_t(rows));
        else
            c.narrow.reserve(std::size_t(rows));
    }
}

void RowStore::fitToRows()
{
    for (Column& c : columns_) {
        c.narrow.shrinkToFit();
        c.wideNumbers.shrinkToFit();
        c.refs.shrinkToFit();
        c.bytes.shrinkToFit();
    }
}

void RowStore::insertRow(int at)
{
    for (Column& c : columns_) {
        if (c.type == Type::Text)
            c.refs.insert(std::size_t(at), kNullRef);
        else if (c.wide)
            c.wideNumbers.insert(std::size_t(at), kNullNumber);
        else
            c.narrow.insert(std::size_t(at), kNullNarrow);
    }
    ++rows_;
}

void RowStore::appendRow()
{
    for (Column& c : columns_) {
        if (c.type == Type::Text)
            c.refs.push_back(kNullRef);
        else if (c.wide)
            c.wideNumbers.push_back(kNullNumber);
        else
            c.narrow.push_back(kNullNarrow);
    }
    ++rows_;
}

void RowStore::removeRow(int at)
{
    for (Column& c : columns_) {
        if (c.type == Type::Text) {
            const std::uint32_t ref = c.refs[std::size_t(at)];
            if (ref != kNullRef)
                c.garbage += entrySize(c.bytes, ref);
            c.refs.erase(std::size_t(at));
        } else if (c.wide) {
            c.wideNumbers.erase(std::size_t(at));
        } else {
            c.narrow.erase(std::size_t(at));
        }
    }
    --rows_;
}

void RowStore::append(const RowStore& other)
{
    if (other.columns_.size() != columns_.size())
        throw std::logic_error("row stores of different columns");
    const std::size_t n = std::size_t(other.rows_);
    for (std::size_t i = 0; i < columns_.size(); ++i) {
        Column& c = columns_[i];
        const Column& o = other.columns_[i];
        if (c.type != o.type)
            throw std::logic_error("row stores of different columns");
        if (c.type == Type::Text) {
            if (c.bytes.size() + o.bytes.size() >= kNullRef)
                compact(c);
            if (c.bytes.size() + o.bytes.size() >= kNullRef)
                throw std::length_error("row store text buffer full");
            const auto base = std::uint32_t(c.bytes.size());
            c.bytes.append(o.bytes.data(), o.bytes.size());
            c.garbage += o.garbage;
            std::uint32_t* to = c.refs.extend(n);
            const std::uint32_t* from = o.refs.data();
            for (std::size_t r = 0; r < n; ++r)
                to[r] = from[r] == kNullRef ? kNullRef : from[r] + base;
            continue;
        }
        if (o.wide && !c.wide)
            widen(c);
        if (c.wide && o.wide) {
            c.wideNumbers.append(o.wideNumbers.data(), n);
        } else if (c.wide) {
            c.wideNumbers.reserve(c.wideNumbers.size() + n);
            for (std::size_t r = 0; r < n; ++r) {
                const std::int32_t v = o.narrow[r];
                c.wideNumbers.push_back(v == kNullNarrow ? kNullNumber : v);
            }
        } else {
            c.narrow.append(o.narrow.data(), n);
        }
    }
    rows_ += other.rows_;
}

bool RowStore::isNull(int column, int row) const
{
    const Column& c = col(column);
    if (c.type == Type::Text)
        return c.refs[std::size_t(row)] == kNullRef;
    if (c.wide)
        return c.wideNumbers[std::size_t(row)] == kNullNumber;
    return c.narrow[std::size_t(row)] == kNullNarrow;
}

void RowStore::setNull(int column, int row)
{
    Column& c = col(column);
    if (c.type == Type::Text) {
        std::uint32_t& ref = c.refs[std::size_t(row)];
        if (ref != kNullRef)
            c.garbage += entrySize(c.bytes, ref);
        ref = kNullRef;
    } else if (c.wide) {
        c.wideNumbers[std::size_t(row)] = kNullNumber;
    } else {
        c.narrow[std::size_t(row)] = kNullNarrow;
    }
}

void RowStore::setNumber(int column, int row, std::int64_t value)
{
    Column& c = col(column);
    if (!c.wide) {
        if (value > kNullNarrow && value <= std::numeric_limits<std::int32_t>::max()) {
            c.narrow[std::size_t(row)] = std::int32_t(value);
            return;
        }
        widen(c);
    }
    c.wideNumbers[std::size_t(row)] = value;
}

void RowStore::widen(Column& c)
{
    c.wideNumbers.reserve(std::max(c.narrow.capacity(), c.narrow.size()));
    for (std::size_t r = 0; r < c.narrow.size(); ++r) {
        const std::int32_t v = c.narrow[r];
        c.wideNumbers.push_back(v == kNullNarrow ? kNullNumber : v);
    }
    c.narrow.release();
    c.wide = true;
}

void RowStore::setText(int column, int row, std::string_view utf8)
{
    Column& c = col(column);
    if (utf8.size() >= kNullRef / 2)
        throw std::length_error("text too long for the row store");
    // A text of this very column would move under its own feet.
    const auto at = reinterpret_cast<std::uintptr_t>(utf8.data());
    const auto begin = reinterpret_cast<std::uintptr_t>(c.bytes.data());
    if (!utf8.empty() && at >= begin && at < begin + c.bytes.size()) {
        const std::string copy(utf8);
        setText(column, row, copy);
        return;
    }
    std::uint32_t& ref = c.refs[std::size_t(row)];
    if (ref != kNullRef) {
        c.garbage += entrySize(c.bytes, ref);
        ref = kNullRef;
    }
    if (c.garbage > (std::size_t(1) << 20) && c.garbage > c.bytes.size() / 2)
        compact(c);
    if (c.bytes.size() + utf8.size() + 5 >= kNullRef)
        compact(c);
    if (c.bytes.size() + utf8.size() + 5 >= kNullRef)
        throw std::length_error("row store text buffer full");
    c.refs[std::size_t(row)] = store(c, c.bytes, utf8);
}

std::size_t RowStore::entrySize(const ColumnArray<char>& bytes, std::uint32_t ref)
{
    const std::string_view text = entryAt(bytes, ref);
    return std::size_t(text.data() - (bytes.data() + ref)) + text.size();
}

// Appends `utf8` as an entry of `bytes`, or finds it among the short texts
// stored lately; returns its offset.
std::uint32_t RowStore::store(Column& c, ColumnArray<char>& bytes, std::string_view utf8)
{
    std::uint32_t* slot = nullptr;
    if (utf8.size() <= kShortText) {
        std::uint32_t hash = 2166136261u;  // FNV-1a
        for (const char ch : utf8)
            hash = (hash ^ static_cast<unsigned char>(ch)) * 16777619u;
        slot = &c.recent[hash % kRecentSlots];
        if (*slot != kNullRef && entryAt(bytes, *slot) == utf8)
            return *slot;
    }
    const auto ref = std::uint32_t(bytes.size());
    char length[5];
    std::size_t n = 0;
    std::size_t rest = utf8.size();
    do {
        const auto low = static_cast<unsigned char>(rest & 0x7F);
        rest >>= 7;
        length[n++] = static_cast<char>(rest ? low | 0x80 : low);
    } while (rest);
    bytes.append(length, n);
    bytes.append(utf8.data(), utf8.size());
    if (slot)
        *slot = ref;
    return ref;
}

void RowStore::forgetRecent(Column& c)
{
    c.recent.fill(kNullRef);
}

void RowStore::compact(Column& c)
{
    ColumnArray<char> fresh;
    fresh.reserve(c.bytes.size() > c.garbage ? c.bytes.size() - c.garbage : 0);
    forgetRecent(c);
    for (std::size_t r = 0; r < c.refs.size(); ++r) {
        std::uint32_t& ref = c.refs[r];
        if (ref != kNullRef)
            ref = store(c, fresh, entryAt(c.bytes, ref));
    }
    c.bytes = std::move(fresh);
    c.garbage = 0;
}

std::size_t RowStore::bytesHeld() const
{
    std::size_t bytes = 0;
    for (const Column& c : columns_)
        bytes += c.narrow.bytesHeld() + c.wideNumbers.bytesHeld() + c.refs.bytesHeld() + c.bytes.bytesHeld();
    return bytes;
}
