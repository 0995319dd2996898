/*
 * Reads rows back from the database and brings an in-memory snapshot into line with them.
 * readBackRow() fetches one row by key, while LaterRows covers the snapshot's rows with a greater
 * key than a given one. It has two forms: read() fetches those rows and keeps their values, and
 * shifted() checks on a sample that the numbers moved by fixed amounts and keeps just the amounts
 * and the span of rows. apply() then writes either form into the snapshot; a non-empty shifts_
 * marks the second.
 */
#include "platform/data/ReadBack.h"

#include <algorithm>
#include <limits>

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

// The same for a number column, as the row store holds it.
std::optional<std::int64_t> numberOf(const RowReader& r, int c, const ColumnSpec& column)
{
    if (r.isNull(c))
        return std::nullopt;
    if (column.type == ValueType::Integer)
        return r.integer(c);
    return r.decimal(c, column.scale);
}

// The snapshot's rows whose key is greater than `key`, one after the other in
// key order. In a snapshot in key order, they are where they stand;
// otherwise they are sorted first.
class RowsAfter {
public:
    RowsAfter(const SnapshotRows& snapshot, std::int64_t key) : snapshot_(snapshot), key_(key)
    {
        const RowStore& rows = snapshot.rows;
        std::int64_t previous = std::numeric_limits<std::int64_t>::min();
        // The smallest 64-bit number is itself a possible key; without this flag it would count as
        // out of order when it comes first.
        bool seen = false;
        for (int row = 0; row < rows.rowCount(); ++row) {
            if (!counts(row))
                continue;
            const std::int64_t k = rows.number(snapshot.keyColumn, row);
            // Equal keys count as out of order too. Keys 3, 5, 4 end the loop at the third row.
            if (seen && k <= previous) {
                inOrder_ = false;
                break;
            }
            seen = true;
            previous = k;
        }
        if (inOrder_) {
            at_ = 0;
            settle();
            return;
        }
        for (int row = 0; row < rows.rowCount(); ++row) {
            if (counts(row) && rows.number(snapshot.keyColumn, row) > key)
                sorted_.push_back(Keyed{rows.number(snapshot.keyColumn, row), row});
        }
        std::sort(sorted_.data(), sorted_.data() + sorted_.size(), [](const Keyed& a, const Keyed& b) { return a.key < b.key; });
    }

    // at_ is a snapshot row when inOrder_ holds, otherwise an index into sorted_. Call key() and
    // row() only while this is false.
    bool atEnd() const { return inOrder_ ? at_ >= snapshot_.rows.rowCount() : at_ >= int(sorted_.size()); }
    std::int64_t key() const { return inOrder_ ? snapshot_.rows.number(snapshot_.keyColumn, at_) : sorted_[std::size_t(at_)].key; }
    int row() const { return inOrder_ ? at_ : sorted_[std::size_t(at_)].row; }
    void next()
    {
        ++at_;
        if (inOrder_)
            settle();
    }

private:
    struct Keyed {
        std::int64_t key;
        std::int32_t row;
    };

    bool counts(int row) const { return row != snapshot_.skipRow && !snapshot_.rows.isNull(snapshot_.keyColumn, row); }
    // On the next row that counts and lies after the key.
    void settle()
    {
        const RowStore& rows = snapshot_.rows;
        // The row count is tested first, so no cell past the end is read. With keys 3, 5, 9 and
        // key_ 5, at_ goes from 0 to 2.
        while (at_ < rows.rowCount() && (!counts(at_) || rows.number(snapshot_.keyColumn, at_) <= key_))
            ++at_;
    }

    const SnapshotRows& snapshot_;
    std::int64_t key_;
    bool inOrder_ = true;
    int at_ = 0;
    ColumnArray<Keyed> sorted_;
};

std::vector<RowStore::Type> storeTypes(const std::vector<ColumnSpec>& columns)
{
    std::vector<RowStore::Type> types;
    for (const ColumnSpec& c : columns)
        types.push_back(c.type == ValueType::Text ? RowStore::Type::Text : RowStore::Type::Number);
    return types;
}

