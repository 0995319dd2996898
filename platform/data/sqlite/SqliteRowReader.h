#pragma once

#include "platform/data/Decimal.h"
#include "platform/data/Engine.h"

#include <sqlite3.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <string_view>

// The values of a statement's current row.
class StatementValues {
public:
    explicit StatementValues(sqlite3_stmt* stmt) : stmt_(stmt) {}
    int type(int column) const { return sqlite3_column_type(stmt_, column); }
    std::int64_t integer(int column) const { return sqlite3_column_int64(stmt_, column); }
    double real(int column) const { return sqlite3_column_double(stmt_, column); }
    std::string_view text(int column) const
    {
        const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
        const int n = sqlite3_column_bytes(stmt_, column);
        return p ? std::string_view(p, std::size_t(n)) : std::string_view();
    }

private:
    sqlite3_stmt* stmt_;
};

// One row as SQLite holds its values, of a statement (StatementValues) or of
// a function's arguments (StoredValues): each read by the type of its value,
// whatever its column declares.
template <typename Values>
class SqliteRowReader : public RowReader {
public:
    explicit SqliteRowReader(Values values) : values_(std::move(values)) {}
    Values& values() { return values_; }
    bool isNull(int column) const override { return values_.type(column) == SQLITE_NULL; }
    std::int64_t integer(int column) const override { return values_.integer(column); }
    std::optional<std::int64_t> decimal(int column, int scale) const override
    {
        switch (values_.type(column)) {
            case SQLITE_INTEGER:
                return scaledInteger(column, scale);
            case SQLITE_FLOAT:
                return decimal::fromDouble(values_.real(column), scale);
            case SQLITE_TEXT: {
                const auto r = decimal::parse(text(column), 18, scale);
                if (r.error != decimal::ParseError::None)
                    return std::nullopt;
                return r.scaled;
            }
            default:
                return std::nullopt;
        }
    }
    std::optional<std::int64_t> exactDecimal(int column, int scale) const override
    {
        bool null = false;
        return exactDecimalOrNull(column, scale, null);
    }
    std::optional<std::int64_t> exactDecimalOrNull(int column, int scale, bool& null) const override
    {
        null = false;
        switch (values_.type(column)) {
            case SQLITE_INTEGER:
                return scaledInteger(column, scale);
            case SQLITE_FLOAT:
                // What this program writes is the double nearest to the decimal:
                // taken at once. Anything else is judged by SQLite's own text for
                // it (15 significant digits), as any other program shows it.
                if (const auto scaled = decimal::exactFromDouble(values_.real(column), scale))
                    return scaled;
                break;
            case SQLITE_NULL:
                null = true;
                return std::nullopt;
            default:
                break;
        }
        const auto r = decimal::parse(text(column), 18, scale);
        if (r.error != decimal::ParseError::None)
            return std::nullopt;
        return r.scaled;
    }
    std::string_view text(int column) const override { return values_.text(column); }

private:
    std::optional<std::int64_t> scaledInteger(int column, int scale) const
    {
        const std::int64_t v = values_.integer(column);
        const std::int64_t p = decimal::pow10(scale);
        if (v > std::numeric_limits<std::int64_t>::max() / p || v < std::numeric_limits<std::int64_t>::min() / p)
            return std::nullopt;
        return v * p;
    }

    Values values_;
};
