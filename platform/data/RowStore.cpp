/*
 * Keeps each column's values in an array of its own and changes the column's form when a value
 * demands it. A number column starts at 32 bits and stays wide, until clear(), once a value does
 * not fit. A text column starts with one-byte codes and falls back to buffer offsets when a new
 * text can get no code. Null is a reserved value in each form, so a row is added as nulls and its
 * cells are set afterwards. Replaced texts stay in the buffer, counted as garbage, until compact()
 * rewrites it. Callers must pass valid row and column indexes.
 */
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
        // The slots start as zeros, and 0 is a valid offset, so they must be set to kNullRef
        // before the first lookup.
        forgetRecent(columns_[i]);
        startCoding(columns_[i]);
    }
}

void RowStore::clear()
{
    for (Column& c : columns_) {
        c.wide = false;
        c.narrow.release();
        c.wideNumbers.release();
        c.codes.release();
        c.refs.release();
        c.bytes.release();
        c.dictionary = {};
        c.garbage = 0;
        forgetRecent(c);
        startCoding(c);
    }
    rows_ = 0;
}

// A column that was widened stays wide here, unlike in clear(), while a text column goes back to
// codes even if it had outgrown them.
void RowStore::clearRows()
{
    for (Column& c : columns_) {
        c.narrow.clear();
        c.wideNumbers.clear();
        c.codes.clear();
        c.refs.clear();
        c.bytes.clear();
        c.garbage = 0;
        forgetRecent(c);
        startCoding(c);
    }
    rows_ = 0;
}

// Only the array in use gets the room; widen() and uncode() carry its capacity over if the column
// changes form later.
void RowStore::reserve(int rows)
{
    for (Column& c : columns_) {
        if (c.coded)
            c.codes.reserve(std::size_t(rows));
        else if (c.type == Type::Text)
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
        c.codes.shrinkToFit();
        c.refs.shrinkToFit();
        c.bytes.shrinkToFit();
    }
}

void RowStore::insertRow(int at)
{
    for (Column& c : columns_) {
        // Codes are tested before the type, since a coded column is a Text column too and its refs
        // are empty.
        if (c.coded)
            c.codes.insert(std::size_t(at), 0);
        else if (c.type == Type::Text)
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
        if (c.coded)
            c.codes.push_back(0);
        else if (c.type == Type::Text)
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
        if (c.coded) {
            // No garbage is counted: the text stays in the dictionary, where its code still names
            // it.
            c.codes.erase(std::size_t(at));
        } else if (c.type == Type::Text) {
            const std::uint32_t ref = c.refs[std::size_t(at)];
            // The size is read from the entry, so this comes before the offset is erased. Rows
            // sharing an entry each add its full size, which makes the count an estimate that can
            // run high.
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
            // When the codes do not suffice, the column falls through to offsets, which take any
            // number of different texts.
            if (c.coded && o.coded && appendCoded(c, o, n))
                continue;
            if (c.coded)
                uncode(c);
            if (c.bytes.size() + o.bytes.size() >= kNullRef)
                compact(c);
            if (c.bytes.size() + o.bytes.size() >= kNullRef)
                throw std::length_error("row store text buffer full");
            // The other buffer is copied whole, so its entries keep their distances and each
            // offset only shifts by `base`: with 1000 bytes here already, the other's entry at 40
            // is found at 1040. Taken after compact(), which may change the size.
            const auto base = std::uint32_t(c.bytes.size());
            c.bytes.append(o.bytes.data(), o.bytes.size());
            c.garbage += o.garbage;
            std::uint32_t* to = c.refs.extend(n);
            for (std::size_t r = 0; r < n; ++r) {
                const std::uint32_t ref = o.coded ? o.refOfCode(o.codes[r]) : o.refs[r];
                to[r] = ref == kNullRef ? kNullRef : ref + base;
            }
            continue;
        }
        // Widening comes first, so that a wide `o` never meets a narrow `c` in the branches below.
        if (o.wide && !c.wide)
            widen(c);
        if (c.wide && o.wide) {
            c.wideNumbers.append(o.wideNumbers.data(), n);
        } else if (c.wide) {
            c.wideNumbers.reserve(c.wideNumbers.size() + n);
            for (std::size_t r = 0; r < n; ++r) {
                const std::int32_t v = o.narrow[r];
                // The two widths mark null differently; copied as it is, a narrow null would turn
                // into the number -2147483648.
                c.wideNumbers.push_back(v == kNullNarrow ? kNullNumber : v);
            }
        } else {
            c.narrow.append(o.narrow.data(), n);
        }
    }
    rows_ += other.rows_;
}

