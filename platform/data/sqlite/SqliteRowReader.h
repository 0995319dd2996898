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

// The arguments of a function of ours as SQLite hands them over: a column's
// argument is the value the column holds, as a read of it gives it.
class ArgumentValues {
public:
    void take(sqlite3_value** values) { values_ = values; }
    int type(int column) const { return sqlite3_value_type(values_[column]); }
    std::int64_t integer(int column) const { return sqlite3_value_int64(values_[column]); }
    double real(int column) const { return sqlite3_value_double(values_[column]); }
    std::string_view text(int column) const
    {
        const auto* p = reinterpret_cast<const char*>(sqlite3_value_text(values_[column]));
        const int n = sqlite3_value_bytes(values_[column]);
        return p ? std::string_view(p, std::size_t(n)) : std::string_view();
    }

private:
    sqlite3_value** values_ = nullptr;
};

// One row as SQLite holds its values, of a statement (StatementValues) or of
// a function's arguments (ArgumentValues, StoredValues): each read by the
// type of its value, whatever its column declares.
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
    bool exactDecimalsOrNull(int first, int count, int scale, std::int64_t* units, bool* null) const override
    {
        // The plain cases of exactDecimalOrNull; a text, or a double that
        // is not the one nearest to a decimal, is left to it.
        for (int i = 0; i < count; ++i) {
            const int column = first + i;
            null[i] = false;
            std::optional<std::int64_t> scaled;
            switch (values_.type(column)) {
                case SQLITE_NULL:
                    null[i] = true;
                    units[i] = 0;
                    continue;
                case SQLITE_FLOAT:
                    scaled = decimal::exactFromDouble(values_.real(column), scale);
                    break;
                case SQLITE_INTEGER:
                    scaled = scaledInteger(column, scale);
                    break;
                default:
                    return false;
            }
            if (!scaled)
                return false;
            units[i] = *scaled;
        }
        return true;
    }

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
