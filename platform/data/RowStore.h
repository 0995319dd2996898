#pragma once

#include "platform/data/ColumnMemory.h"

#include <array>
#include <cstdint>
#include <limits>
#include <string_view>
#include <vector>

// The rows of a data set's snapshot, held column by column.
//
// Numbers are whole numbers (a decimal scaled to its places: amounts as
// cents), 32 bits each while every value of the column fits, 64 bits once one
// does not. Texts are UTF-8 in one buffer per column. While a column holds no
// more than 255 different texts (a type, a category), each row holds a
// one-byte code for its text; past that, each row holds the offset of its
// text in the buffer, and a short text that was stored a moment ago is stored
// once and shared. A million rows of a narrow table take some fifty megabytes.
class RowStore {
public:
    enum class Type { Number, Text };

    explicit RowStore(std::vector<Type> types = {});

    int rowCount() const { return rows_; }
    int columnCount() const { return int(columns_.size()); }
    Type type(int column) const { return columns_[std::size_t(column)].type; }

    // No rows and no memory.
    void clear();
    // No rows; the memory stays for the next ones.
    void clearRows();
    // Room for `rows` rows, so that appending that many moves nothing.
    void reserve(int rows);
    // Gives back the room beyond the rows held.
    void fitToRows();

    void insertRow(int at);  // all values null
    void appendRow();        // all values null
    void removeRow(int at);
    // Appends the rows of `other`, whose columns are of the same types.
    void append(const RowStore& other);
    // Appends `count` of them, from its row `first` on.
    void append(const RowStore& other, int first, int count);

    bool isNull(int column, int row) const;
    std::int64_t number(int column, int row) const
    {
        const Column& c = col(column);
        if (c.wide)
            return c.wideNumbers[std::size_t(row)];
        const std::int32_t v = c.narrow[std::size_t(row)];
        return v == kNullNarrow ? kNullNumber : v;
    }
    std::string_view text(int column, int row) const
    {
        const Column& c = col(column);
        const std::uint32_t ref = c.coded ? c.refOfCode(c.codes[std::size_t(row)]) : c.refs[std::size_t(row)];
        if (ref == kNullRef)
            return {};
        return entryAt(c.bytes, ref);
    }
    // Whether the texts of `column` are held as one-byte codes.
    bool isCoded(int column) const { return col(column).coded; }

    void setNull(int column, int row);
    void setNumber(int column, int row, std::int64_t value);
    void setText(int column, int row, std::string_view utf8);

    // The memory the rows take, reserved room included.
    std::size_t bytesHeld() const;

private:
    static constexpr std::int64_t kNullNumber = std::numeric_limits<std::int64_t>::min();
    static constexpr std::int32_t kNullNarrow = std::numeric_limits<std::int32_t>::min();
    static constexpr std::uint32_t kNullRef = std::numeric_limits<std::uint32_t>::max();
    // Texts up to this many bytes are looked for among those stored lately.
    static constexpr std::size_t kShortText = 16;
    static constexpr std::size_t kRecentSlots = 64;
    // Code 0 is null; codes 1 to 255 name the texts of the column's dictionary.
    static constexpr std::size_t kCodes = 255;
    static constexpr std::size_t kCodeSlots = 512;  // a hash table of the codes, at most half full

    struct Column {
        Type type = Type::Number;
        // Number
        bool wide = false;
        ColumnArray<std::int32_t> narrow;
        ColumnArray<std::int64_t> wideNumbers;
        // Text: each entry is its length (7 bits a byte, low bits first,
        // the high bit set on all bytes but the last) and then its bytes.
        ColumnArray<char> bytes;
        // While coded: each row's code, and the entry each code names.
        bool coded = true;
        ColumnArray<std::uint8_t> codes;
        std::vector<std::uint32_t> dictionary;
        std::array<std::uint8_t, kCodeSlots> codeSlots{};  // by hash of the text; 0: free
        // Else: each row's entry.
        ColumnArray<std::uint32_t> refs;
        std::size_t garbage = 0;                           // bytes of entries no row points to any more (about)
        std::array<std::uint32_t, kRecentSlots> recent{};  // short texts stored lately, by hash

        std::uint32_t refOfCode(std::uint8_t code) const { return code ? dictionary[code - 1u] : kNullRef; }
    };

    static std::string_view entryAt(const ColumnArray<char>& bytes, std::uint32_t ref)
    {
        const auto* p = reinterpret_cast<const unsigned char*>(bytes.data() + ref);
        std::size_t length = p[0];
        std::size_t n = 1;
        if (length >= 0x80) {
            length &= 0x7F;
            for (int shift = 7;; shift += 7) {
                const unsigned char b = p[n++];
                length |= std::size_t(b & 0x7F) << shift;
                if (b < 0x80)
                    break;
            }
        }
        return {reinterpret_cast<const char*>(p + n), length};
    }
    static std::size_t entrySize(const ColumnArray<char>& bytes, std::uint32_t ref);
    static std::uint32_t store(Column& c, ColumnArray<char>& bytes, std::string_view utf8);
    static std::uint32_t appendEntry(ColumnArray<char>& bytes, std::string_view utf8);
    static void forgetRecent(Column& c);
    static void widen(Column& c);
    static void startCoding(Column& c);
    // The code of `utf8`, added to the dictionary if it is new; 0 when the
    // dictionary is full.
    static std::uint8_t codeOf(Column& c, std::string_view utf8);
    static void uncode(Column& c);
    // Appends the `rows` coded rows of `o` to coded `c`; false, with nothing
    // appended, when their texts together need more codes than there are.
    static bool appendCoded(Column& c, const Column& o, std::size_t rows, std::size_t first = 0);
    void compact(Column& c);

    Column& col(int column) { return columns_[std::size_t(column)]; }
    const Column& col(int column) const { return columns_[std::size_t(column)]; }

    std::vector<Column> columns_;
    int rows_ = 0;
};