void RowStore::append(const RowStore& other, int first, int count)
{
    // All rows at once take the quicker way, which copies the text buffer in one piece.
    if (first == 0 && count == other.rows_) {
        append(other);
        return;
    }
    if (other.columns_.size() != columns_.size())
        throw std::logic_error("row stores of different columns");
    const auto from = std::size_t(first), n = std::size_t(count);
    for (std::size_t i = 0; i < columns_.size(); ++i) {
        Column& c = columns_[i];
        const Column& o = other.columns_[i];
        if (c.type != o.type)
            throw std::logic_error("row stores of different columns");
        if (c.type == Type::Text) {
            if (c.coded && o.coded && appendCoded(c, o, n, from))
                continue;
            if (c.coded)
                uncode(c);
            // Each text on its own: the rows' entries are only part of the other's buffer.
            std::uint32_t* to = c.refs.extend(n);
            // compact() may run in the middle of the loop below and reads every offset of the
            // column, so the rows not yet reached must already hold null.
            for (std::size_t r = 0; r < n; ++r)
                to[r] = kNullRef;
            for (std::size_t r = 0; r < n; ++r) {
                const std::uint32_t ref = o.coded ? o.refOfCode(o.codes[from + r]) : o.refs[from + r];
                if (ref == kNullRef)
                    continue;
                const std::string_view text = entryAt(o.bytes, ref);
                // The 5 is the most bytes a length prefix can take for a text whose size fits 32
                // bits.
                if (c.bytes.size() + text.size() + 5 >= kNullRef)
                    compact(c);
                if (c.bytes.size() + text.size() + 5 >= kNullRef)
                    throw std::length_error("row store text buffer full");
                c.refs[c.refs.size() - n + r] = store(c, c.bytes, text);
            }
            continue;
        }
        if (o.wide && !c.wide)
            widen(c);
        if (c.wide && o.wide) {
            c.wideNumbers.append(o.wideNumbers.data() + from, n);
        } else if (c.wide) {
            c.wideNumbers.reserve(c.wideNumbers.size() + n);
            for (std::size_t r = 0; r < n; ++r) {
                const std::int32_t v = o.narrow[from + r];
                c.wideNumbers.push_back(v == kNullNarrow ? kNullNumber : v);
            }
        } else {
            c.narrow.append(o.narrow.data() + from, n);
        }
    }
    rows_ += count;
}

bool RowStore::isNull(int column, int row) const
{
    const Column& c = col(column);
    if (c.coded)
        return c.codes[std::size_t(row)] == 0;
    if (c.type == Type::Text)
        return c.refs[std::size_t(row)] == kNullRef;
    if (c.wide)
        return c.wideNumbers[std::size_t(row)] == kNullNumber;
    return c.narrow[std::size_t(row)] == kNullNarrow;
}

void RowStore::setNull(int column, int row)
{
    Column& c = col(column);
    if (c.coded) {
        c.codes[std::size_t(row)] = 0;
    } else if (c.type == Type::Text) {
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
        // The lowest 32-bit number means null, so -2147483648 itself widens the column while
        // -2147483647 still fits.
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
    // Takes over the reserved room as well, so that a reserve() made before the change still
    // holds.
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
        // The copy lies outside the buffer, so the second call does not come back here.
        const std::string copy(utf8);
        setText(column, row, copy);
        return;
    }
    if (c.coded) {
        // Code 0 means that the text is new and cannot be added; a text already in the dictionary
        // keeps its code even when that is full.
        if (const std::uint8_t code = codeOf(c, utf8)) {
            c.codes[std::size_t(row)] = code;
            return;
        }
        uncode(c);
    }
    std::uint32_t& ref = c.refs[std::size_t(row)];
    if (ref != kNullRef) {
        c.garbage += entrySize(c.bytes, ref);
        // Set to null before any compact() below, so that the old text is not carried into the new
        // buffer.
        ref = kNullRef;
    }
    // Rewriting costs a pass over all rows, so it waits for more than 1 MiB of garbage that is
    // also over half the buffer: 2 MiB of garbage in 3 MiB qualifies, in 5 MiB it does not.
    if (c.garbage > (std::size_t(1) << 20) && c.garbage > c.bytes.size() / 2)
        compact(c);
    if (c.bytes.size() + utf8.size() + 5 >= kNullRef)
        compact(c);
    if (c.bytes.size() + utf8.size() + 5 >= kNullRef)
        throw std::length_error("row store text buffer full");
    c.refs[std::size_t(row)] = store(c, c.bytes, utf8);
}

// Counts the length prefix too: a text of 300 bytes takes 302.
std::size_t RowStore::entrySize(const ColumnArray<char>& bytes, std::uint32_t ref)
{
    const std::string_view text = entryAt(bytes, ref);
    return std::size_t(text.data() - (bytes.data() + ref)) + text.size();
}

// Appends `utf8` as an entry of `bytes`, or finds it among the short texts
// stored lately; returns its offset.
std::uint32_t RowStore::store(Column& c, ColumnArray<char>& bytes, std::string_view utf8)
{
    // The slots must hold offsets into this same `bytes`. A slot remembers one text, and another
    // with the same slot replaces it, so a repeated text may still be stored twice.
    std::uint32_t* slot = nullptr;
    if (utf8.size() <= kShortText) {
        std::uint32_t hash = 2166136261u;  // FNV-1a
        for (const char ch : utf8)
            hash = (hash ^ static_cast<unsigned char>(ch)) * 16777619u;
        slot = &c.recent[hash % kRecentSlots];
        if (*slot != kNullRef && entryAt(bytes, *slot) == utf8)
            return *slot;
    }
    const std::uint32_t ref = appendEntry(bytes, utf8);
    if (slot)
        *slot = ref;
    return ref;
}

