#pragma once

#include "platform/data/Engine.h"
#include "platform/data/Failure.h"
#include "platform/data/RowStatements.h"
#include "platform/data/sqlite/SqliteDialect.h"
#include "platform/data/sqlite/SqliteSession.h"

#include <QString>
#include <chrono>
#include <memory>

struct sqlite3;

// A database in one SQLite file, reached through SQLite's C API (the file's
// session: SqliteSession).
//
// Every write is one IMMEDIATE transaction, committed with synchronous=FULL,
// so a store either is in the file whole or not at all. A write that meets
// another program's lock waits busyTimeout and then fails.
class SqliteEngine : public Engine, public DatabaseBackup {
public:
    // Opens an existing file for reading and writing (read-only when the file
    // can't be written); never creates one.
    static std::unique_ptr<SqliteEngine> open(const QString& path, std::chrono::milliseconds busyTimeout = kDefaultLockTimeout);
    // Makes a new file holding what `schemaSql` creates; refuses to touch an
    // existing file.
    static void create(const QString& path, const QString& schemaSql);

    ~SqliteEngine() override;
    SqliteEngine(const SqliteEngine&) = delete;
    SqliteEngine& operator=(const SqliteEngine&) = delete;

    QString name() const override;
    QString shownName() const override;
    const SqlDialect& dialect() const override { return sqliteDialect(); }
    bool isReadOnly() const override;
    std::optional<QString> findTable(const QString& table) override;
    TableInfo describeTable(const QString& table) override;
    void createTables(const QString& schemaSql) override;
    void readRows(const TableInfo& table, const std::vector<ColumnSpec>& columns,
                  const std::function<void(const RowReader&)>& eachRow) override;
    bool readSiftedRows(const TableInfo& table, const std::vector<ColumnSpec>& columns, const std::function<bool(const RowReader&)>& sift,
                        const std::function<void(const RowReader&)>& eachRow) override;
    std::int64_t rowCount(const TableInfo& table) override;
    void readRowRange(const TableInfo& table, const std::vector<ColumnSpec>& columns, const KeyRange& range,
                      const std::function<void(const RowReader&)>& eachRow) override;
    void query(const SqlStatement& statement, const std::function<void(const RowReader&)>& eachRow) override;
    std::int64_t execute(const SqlStatement& statement, Operation operation) override;
    void runScript(const QString& sql, Operation operation) override;
    // Other rows of the snapshot are read meanwhile on the same connection,
    // in the same read transaction: of the same moment whatever the journal.
    void readSnapshot(const TableInfo& table, const std::vector<ColumnSpec>& columns, const std::function<void(std::int64_t)>& estimated,
                      const std::function<void(const RowReader&)>& eachRow, const std::function<void(SnapshotReads&)>& meanwhile) override;
    std::int64_t insertRow(const TableInfo& table, const std::vector<ColumnSpec>& columns, const std::vector<Value>& values) override;
    void updateRow(const TableInfo& table, std::int64_t key, const std::vector<ColumnSpec>& columns, const std::vector<Value>& before,
                   const std::vector<Value>& after) override;
    void deleteRow(const TableInfo& table, std::int64_t key, const std::vector<ColumnSpec>& columns,
                   const std::vector<Value>& before) override;
    void lockTable(const TableInfo& table) override;
    void continueNumbering(const TableInfo& table) override;
    void updateRows(const TableInfo& table, const std::vector<ColumnSpec>& columns, const std::vector<RowChange>& changes) override;
    std::unique_ptr<RowAppender> appendRows(const TableInfo& table, const std::vector<ColumnSpec>& columns) override;
    std::optional<std::pair<std::int64_t, std::int64_t>> keysAbove(const TableInfo& table, std::int64_t above) override;
    // PRAGMA data_version (it moves when any other connection, of this
    // process or another, commits to the file), the rows this connection has
    // changed (its triggers' too), and PRAGMA schema_version.
    std::optional<WriteMark> writeMark() override;
    // The file's own counter of other connections' commits (SqliteChangeWatch):
    // it needs nothing of the table, nor of `notice`.
    std::unique_ptr<ChangeWatch> watchChanges(const TableInfo& table, const ChangeNotice& notice) override;
    std::optional<std::int64_t> copyRows(Engine& source, const TableInfo& from, const std::vector<ColumnSpec>& fromColumns,
                                         const TableInfo& table, const std::vector<ColumnSpec>& columns,
                                         const std::function<void(const RowReader&)>& eachRow) override;

    // The whole file, copied in one read transaction by SQLite's online
    // backup, and checked by SQLite when asked.
    DatabaseBackup* backup() override;
    void backUpInto(WorkFile& work, BackupCheck check) override;

    // The raw handle, for tests and tools that need a pragma of their own.
    sqlite3* handle() const { return session_.handle(); }

protected:
    // BEGIN IMMEDIATE: the write lock is taken at once, so that the work's
    // reads see no other program's changes until it ends.
    void beginTransaction() override;
    void commitTransaction() override;
    void rollbackTransaction() noexcept override;

private:
    friend class SqliteAppender;
    SqliteEngine(const QString& path, std::chrono::milliseconds busyTimeout);
    sqlite3* db() const { return session_.handle(); }
    // Runs a statement that changes rows; returns how many it changed.
    int change(const SqlStatement& statement, Operation operation);

    SqliteSession session_;
    RowStatements sql_{sqliteDialect()};
};
