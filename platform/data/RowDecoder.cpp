/*
 * Turns engine rows into store rows in two parts that must agree: storeTypes() gives the column
 * types to build a store with, and append() writes each row by the same column numbers, the key
 * after the rest.
 */
#include "platform/data/RowDecoder.h"

RowDecoder::RowDecoder(std::vector<ColumnSpec> columns, bool keyAfterColumns)
    : columns_(std::move(columns)), keyAfterColumns_(keyAfterColumns)
{
}

std::vector<RowStore::Type> RowDecoder::storeTypes() const
{
    std::vector<RowStore::Type> types;
    for (const ColumnSpec& c : columns_)
        types.push_back(c.type == ValueType::Text ? RowStore::Type::Text : RowStore::Type::Number);
    if (keyAfterColumns_)
        types.push_back(RowStore::Type::Number);
    return types;
}

void RowDecoder::append(RowStore& store, const RowReader& row) const
{
    const int at = store.rowCount();
    store.appendRow();
    const int columns = int(columns_.size());
    for (int c = 0; c < columns; ++c) {
        // A null is skipped, so its cell stays as appendRow() made it.
        if (row.isNull(c))
            continue;
        const ColumnSpec& column = columns_[std::size_t(c)];
        switch (column.type) {
            case ValueType::Integer:
                store.setNumber(c, at, row.integer(c));
                break;
            case ValueType::Decimal:
                // At scale 2, 12.5 is stored as 1250; when there is no value to give, the cell is
                // left as for a null.
                if (const auto v = row.decimal(c, column.scale))
                    store.setNumber(c, at, *v);
                break;
            case ValueType::Text:
                store.setText(c, at, row.text(c));
                break;
        }
    }
    // The reader gives the key after the asked columns.
    if (keyAfterColumns_)
        store.setNumber(columns, at, row.integer(columns));
}
