#pragma once

#include "platform/data/Engine.h"
#include "platform/data/RowStore.h"
#include "platform/data/Value.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

// What a data set reads back after its own change, when the database computes
// some of its fields: the stored row as the database holds it, and the
// computed fields of the rows after it.

// The values of the row `key`, column by column as `columns` asks; nothing
// when the table holds no such row.
std::optional<std::vector<Value>> readBackRow(Engine& engine, const TableInfo& table, const std::vector<ColumnSpec>& columns,
                                              std::int64_t key);

// The computed fields of every row whose key is greater than a stored row's,
// read in one ordered read and matched by key to the rows of a snapshot. The
// snapshot need not be in key order (rows added meanwhile stand where they
// were added); rows the database holds and the snapshot does not are
// passed over, and snapshot rows the database no longer holds keep their
// values.
class LaterRows {
public:
    // `columns` are the computed fields, `fields` their places in the
    // snapshot; keyOf gives a snapshot row's key, nothing for a row without one.
    static LaterRows read(Engine& engine, const TableInfo& table, const std::vector<ColumnSpec>& columns, const std::vector<int>& fields,
                          std::int64_t key, int rowCount, const std::function<std::optional<std::int64_t>(int row)>& keyOf);

    bool isEmpty() const { return rows_.empty(); }
    // The first and last snapshot row that apply() changes.
    int firstRow() const;
    int lastRow() const;
    // Writes the values read into `snapshot`; when the row `removed` has
    // been taken out of it since they were read, the rows below it have
    // moved up by one.
    void apply(RowStore& snapshot, int removed = -1);

private:
    std::vector<int> fields_;
    std::vector<int> rows_;  // snapshot rows, in key order
    RowStore values_;        // one row per entry of rows_, one column per field
};