// Rows of the sample that checks a shift: those right after the changed
// row, some spread through the rest, and the last ones.
constexpr int kSampleEdge = 64;
constexpr int kSampleSpots = 16;
// At most 64 + 16 * 4 + 64 = 192 rows are compared, in at most 18 range reads, however long the
// snapshot is.
constexpr int kSampleSpot = 4;

}  // namespace

// Gives nothing when no row has the key, which differs from a row whose cells are all null.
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

// Walks the table's rows and the snapshot's side by side, which needs the engine to hand out rows
// by rising key. Only keys found in both are kept: with snapshot keys 6, 8, 9 and table keys 6, 7,
// 9, those are 6 and 9.
LaterRows LaterRows::read(Engine& engine, const TableInfo& table, const std::vector<ColumnSpec>& columns, const std::vector<int>& fields,
                          std::int64_t key, const SnapshotRows& snapshot)
{
    LaterRows later;
    later.fields_ = fields;
    later.values_ = RowStore(storeTypes(columns));
    RowsAfter after(snapshot, key);
    if (after.atEnd())
        return later;
    const int keyColumn = int(columns.size());  // the reader gives the key after the asked columns
    engine.readRowRange(table, columns, KeyRange::after(key), [&](const RowReader& r) {
        const std::int64_t k = r.integer(keyColumn);
        while (!after.atEnd() && after.key() < k)
            after.next();
        if (after.atEnd() || after.key() != k)
            return;
        RowStore& values = later.values_;
        const int at = values.rowCount();
        values.appendRow();
        for (int c = 0; c < keyColumn; ++c) {
            const ColumnSpec& column = columns[std::size_t(c)];
            if (column.type == ValueType::Text) {
                if (!r.isNull(c))
                    values.setText(c, at, r.text(c));
            } else if (const auto v = numberOf(r, c, column)) {
                values.setNumber(c, at, *v);
            }
        }
        later.rows_.push_back(std::int32_t(after.row()));
        after.next();
    });
    return later;
}