std::uint32_t RowStore::appendEntry(ColumnArray<char>& bytes, std::string_view utf8)
{
    const auto ref = std::uint32_t(bytes.size());
    char length[5];
    std::size_t n = 0;
    std::size_t rest = utf8.size();
    // Runs at least once, so an empty text has an entry of one zero byte and stays distinct from
    // null. A length of 300 is written as 0xAC, 0x02: the low 7 bits are 44, with the high bit
    // set, and 2 remains.
    do {
        const auto low = static_cast<unsigned char>(rest & 0x7F);
        rest >>= 7;
        length[n++] = static_cast<char>(rest ? low | 0x80 : low);
    } while (rest);
    bytes.append(length, n);
    bytes.append(utf8.data(), utf8.size());
    return ref;
}

// Needed whenever the buffer is emptied or replaced, as the remembered offsets would point into
// the old one.
void RowStore::forgetRecent(Column& c)
{
    c.recent.fill(kNullRef);
}

// Call it only for a column without rows: codes given before would lose their texts.
void RowStore::startCoding(Column& c)
{
    c.coded = c.type == Type::Text;
    c.dictionary.clear();
    c.codeSlots.fill(0);
}

std::uint8_t RowStore::codeOf(Column& c, std::string_view utf8)
{
    std::uint32_t hash = 2166136261u;  // FNV-1a
    for (const char ch : utf8)
        hash = (hash ^ static_cast<unsigned char>(ch)) * 16777619u;
    // Steps on from the hashed slot until it meets the text or a free slot. The search ends
    // because at most 255 of the 512 slots are taken, and slots are never freed one by one, so no
    // chain breaks.
    for (std::size_t slot = hash % kCodeSlots;; slot = (slot + 1) % kCodeSlots) {
        const std::uint8_t code = c.codeSlots[slot];
        if (code == 0) {
            if (c.dictionary.size() == kCodes || c.bytes.size() + utf8.size() + 5 >= kNullRef)
                return 0;
            c.dictionary.push_back(appendEntry(c.bytes, utf8));
            // The new size is the code, one more than the index in the dictionary: the first text
            // gets code 1.
            return c.codeSlots[slot] = std::uint8_t(c.dictionary.size());
        }
        if (entryAt(c.bytes, c.dictionary[code - 1u]) == utf8)
            return code;
    }
}

bool RowStore::appendCoded(Column& c, const Column& o, std::size_t rows, std::size_t first)
{
    std::array<std::uint8_t, kCodes + 1> to{};  // a code of `o` to that of `c`; 0 stays null
    // Every text of `o` is given a code before any row is added. On failure some may already be in
    // the dictionary of `c`, but no row uses them, and the callers go on to uncode().
    for (std::size_t k = 0; k < o.dictionary.size(); ++k) {
        to[k + 1] = codeOf(c, entryAt(o.bytes, o.dictionary[k]));
        if (to[k + 1] == 0)
            return false;
    }
    std::uint8_t* codes = c.codes.extend(rows);
    for (std::size_t r = 0; r < rows; ++r)
        codes[r] = to[o.codes[first + r]];
    return true;
}

// Too many different texts for codes: each row gets its entry's offset.
void RowStore::uncode(Column& c)
{
    // The buffer stays as it is: the dictionary already holds offsets, and rows with the same code
    // now share one entry.
    c.refs.reserve(std::max(c.codes.capacity(), c.codes.size()));
    std::uint32_t* refs = c.refs.extend(c.codes.size());
    for (std::size_t r = 0; r < c.codes.size(); ++r)
        refs[r] = c.refOfCode(c.codes[r]);
    c.codes.release();
    c.dictionary = {};
    c.coded = false;
}

// Only for a column past its codes: the offsets in `refs` are rewritten, those in the dictionary
// are not.
void RowStore::compact(Column& c)
{
    ColumnArray<char> fresh;
    // The garbage estimate can exceed the buffer's size, and the subtraction would then wrap
    // around.
    fresh.reserve(c.bytes.size() > c.garbage ? c.bytes.size() - c.garbage : 0);
    // From here store() looks up offsets in `fresh`, so those of the old buffer have to go first.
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
    // The fixed tables inside each Column, codeSlots and recent, are not counted.
    for (const Column& c : columns_)
        bytes += c.narrow.bytesHeld() + c.wideNumbers.bytesHeld() + c.codes.bytesHeld() + c.refs.bytesHeld() + c.bytes.bytesHeld() +
                 c.dictionary.capacity() * sizeof(std::uint32_t);
    return bytes;
}
