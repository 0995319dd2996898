#include "ledger/LedgerFile.h"

#include "platform/data/Connection.h"
#include "platform/data/DataError.h"
#include "platform/data/Field.h"

#include <QCoreApplication>

namespace {

// The context of this file's texts in the translations.
struct Text {
    Q_DECLARE_TR_FUNCTIONS(LedgerFile)
};

}  // namespace

namespace ledger {

LedgerFile::LedgerFile(const Location& where, std::chrono::milliseconds busyTimeout, Unbound)
    : where_(where), connection_(std::make_unique<Connection>())
{
    connection_->setConnectionString(where.connectionString());
    connection_->setLockTimeout(busyTimeout);
    connection_->open();
}

LedgerFile::LedgerFile(const Location& where, std::chrono::milliseconds busyTimeout)
    : LedgerFile(where, busyTimeout, Unbound{})
{
    bind();
}

LedgerFile::~LedgerFile() = default;

void LedgerFile::bind()
{
    table_ = engine().describeTable(kTableName);
    if (!table_.keyIsColumn)
        throw DataError(Text::tr("%1: the table has no ID column numbered by the database.").arg(table_.name));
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
        throw DataError(Text::tr("%1: the column \"%2\" is not the table's key.").arg(table_.name, columns_[kId].name));
}

QString LedgerFile::name() const
{
    if (where_.isServer())
        return connection_->engine().name();
    return shownPath(where_.file);
}

Engine& LedgerFile::engine()
{
    return connection_->engine();
}

std::vector<EntryValues> LedgerFile::read()
{
    // Amounts are read as the text the database gives for them, and parsed
    // exactly: a stored 12.345 is reported rather than read as 12.35.
    std::vector<ColumnSpec> asked(columns_.begin(), columns_.end());
    for (ColumnSpec& c : asked) {
        if (c.type == ValueType::Decimal)
            c.type = ValueType::Text;
    }
    std::vector<EntryValues> entries;
    engine().readRows(table_, asked, [&](const RowReader& r) {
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
                throw DataError(Text::tr("The entry with ID %1 holds a value that is not an amount: %2")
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
    return engine().insertRow(table_, columns, values);
}

void LedgerFile::updateBalance(std::int64_t id, const Value& before, const Value& after)
{
    engine().updateRow(table_, id, {columns_[kBalance]}, {before}, {after});
}

std::int64_t LedgerFile::entryCount()
{
    return engine().rowCount(table_);
}

}  // namespace ledger
