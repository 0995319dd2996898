#pragma once

#include "platform/data/Engine.h"
#include "platform/data/SqlDialect.h"
#include "platform/data/SqlIdentifier.h"
#include "platform/data/SqlStatement.h"
#include "platform/data/Value.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>
#include <vector>

// The statements the engines run on a table's rows, each written once, in
// the words of the engine's dialect.
class RowStatements {
public:
    explicit RowStatements(const SqlDialect& dialect) : dialect_(dialect) {}

    // Every row, `columns` then the row key, in key order; only the rows
    // whose key lies in `range` when it is given.
    QString select(const TableInfo& table, const std::vector<ColumnSpec>& columns, const KeyRange& range = {}) const;
    // The same for every row, only those for which the function `sift`
    // returns true: it is called with the values read, the key last.
    QString selectSifted(const TableInfo& table, const std::vector<ColumnSpec>& columns, const QString& sift) const;
    // The first `limit` rows whose key lies in `range` or (`fromEnd`) the
    // last ones, as select() gives them, in key order either way.
    QString selectSome(const TableInfo& table, const std::vector<ColumnSpec>& columns, const KeyRange& range, bool fromEnd,
                       int limit) const;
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
    // What select reads: `columns` as the dialect reads them, then the key.
    QStringList selected(const TableInfo& table, const std::vector<ColumnSpec>& columns) const;
    // The row key as SQL: its column, the engine's own row number, or 0 for none.
    static QString keyOf(const TableInfo& table);

    const SqlDialect& dialect_;
};

// How many rows keys from `lowest` to `highest` can name: as many as the
// table holds, or more where some were deleted (none without keys).
std::int64_t rowsInKeySpan(std::optional<std::int64_t> lowest, std::optional<std::int64_t> highest);
