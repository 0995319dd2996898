#pragma once

#include "ledger/LedgerFields.h"
#include "ledger/LedgerSchema.h"
#include "platform/data/Engine.h"
#include "platform/data/Value.h"

#include <QString>
#include <array>
#include <chrono>
#include <memory>
#include <vector>

class Connection;

// A ledger as the companion tool reads and writes it, outside the window but
// with the window's fields and their checks, in a file or on a server.
namespace ledger {

// How long a tool waits for another program's write lock before it gives up.
constexpr std::chrono::milliseconds kToolBusyTimeout{1000};

// An open ledger: its database, its table "AList" and the columns of the six
// fields, bound as the window binds them.
class LedgerFile {
public:
    // Opens an existing ledger; raises a DataError that says what is wrong
    // with it, e.g. "AList: Field 'Balance' not found".
    explicit LedgerFile(const Location& where, std::chrono::milliseconds busyTimeout = kToolBusyTimeout);
    ~LedgerFile();
    LedgerFile(const LedgerFile&) = delete;
    LedgerFile& operator=(const LedgerFile&) = delete;

    const Location& location() const { return where_; }
    // The ledger as the tools name it: the file's full path, or the database
    // on the server ("ledger" at db.example:5432).
    QString name() const;
    Engine& engine();
    const TableInfo& table() const { return table_; }
    const EntryFields& fields() const { return fields_; }
    // The table's columns for the six fields, in their order.
    std::vector<ColumnSpec> columns() const { return {columns_.begin(), columns_.end()}; }

    // Every entry in ID order. Amounts must be exact amounts: a value another
    // program stored that is not (text, or more than two decimals) raises an
    // error naming the entry's ID, so that nothing is silently rounded.
    std::vector<EntryValues> read();

    // Stores one new entry; a null ID is given by the database. Returns the ID.
    // Call inside engine().inTransaction() to store many at once.
    std::int64_t insert(const EntryValues& entry);

    // Writes `after` over the entry's balance, provided it still is `before`.
    void updateBalance(std::int64_t id, const Value& before, const Value& after);

    std::int64_t entryCount();

private:
    friend class NewLedger;
    // Opens the database only; bind() finds the table.
    struct Unbound {};
    LedgerFile(const Location& where, std::chrono::milliseconds busyTimeout, Unbound);
    void bind();

    Location where_;
    std::unique_ptr<Connection> connection_;
    TableInfo table_;
    EntryFields fields_;
    std::array<ColumnSpec, kFieldCount> columns_;
};

}  // namespace ledger
