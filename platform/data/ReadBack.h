#pragma once

#include "platform/data/ColumnMemory.h"
#include "platform/data/Engine.h"
#include "platform/data/RowStore.h"
#include "platform/data/Value.h"

#include <cstdint>
#include <optional>
#include <vector>

// What a data set reads back after its own change, when the database computes
// some of its fields: the stored row as the database holds it, and the
// computed fields of the rows after it.

// The values of the row `key`, column by column as `columns` asks; nothing
// when the table holds no such row.
std::optional<std::vector<Value>> readBackRow(Engine& engine, const TableInfo& table, const std::vector<ColumnSpec>& columns,
                                              std::int64_t key);

// The snapshot whose later rows are read back: its rows, the column of
// `rows` that holds each row's key, and the row left out (the one being
// stored, whose key the snapshot does not hold yet, or -1).
struct SnapshotRows {
    const RowStore& rows;
    int keyColumn;
    int skipRow = -1;
};

// The computed fields of every row whose key is greater than a stored row's,
// matched by key to the rows of a snapshot. The snapshot need not be in key
// order (rows added meanwhile stand where they were added); rows the database
// holds and the snapshot does not are passed over, and snapshot rows the
// database no longer holds keep their values.
class LaterRows {
public:
    // Reads them in one ordered read. `columns` are the computed fields,
    // `fields` their places in the snapshot.
    static LaterRows read(Engine& engine, const TableInfo& table, const std::vector<ColumnSpec>& columns, const std::vector<int>& fields,
                          std::int64_t key, const SnapshotRows& snapshot);
    // Running totals (Field::isRunningTotal) moved by the change of the row
    // `key`: every later row's value by as much, `shifts` in the snapshot's
    // units, field by field. For a snapshot in key order that holds the rows
    // the database held before the change (nobody else has written since it
    // was read): its later rows are not read, only a sample of them (those
    // right after the row, spread through the rest, and the last ones), to
    // check that the database made of them what the shift says. Nothing when
    // a row of the sample differs, a later row holds no value (the snapshot
    // may not have known what to make of the database's), or the snapshot is
    // not in key order: then read() is what the database holds.
    static std::optional<LaterRows> shifted(Engine& engine, const TableInfo& table, const std::vector<ColumnSpec>& columns,
                                            const std::vector<int>& fields, std::int64_t key, const SnapshotRows& snapshot,
                                            const std::vector<std::int64_t>& shifts);

    bool isEmpty() const { return rowCount() == 0; }
    // Whether it came from shifted().
    bool isShifted() const { return !shifts_.empty(); }
    // The first and last snapshot row that apply() changes.
    int firstRow() const;
    int lastRow() const;
    // Writes the values read into `snapshot`; when the row `removed` has
    // been taken out of it since they were read, the rows below it have
    // moved up by one.
    void apply(RowStore& snapshot, int removed = -1);

private:
    int rowCount() const { return shifts_.empty() ? int(rows_.size()) : shiftLast_ - shiftFirst_ + 1; }

    std::vector<int> fields_;
    // Read: the snapshot rows, in key order, and their values, one row of
    // `values_` for each, one column per field.
    ColumnArray<std::int32_t> rows_;
    RowStore values_;
    // Shifted: the snapshot rows first to last (the row skipped left out)
    // each moved by the field's shift.
    std::vector<std::int64_t> shifts_;
    int shiftFirst_ = 0;
    int shiftLast_ = -1;
    int shiftSkip_ = -1;
};
