/*
 * Binds a table's real columns to the six entry fields when a ledger is opened, then streams
 * entries out and in over that binding. A read builds an EntryDecoder from the fields asked for,
 * gives its columns to the engine and turns each RowReader into the decoder's one reused EntryRow
 * before the caller's function sees it. Column order is the contract between them: slot i is
 * column i of the row, and the key follows the last slot. Amounts are scaled whole numbers, and a
 * stored value that the field refuses raises a StoredValueError. Writes pass their values in field
 * order, with or without the ID.
 */
#include "ledger/LedgerFile.h"

#include "platform/data/DataError.h"
#include "platform/data/Decimal.h"
#include "platform/data/EngineFactory.h"
#include "platform/data/Field.h"
#include "platform/data/Utf8.h"

#include <algorithm>
#include <limits>

#include <QCoreApplication>

namespace {

// The context of this file's texts in the translations.
struct Text {
    Q_DECLARE_TR_FUNCTIONS(LedgerFile)
};

}  // namespace

namespace ledger {

StoredValueError StoredValueError::notAnAmount(std::int64_t id, int field, const QString& stored, const QString& reason)
{
    // Both arguments go into one arg call, so a percent sign and a digit inside the reason are not
    // taken for a placeholder.
    return StoredValueError(Text::tr("The entry with ID %1 holds a value that is not an amount: %2").arg(QString::number(id), reason), id,
                            field, stored);
}

StoredValueError StoredValueError::notUtf8(std::int64_t id, int field, std::string_view stored)
{
    // The decoded form serves the message and is also what stored() returns, so for this error
    // stored() does not give the raw bytes.
    const QString shown = utf8::decodeLossy(stored);
    return StoredValueError(Text::tr("The entry with ID %1 holds a text in %2 that is not UTF-8: %3 (U+FFFD stands "
                                     "for the bytes that are not).")
                                .arg(QString::number(id), fieldName(field), quotedValue(shown)),
                            id, field, shown);
}

// No value and an empty text stay apart: null gives nullopt, an empty text an empty QString.
// Without lossy, bytes that do not decode end in the throw, which names the entry by the ID
// already set in this row.
std::optional<QString> EntryRow::decodedText(int field, bool lossy) const
{
    const std::optional<std::string_view> bytes = text(field);
    if (!bytes)
        return std::nullopt;
    if (lossy)
        return utf8::decodeLossy(*bytes);
    if (std::optional<QString> decoded = utf8::decode(*bytes))
        return decoded;
    throw StoredValueError::notUtf8(id_, field, *bytes);
}

// Leaves table_ and columns_ empty; bind() must run before entries are read or written.
LedgerFile::LedgerFile(Engine& engine, Unbound) : engine_(&engine) {}

LedgerFile::LedgerFile(Engine& engine) : engine_(&engine)
{
    bind();
}

// owned_ is declared before engine_ and so is initialised first; swapping the members would make
// engine_ take its pointer from an owner not yet set.
LedgerFile::LedgerFile(const Location& where, std::chrono::milliseconds busyTimeout)
    : owned_(openEngine(where, EngineSettings{busyTimeout})), engine_(owned_.get())
{
    bind();
}

LedgerFile::~LedgerFile() = default;

// Matches the fields to the table by name and fails at the first one that does not fit, so that a
// ledger built through the public constructors has all six columns.
void LedgerFile::bind()
{
    table_ = engine().describeTable(kTableName);
    if (!table_.keyIsColumn)
        throw DataError(Text::tr("%1: the table has no ID column numbered by the database.").arg(table_.name));
    for (int f = 0; f < kFieldCount; ++f) {
        const Field& field = fields_[f];
        try {
            const ColumnInfo& column = columnFor(field, table_.columns, field.fieldName());
            // The name comes from the database, but type and scale come from the field: values are
            // exchanged in the field's terms, whatever the column's own type is.
            columns_[std::size_t(f)] = ColumnSpec{column.name, field.valueType(), field.scale()};
            if (f == kId)
                idKind_ = column.kind;
        } catch (const DataError& e) {
            throw DataError(QStringLiteral("%1: %2").arg(table_.name, e.message()));
        }
    }
    // Reads take the ID from the table's key while inserts write it through this column, so the
    // two must be the same column.
    if (columns_[kId].name != table_.key)
        throw DataError(Text::tr("%1: the column \"%2\" is not the table's key.").arg(table_.name, columns_[kId].name));
}

QString LedgerFile::name() const
{
    return engine_->shownName();
}

Engine& LedgerFile::engine()
{
    return *engine_;
}

EntryDecoder::EntryDecoder(const LedgerFile& file, const std::vector<int>& fields)
    : file_(file), limit_(decimal::maxScaled(kAmountPrecision))
{
    // Amounts are asked for as text, so that no database rounds them on the
    // way: a stored 12.345 is reported rather than read as 12.35.
    for (const int f : fields) {
        // A copy, because the change to text below is for this read only; the file's own column
        // keeps its decimal type for inserts.
        ColumnSpec c = file_.column(f);
        const auto kind = f == kId ? Slot::Id : c.type == ValueType::Text ? Slot::Text : Slot::Amount;
        slots_.push_back(Slot{f, kind, c.scale});
        if (c.type == ValueType::Decimal)
            c.type = ValueType::Text;
        columns_.push_back(c);
    }
    // Finds the longest run of neighbouring amounts. For TypeName, Income, Outcome, Balance,
    // ActName with equal scales, slot 0 gives length 0, slot 1 runs up to 4 and is kept as first
    // 1, count 3, and slot 4 gives 0 again. Of two runs equally long the earlier stays.
    for (int first = 0; first < int(slots_.size());) {
        int end = first;
        while (end < int(slots_.size()) && slots_[std::size_t(end)].kind == Slot::Amount &&
               slots_[std::size_t(end)].scale == slots_[std::size_t(first)].scale)
            ++end;
        if (end - first > amountsCount_) {
            amountsFirst_ = first;
            amountsCount_ = end - first;
        }
        // A slot that is no amount leaves end at first, so the step of at least one keeps the loop
        // moving.
        first = std::max(end, first + 1);
    }
}

const EntryRow& EntryDecoder::decode(const RowReader& r)
{
    const int key = int(slots_.size());
    // The ID is read before the other columns because an error in any of them names the entry by
    // row_.id_.
    row_.id_ = r.integer(key);
    for (int i = 0; i < key; ++i) {
        if (i == amountsFirst_ && amountsCount_ > 1 && decodeAmounts(r)) {
            // The loop's own step adds the last one: with first 1 and count 3, i goes from 1 to 3
            // and then to 4, the column after the run.
            i += amountsCount_ - 1;
            continue;
        }
        decodeSlot(r, i);
    }
    return row_;
}

bool EntryDecoder::decodeAmounts(const RowReader& r)
{
    std::array<std::int64_t, kFieldCount> units;
    std::array<bool, kFieldCount> null;
    if (!r.exactDecimalsOrNull(amountsFirst_, amountsCount_, slots_[std::size_t(amountsFirst_)].scale, units.data(), null.data()))
        return false;
    // One that does not fit is decoded again by decodeSlot, which says so.
    const Slot* slot = &slots_[std::size_t(amountsFirst_)];
    for (int i = 0; i < amountsCount_; ++i, ++slot) {
        const std::int64_t n = units[std::size_t(i)];
        // Values stored for earlier columns of the run do not matter after a false: decode then
        // sends each column of the run through decodeSlot, which sets it anew or throws.
        if (n > limit_ || n < -limit_)
            return false;
        Value& v = row_.amounts_[std::size_t(slot->field)];
        v.null = null[std::size_t(i)];
        v.number = n;
    }
    return true;
}

void EntryDecoder::decodeSlot(const RowReader& r, int i)
{
    const Slot& slot = slots_[std::size_t(i)];
    const int f = slot.field;
    // decode has already taken the ID from the key.
    if (slot.kind == Slot::Id)
        return;
    if (slot.kind == Slot::Text) {
        const bool null = r.isNull(i);
        row_.textNull_[std::size_t(f)] = null;
        // Only a view of the reader's bytes is kept, not a copy, which is why a row's texts must
        // be used or copied before the next row is read.
        row_.texts_[std::size_t(f)] = null ? std::string_view() : r.text(i);
        return;
    }
    Value& v = row_.amounts_[std::size_t(f)];
    bool null = false;
    // Three outcomes: an exact number within the limit is stored, as 12.50 becomes 1250; a null is
    // handled below; anything else, a number beyond the limit included, goes on to be parsed as
    // text.
    if (const auto exact = r.exactDecimalOrNull(i, slot.scale, null); exact && *exact <= limit_ && *exact >= -limit_) {
        v.null = false;
        v.number = *exact;
        return;
    }
    if (null) {
        v.null = true;
        v.number = 0;
        return;
    }
    // Not a plain amount: the window's field decides, and words why not.
    const std::string_view t = r.text(i);
    const QString text = QString::fromUtf8(t.data(), qsizetype(t.size()));
    try {
        // A text that the field accepts is kept as parsed, so only what the window would refuse as
        // well becomes an error.
        v = file_.fields()[f].parse(text);
    } catch (const DataError& error) {
        throw StoredValueError::notAnAmount(row_.id_, f, text, error.message());
    }
}

namespace {

// The fields to read but the ID, which is the table's key: every read gives
// it after the columns asked for.
std::vector<int> withoutId(const std::vector<int>& fields)
{
    std::vector<int> asked;
    for (const int f : fields) {
        if (f != kId)
            asked.push_back(f);
    }
    // Empty when only the ID was asked for; the key is then column 0 of the row.
    return asked;
}

}  // namespace

void LedgerFile::forEachEntry(const std::vector<int>& fields, const std::function<void(const EntryRow&)>& each)
{
    // One decoder serves the whole read, so each call gets the same EntryRow object with new
    // contents; a caller that keeps entries must copy their values out.
    EntryDecoder decoder(*this, withoutId(fields));
    engine().readRows(table_, decoder.columns(), [&](const RowReader& r) { each(decoder.decode(r)); });
}

void LedgerFile::forEachEntry(const KeyRange& ids, const std::vector<int>& fields, const std::function<void(const EntryRow&)>& each)
{
    EntryDecoder decoder(*this, withoutId(fields));
    engine().readRowRange(table_, decoder.columns(), ids, [&](const RowReader& r) { each(decoder.decode(r)); });
}

void LedgerFile::forEachEntrySifted(const std::vector<int>& fields, const std::function<bool(const EntryRow&)>& sift,
                                    const std::function<void(const EntryRow&)>& each)
{
    EntryDecoder decoder(*this, withoutId(fields));
    // A kept row is decoded again as the statement gives it out: the texts
    // the sift saw were the function's arguments, gone once it returned.
    const bool sifted = engine().readSiftedRows(
        table_, decoder.columns(), [&](const RowReader& r) { return sift(decoder.decode(r)); },
        [&](const RowReader& r) { each(decoder.decode(r)); });
    // False means that the engine did not do the sifting, and the plain read below does it here.
    if (sifted)
        return;
    engine().readRows(table_, decoder.columns(), [&](const RowReader& r) {
        // Here the row stays valid through both calls, so it is decoded once.
        const EntryRow& row = decoder.decode(r);
        if (sift(row))
            each(row);
    });
}

std::int64_t LedgerFile::insert(const EntryValues& entry)
{
    std::vector<ColumnSpec> columns;
    std::vector<Value> values;
    // A null ID leaves its column out of the statement altogether, so that the database numbers
    // the entry; the other five are passed even when null.
    for (int f = entry[kId].null ? kTypeName : kId; f < kFieldCount; ++f) {
        columns.push_back(columns_[std::size_t(f)]);
        values.push_back(entry[std::size_t(f)]);
    }
    return engine().insertRow(table_, columns, values);
}

std::unique_ptr<LedgerFile::Appender> LedgerFile::appendEntries(bool keepIds)
{
    // The columns start at the same field as the values in Appender::add; both must follow keepIds
    // alike, or values would land one column off.
    std::vector<ColumnSpec> columns(columns_.begin() + (keepIds ? kId : kTypeName), columns_.end());
    return std::make_unique<Appender>(engine().appendRows(table_, columns), keepIds);
}

void LedgerFile::Appender::add(const EntryValues& entry)
{
    // The vector is a member so that its memory is used again for each entry.
    values_.assign(entry.begin() + (keepIds_ ? kId : kTypeName), entry.end());
    rows_->add(values_);
}

std::optional<std::int64_t> LedgerFile::highestId()
{
    // Starting from the smallest 64-bit number takes in negative IDs too; the second of the pair
    // is the highest key.
    const auto keys = engine().keysAbove(table_, std::numeric_limits<std::int64_t>::min());
    if (!keys)
        return std::nullopt;
    return keys->second;
}

std::int64_t LedgerFile::largestId() const
{
    // idKind_ is set by bind().
    return engine_->dialect().largestInteger(idKind_);
}

std::int64_t LedgerFile::entryCount()
{
    return engine().rowCount(table_);
}

}  // namespace ledger
