#pragma once

#include "platform/data/Engine.h"
#include "platform/data/RowStore.h"
#include "platform/data/Value.h"

#include <vector>

// How one row read from an engine goes into a row store: integers as they
// are, decimals scaled to whole numbers of their smallest unit, texts as
// UTF-8. A value that is no number, or too big, stays empty. When the table's
// rows are named by the engine's own row number, the reader gives it after
// the columns and the store keeps it in a column of its own after them.
class RowDecoder {
public:
    RowDecoder(std::vector<ColumnSpec> columns, bool keyAfterColumns);

    // The store's columns: the asked ones, then the key when it follows them.
    std::vector<RowStore::Type> storeTypes() const;
    // Appends the row `row` to `store`.
    void append(RowStore& store, const RowReader& row) const;

private:
    std::vector<ColumnSpec> columns_;
    bool keyAfterColumns_;
};
