#include "platform/data/ReadBack.h"

#include <algorithm>

namespace {

// Reads column `c` of the reader as the data set holds a value of that column;
// a value that is no number, or too big, reads as null.
Value valueOf(const RowReader& r, int c, const ColumnSpec& column)
{
    if (r.isNull(c))
        return {};
    switch (column.type) {
        case ValueType::Integer:
            return Value::ofNumber(r.integer(c));
        case ValueType::Decimal:
            if (const auto v = r.decimal(c, column.scale))
                return Value::ofNumber(*v);
            return {};
        case ValueType::Text: {
            const std::string_view t = r.text(c);
            return Value::ofText(QString::fromUtf8(t.data(), qsizetype(t.size())));
        }
    }
    return {};
}

void setValue(RowStore& store, int column, int row, const Value& v, ValueType type)
{
    if (v.null)
        store.setNull(column, row);
    else if (type == ValueType::Text)
        store.setText(column, row, v.text.toStdString());
    else
        store.setNumber(column, row, v.number);
}

}  // namespace

std::optional<std::vector<Value>> readBackRow(Engine& engine, const TableInfo& table, const std::vector<ColumnSpec>& columns,
                                              std::int64_t key)
{
    std::optional<std::vector<Value>> row;
    engine.readRowRange(table, columns, KeyRange::only(key), [&](const RowReader& r) {
        row.emplace();
        for (std::size_t c = 0; c < columns.size(); ++c)
            row->push_back(valueOf(r, int(c), columns[c]));
    });
    return row;
}

LaterRows LaterRows::read(Engine& engine, const TableInfo& table, const std::vector<ColumnSpec>& columns, const std::vector<int>& fields,
                          std::int64_t key, int rowCount, const std::function<std::optional<std::int64_t>(int row)>& keyOf)
{
    // The snapshot's rows after `key`, in key order: a pass over the keys,
    // and a sort only when rows added meanwhile stand out of order.
    std::vector<std::pair<std::int64_t, int>> after;
    for (int row = 0; row < rowCount; ++row) {
        if (const auto k = keyOf(row); k && *k > key)
            after.emplace_back(*k, row);
    }
    if (!std::is_sorted(after.begin(), after.end()))
        std::sort(after.begin(), after.end());

    std::vector<RowStore::Type> types;
    for (const ColumnSpec& c : columns)
        types.push_back(c.type == ValueType::Text ? RowStore::Type::Text : RowStore::Type::Number);
    LaterRows later;
    later.fields_ = fields;
    later.values_ = RowStore(types);
    if (after.empty())
        return later;
    std::size_t next = 0;
    const int keyColumn = int(columns.size());  // the reader gives the key after the asked columns
    engine.readRowRange(table, columns, KeyRange::after(key), [&](const RowReader& r) {
        const std::int64_t k = r.integer(keyColumn);
        while (next < after.size() && after[next].first < k)
            ++next;
        if (next == after.size() || after[next].first != k)
            return;
        const int at = later.values_.rowCount();
        later.values_.insertRow(at);
        for (int c = 0; c < keyColumn; ++c)
            setValue(later.values_, c, at, valueOf(r, c, columns[std::size_t(c)]), columns[std::size_t(c)].type);
        later.rows_.push_back(after[next].second);
        ++next;
    });
    return later;
}

int LaterRows::firstRow() const
{
    return *std::min_element(rows_.begin(), rows_.end());
}

int LaterRows::lastRow() const
{
    return *std::max_element(rows_.begin(), rows_.end());
}

void LaterRows::apply(RowStore& snapshot, int removed)
{
    for (int& row : rows_) {
        if (removed >= 0 && row > removed)
            --row;
    }
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        for (std::size_t f = 0; f < fields_.size(); ++f) {
            const int c = int(f);
            const int at = int(i);
            if (values_.isNull(c, at))
                snapshot.setNull(fields_[f], rows_[i]);
            else if (values_.type(c) == RowStore::Type::Text)
                snapshot.setText(fields_[f], rows_[i], values_.text(c, at));
            else
                snapshot.setNumber(fields_[f], rows_[i], values_.number(c, at));
        }
    }
}
