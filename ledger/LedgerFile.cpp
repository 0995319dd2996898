#include "ledger/LedgerFile.h"

#include "ledger/LedgerSchema.h"
#include "ledger/LedgerStore.h"
#include "platform/data/DataError.h"
#include "platform/data/DataSet.h"
#include "platform/data/Decimal.h"
#include "platform/data/Field.h"

namespace ledger {

QString fieldName(int field)
{
    static const char* const names[kFieldCount] = {"ID", "TypeName", "Income", "Outcome", "Balance", "ActName"};
    return QLatin1String(names[field]);
}

EntryFields::EntryFields() : owner_(std::make_unique<QObject>())
{
    // The fields belong to a data set of their own that never opens: they are
    // used for their names, kinds and checks only.
    auto* holder = new DataSet(owner_.get());
    fields_[kId] = createIdField(owner_.get(), *holder);
    fields_[kTypeName] = createTypeNameField(owner_.get(), *holder);
    fields_[kIncome] = createAmountField(owner_.get(), *holder, "Income");
    fields_[kOutcome] = createAmountField(owner_.get(), *holder, "Outcome");
    fields_[kBalance] = createAmountField(owner_.get(), *holder, "Balance");
    fields_[kActName] = createActNameField(owner_.get(), *holder);
}

EntryFields::~EntryFields() = default;

LedgerFile::LedgerFile(const QString& path, std::chrono::milliseconds busyTimeout)
    : path_(path), engine_(SqliteEngine::open(path, busyTimeout))
{
    table_ = engine_->describeTable(kTableName);
    if (!table_.keyIsColumn)
        throw DataError(QStringLiteral("%1: the table has no ID column numbered by the database.").arg(table_.name));
    for (int f = 0; f < kFieldCount; ++f) {
        const Field& field = fields_[f];
        try {
            const ColumnInfo& column = columnFor(field, table_.columns, field.fieldName());
            columns_[std::size_t(f)] = ColumnSpec{column.name, field.valueType(), field.scale()};
        } catch (const DataError& e) {
            throw DataError(QStringLiteral("%1: %2").arg(table_.name, e.message()));
        }
    }
    if (columns_[kId].name != table_.key)
        throw DataError(QStringLiteral("%1: the column \"%2\" is not the table's key.").arg(table_.name, columns_[kId].name));
}

std::vector<EntryValues> LedgerFile::read()
{
    // Amounts are read as the text SQLite gives for them, and parsed exactly:
    // a stored 12.345 is reported rather than read as 12.35.
    std::vector<ColumnSpec> asked(columns_.begin(), columns_.end());
    for (ColumnSpec& c : asked) {
        if (c.type == ValueType::Decimal)
            c.type = ValueType::Text;
    }
    std::vector<EntryValues> entries;
    engine_->readRows(table_, asked, [&](const RowReader& r) {
        EntryValues e;
        e[kId] = Value::ofNumber(r.integer(kId));
        for (int f = kTypeName; f < kFieldCount; ++f) {
            if (r.isNull(f))
                continue;
            const std::string_view t = r.text(f);
            const QString text = QString::fromUtf8(t.data(), qsizetype(t.size()));
            if (columns_[std::size_t(f)].type == ValueType::Text) {
                e[std::size_t(f)] = Value::ofText(text);
                continue;
            }
            try {
                e[std::size_t(f)] = fields_[f].parse(text);
            } catch (const DataError& error) {
                throw DataError(QStringLiteral("The entry with ID %1 holds a value that is not an amount: %2")
                                    .arg(e[kId].number)
                                    .arg(error.message()));
            }
        }
        entries.push_back(std::move(e));
    });
    return entries;
}

std::int64_t LedgerFile::insert(const EntryValues& entry)
{
    std::vector<ColumnSpec> columns;
    std::vector<Value> values;
    for (int f = entry[kId].null ? kTypeName : kId; f < kFieldCount; ++f) {
        columns.push_back(columns_[std::size_t(f)]);
        values.push_back(entry[std::size_t(f)]);
    }
    return engine_->insertRow(table_, columns, values);
}

void LedgerFile::updateBalance(std::int64_t id, const Value& before, const Value& after)
{
    engine_->updateRow(table_, id, {columns_[kBalance]}, {before}, {after});
}

QString amountText(const Value& amount)
{
    if (amount.null)
        return {};
    return QString::fromStdString(decimal::formatFixed(amount.number, kAmountScale));
}

}  // namespace ledger
