#pragma once

#include "platform/data/Engine.h"
#include "platform/data/sqlite/SqliteEngine.h"
#include "platform/data/Value.h"

#include <QObject>
#include <QString>
#include <array>
#include <chrono>
#include <memory>
#include <optional>
#include <vector>

class DataSet;
class Field;

// A ledger file as the companion tool reads and writes it, outside the window
// but with the window's fields and their checks.
namespace ledger {

// The six fields of an entry, in the table's order.
enum EntryField { kId, kTypeName, kIncome, kOutcome, kBalance, kActName, kFieldCount };
using EntryValues = std::array<Value, kFieldCount>;

// The fields' names: "ID", "TypeName", "Income", "Outcome", "Balance", "ActName".
QString fieldName(int field);

// The six fields as the window makes them (ID numbered by the database, texts
// of at most 50 characters, amounts decimal(10,2)), for checking values
// that come from elsewhere: Field::parse gives the window's messages.
class EntryFields {
public:
    EntryFields();
    ~EntryFields();
    EntryFields(const EntryFields&) = delete;
    EntryFields& operator=(const EntryFields&) = delete;

    const Field& operator[](int field) const { return *fields_[std::size_t(field)]; }

private:
    std::unique_ptr<QObject> owner_;
    std::array<Field*, kFieldCount> fields_{};
};

// How long a tool waits for another program's write lock before it gives up.
constexpr std::chrono::milliseconds kToolBusyTimeout{1000};

// An open ledger: the file, its table "AList" and the columns of the six
// fields, bound as the window binds them.
class LedgerFile {
public:
    // Opens an existing ledger; raises a DataError that says what is wrong
    // with the file, e.g. "AList: Field 'Balance' not found".
    explicit LedgerFile(const QString& path, std::chrono::milliseconds busyTimeout = kToolBusyTimeout);

    QString path() const { return path_; }
    SqliteEngine& engine() { return *engine_; }
    const TableInfo& table() const { return table_; }
    const EntryFields& fields() const { return fields_; }

    // Every entry in ID order. Amounts must be exact amounts: a value another
    // program stored that is not (text, or more than two decimals) raises an
    // error naming the entry's ID, so that nothing is silently rounded.
    std::vector<EntryValues> read();

    // Stores one new entry; a null ID is given by the database. Returns the ID.
    // Call inside engine().inTransaction() to store many at once.
    std::int64_t insert(const EntryValues& entry);

    // Writes `after` over the entry's balance, provided it still is `before`.
    void updateBalance(std::int64_t id, const Value& before, const Value& after);

    std::int64_t entryCount() { return engine_->rowCount(table_); }

private:
    QString path_;
    std::unique_ptr<SqliteEngine> engine_;
    TableInfo table_;
    EntryFields fields_;
    std::array<ColumnSpec, kFieldCount> columns_;
};

// "12.50": an amount as the tools write it, with two decimals; empty for null.
QString amountText(const Value& amount);

}  // namespace ledger
