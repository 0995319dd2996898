#pragma once

#include "platform/data/Engine.h"
#include "platform/data/SqlIdentifier.h"

#include <QString>
#include <chrono>
#include <memory>

struct sqlite3;

// A database in one SQLite file, reached through SQLite's C API.
//
// The file keeps the journal mode it has (rollback journal for files this
// program makes): the mode is stored in the file, so changing it would change
// it for every other program that shares the ledger, and WAL does not work on
// network folders. Every write is one IMMEDIATE transaction, committed with
// synchronous=FULL, so a store either is in the file whole or not at all.
// A write that meets another program's lock waits busyTimeout and then fails.
class SqliteEngine : public Engine {
public:
    static constexpr std::chrono::milliseconds kDefaultBusyTimeout{3000};

    // Opens an existing file for reading and writing (read-only when the file
    // can't be written); never creates one.
    static std::unique_ptr<SqliteEngine> open(const QString& path,
                                              std::chrono::milliseconds busyTimeout = kDefaultBusyTimeout);
    // Makes a new file holding what `schemaSql` creates; refuses to touch an
    // existing file.
    static void create(const QString& path, const char* schemaSql);

    ~SqliteEngine() override;
    SqliteEngine(const SqliteEngine&) = delete;
    SqliteEngine& operator=(const SqliteEngine&) = delete;

    bool isReadOnly() const override;
    TableInfo describeTable(const QString& table) override;
    void readRows(const TableInfo& table, const std::vector<ColumnSpec>& columns,
                  const std::function<void(const RowReader&)>& eachRow) override;
    std::int64_t insertRow(const TableInfo& table, const std::vector<ColumnSpec>& columns,
                           const std::vector<Value>& values) override;
    void updateRow(const TableInfo& table, std::int64_t key, const std::vector<ColumnSpec>& columns,
                   const std::vector<Value>& before, const std::vector<Value>& after) override;
    void deleteRow(const TableInfo& table, std::int64_t key, const std::vector<ColumnSpec>& columns,
                   const std::vector<Value>& before) override;
    std::unique_ptr<TableLoader> loadTable(const TableInfo& table, const std::vector<ColumnSpec>& columns) override;

    // Runs `work` as one IMMEDIATE transaction: every insert, update and
    // delete it makes is stored together or, when it raises, not at all; its
    // reads see no other program's changes meanwhile. `doing` names the work
    // in messages. A call inside another's work joins that transaction.
    void inTransaction(const QString& doing, const std::function<void()>& work);

    // The number of rows the table holds.
    std::int64_t rowCount(const TableInfo& table);

    // The raw handle, for tests and tools that need a pragma of their own.
    sqlite3* handle() const { return db_; }

private:
    SqliteEngine(sqlite3* db, QString path);
    [[noreturn]] void fail(int rc, const QString& doing) const;
    void exec(const char* sql, const QString& doing);
    class Transaction;
    class Loader;

    sqlite3* db_;
    QString path_;
};