// Saves reading every later row back when each number should equal the snapshot's plus its shift.
// `fields`, `columns` and `shifts` go together by index. Gives nothing when the snapshot doesn't
// suit or the sample differs, and read() remains for that case. Rows outside the sample are not
// compared.
std::optional<LaterRows> LaterRows::shifted(Engine& engine, const TableInfo& table, const std::vector<ColumnSpec>& columns,
                                            const std::vector<int>& fields, std::int64_t key, const SnapshotRows& snapshot,
                                            const std::vector<std::int64_t>& shifts)
{
    const RowStore& rows = snapshot.rows;
    if (std::any_of(columns.begin(), columns.end(), [](const ColumnSpec& c) { return c.type == ValueType::Text; }))
        return std::nullopt;
    // The later rows, first to last, in key order; they follow each other
    // in the snapshot but for the row left out.
    int first = -1, last = -1;
    std::int64_t previous = std::numeric_limits<std::int64_t>::min();
    bool seen = false;
    for (int row = 0; row < rows.rowCount(); ++row) {
        if (row == snapshot.skipRow)
            continue;
        // The span first to last stands for the later rows only if row order is key order, so one
        // null or repeated key, even before `key`, ends the attempt.
        if (rows.isNull(snapshot.keyColumn, row))
            return std::nullopt;
        const std::int64_t k = rows.number(snapshot.keyColumn, row);
        if (seen && k <= previous)
            return std::nullopt;
        seen = true;
        previous = k;
        if (k > key) {
            if (first < 0)
                first = row;
            last = row;
            for (int field : fields) {
                if (rows.isNull(field, row))
                    return std::nullopt;
            }
        }
    }
    LaterRows later;
    later.fields_ = fields;
    later.shifts_ = shifts;
    if (first < 0)
        return later;
    // The row left out matters only inside the span. With first 5, last 9 and skip 7, count is 4
    // and rowAt gives 5, 6, 8, 9.
    const int skip = snapshot.skipRow >= first && snapshot.skipRow <= last ? snapshot.skipRow : -1;
    const int count = last - first + 1 - (skip >= 0 ? 1 : 0);
    auto rowAt = [&](int i) { return first + i + (skip >= 0 && first + i >= skip ? 1 : 0); };
    auto shiftedValue = [&](std::size_t f, int row) -> std::optional<std::int64_t> {
        if (rows.isNull(fields[f], row))
            return std::nullopt;
        std::int64_t v = 0;
        // A sum beyond 64 bits gives no value, and no stored number equals that.
        if (__builtin_add_overflow(rows.number(fields[f], row), shifts[f], &v))
            return std::nullopt;
        return v;
    };

    // The sample, as spans of later rows (first, one past the last), in order.
    std::vector<std::pair<int, int>> spans{{0, std::min(kSampleEdge, count)}};
    for (int spot = 1; spot <= kSampleSpots; ++spot) {
        // Multiplied in 64 bits, as count * 16 could overflow an int. For count 1700 the spots
        // start at 100, 200 and so on to 1600.
        const int at = int(std::int64_t(count) * spot / (kSampleSpots + 1));
        spans.emplace_back(at, std::min(at + kSampleSpot, count));
    }
    spans.emplace_back(std::max(count - kSampleEdge, 0), count);
    std::sort(spans.begin(), spans.end());
    const int keyColumn = int(columns.size());
    int checkedTo = 0;  // later rows before this one are checked
    for (const auto& span : spans) {
        // Spans can overlap, and their sorted order lets this drop what is already checked. With
        // count 100, the first covers 0 to 63 and the last is cut to 64 to 99.
        const int from = std::max(span.first, checkedTo), to = span.second;
        if (from >= to)
            continue;
        int expected = from;
        bool same = true;
        // Both ends are included, so a table row between them that the snapshot lacks is met too,
        // and fails the key comparison.
        const KeyRange range{rows.number(snapshot.keyColumn, rowAt(from)), rows.number(snapshot.keyColumn, rowAt(to - 1))};
        engine.readRowRange(table, columns, range, [&](const RowReader& r) {
            if (!same)
                return;
            if (expected >= to || r.integer(keyColumn) != rows.number(snapshot.keyColumn, rowAt(expected))) {
                same = false;
                return;
            }
            for (std::size_t f = 0; f < fields.size() && same; ++f)
                same = numberOf(r, int(f), columns[f]) == shiftedValue(f, rowAt(expected));
            ++expected;
        });
        // `expected` falls short of `to` when the table lacks rows at the end of the span, which
        // no comparison in the callback would show.
        if (!same || expected != to)
            return std::nullopt;
        checkedTo = to;
    }
    later.shiftFirst_ = first;
    later.shiftLast_ = last;
    later.shiftSkip_ = skip;
    return later;
}

// Without shifts, rows_ must not be empty. It is searched because rows_ follows key order, which
// need not be row order.
int LaterRows::firstRow() const
{
    if (!shifts_.empty())
        return shiftFirst_;
    return *std::min_element(rows_.data(), rows_.data() + rows_.size());
}

int LaterRows::lastRow() const
{
    if (!shifts_.empty())
        return shiftLast_;
    return *std::max_element(rows_.data(), rows_.data() + rows_.size());
}

// Call this after row `removed` has left the snapshot, or with a negative number if none has. Row
// numbers above it drop by one: with removed 4, row 7 becomes 6. The new numbers are kept, so a
// second call with the same `removed` would move them again.
void LaterRows::apply(RowStore& snapshot, int removed)
{
    auto moved = [removed](int row) { return removed >= 0 && row > removed ? row - 1 : row; };
    if (!shifts_.empty()) {
        for (std::size_t f = 0; f < fields_.size(); ++f) {
            const int field = fields_[f];
            for (int row = shiftFirst_; row <= shiftLast_; ++row) {
                // The removed row's old place now holds the next row, which would otherwise get
                // the shift twice.
                if (row == shiftSkip_ || row == removed)
                    continue;
                const int at = moved(row);
                if (!snapshot.isNull(field, at))
                    snapshot.setNumber(field, at, snapshot.number(field, at) + shifts_[f]);
            }
        }
        // The rows changed, as they now stand.
        shiftFirst_ = moved(shiftFirst_);
        shiftLast_ = moved(shiftLast_);
        shiftSkip_ = shiftSkip_ >= 0 ? moved(shiftSkip_) : -1;
        return;
    }
    for (std::size_t i = 0; i < rows_.size(); ++i)
        rows_[i] = std::int32_t(moved(rows_[i]));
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
