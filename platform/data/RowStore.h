#pragma once

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The rows of a data set's snapshot, held column by column: numbers in one
// array per column, texts as UTF-8 in one buffer per column. A million rows of
// a narrow table take tens of megabytes, not hundreds.
class RowStore {
public:
    enum class Type { Number, Text };

    explicit RowStore(std::vector<Type> types = {});

    int rowCount() const { return rows_; }
    int columnCount() const { return int(columns_.size()); }
    Type type(int column) const { return columns_[std::size_t(column)].type; }

    void clear();
    void insertRow(int at);  // all values null
    void removeRow(int at);

    bool isNull(int column, int row) const;
    std::int64_t number(int column, int row) const { return col(column).numbers[std::size_t(row)]; }
    std::string_view text(int column, int row) const;

    void setNull(int column, int row);
    void setNumber(int column, int row, std::int64_t value);
    void setText(int column, int row, std::string_view utf8);

private:
    static constexpr std::int64_t kNullNumber = std::numeric_limits<std::int64_t>::min();
    static constexpr std::uint32_t kNullText = std::numeric_limits<std::uint32_t>::max();

    struct TextRef {
        std::uint32_t offset = 0;
        std::uint32_t length = kNullText;
    };
    struct Column {
        Type type;
        std::vector<std::int64_t> numbers;
        std::vector<TextRef> texts;
        std::string buffer;
        std::size_t garbage = 0;  // bytes of the buffer no row points to any more
    };

    Column& col(int column) { return columns_[std::size_t(column)]; }
    const Column& col(int column) const { return columns_[std::size_t(column)]; }
    void compact(Column& c);

    std::vector<Column> columns_;
    int rows_ = 0;
};
