#pragma once

#include "platform/data/Engine.h"
#include "platform/data/SqlIdentifier.h"
#include "platform/data/SqlStatement.h"
#include "platform/data/Value.h"

#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

// Where the engines' SQL differs; every statement is written once, in
// SqlStatements, and each engine names its dialect.
struct SqlDialect {
    // "$1", "$2", ... rather than "?" for the parameters.
    bool numberedParameters = false;
    // Equality that holds between two nulls: "IS", "IS NOT DISTINCT FROM".
    const char* nullSafeEqual = "IS";
    // Makes a decimal column something to compute with, whatever its type
    // (a float, money): "::numeric", or nothing where every number computes.
    const char* asNumber = "";
    // An insert can give back the new row's key (RETURNING).
    bool insertReturnsKey = false;
    // A decimal column declared with more places than its field, or with
    // none, is read rounded to the field's places by the database; else the
    // engine's reader rounds what it reads.
    bool roundsDecimalsWhenRead = false;
};

// The statements the engines run on a table's rows.
class SqlStatements {
public:
    explicit SqlStatements(const SqlDialect& dialect) : dialect_(dialect) {}

    // Every row, `columns` then the row key, in key order; only the rows
    // whose key lies in `range` when it is given.
    QString select(const TableInfo& table, const std::vector<ColumnSpec>& columns, const KeyRange& range = {}) const;
    QString count(const TableInfo& table) const;
    // The lowest and the highest key (nulls when there are no rows): each
    // one step down the key's index, however many rows there are.
    QString keySpan(const TableInfo& table) const;

    // A new row; with the dialect's RETURNING, the new key comes back.
    SqlStatement insert(const TableInfo& table, const std::vector<ColumnSpec>& columns, const std::vector<Value>& values) const;
    // The lowest and highest key above a parameter.
    QString keysAbove(const TableInfo& table) const;

    // Writes `after` over the row `key`, where it still holds `before`. The
    // parameters come in this order: the values of `after`, the key, then
    // those of `before` (decimals as whole numbers of their smallest unit).
    SqlStatement update(const TableInfo& table, std::int64_t key, const std::vector<ColumnSpec>& columns, const std::vector<Value>& before,
                        const std::vector<Value>& after) const;
    // Removes the row `key`, where it still holds `before`.
    SqlStatement remove(const TableInfo& table, std::int64_t key, const std::vector<ColumnSpec>& columns,
                        const std::vector<Value>& before) const;

private:
    class Builder;
    // The row key as SQL: its column, the engine's own row number, or 0 for none.
    static QString keyOf(const TableInfo& table);

    SqlDialect dialect_;
};

// How many rows keys from `lowest` to `highest` can name: as many as the
// table holds, or more where some were deleted (none without keys).
std::int64_t rowsInKeySpan(std::optional<std::int64_t> lowest, std::optional<std::int64_t> highest);
