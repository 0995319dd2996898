#pragma once

#include "platform/data/Engine.h"
#include "platform/data/Failure.h"
#include "platform/data/RowStatements.h"
#include "platform/data/postgres/PostgresDialect.h"
#include "platform/data/postgres/PostgresSession.h"

#include <QString>
#include <chrono>
#include <memory>

struct pg_conn;

// A database on a PostgreSQL server, reached through libpq.
//
// The server is named by a libpq connection string: "service=ledger",
// "host=db.example dbname=ledger user=anna" or a postgresql:// address. It
// never holds a password; libpq finds that in the password file, the service
// file or the environment, and a connection string that holds one is refused.
//
// Every store and delete is one statement sent in one round trip and run as a
// transaction of its own by the server; the new row's key comes back with its
// insert (RETURNING). A statement that meets another user's lock waits
// lockTimeout and then fails; none runs longer than statementTimeout. A lost
// connection is made again before the next statement.
class PostgresEngine : public Engine {
public:
    using Timeouts = PostgresSession::Timeouts;

    static std::unique_ptr<PostgresEngine> open(const QString& connectionString, Timeouts timeouts);
    static std::unique_ptr<PostgresEngine> open(const QString& connectionString) { return open(connectionString, Timeouts()); }
    // Raises a DataError when the connection string can't be read or holds a
    // password. The message never repeats the string.
    static void checkConnectionString(const QString& connectionString) { PostgresSession::checkConnectionString(connectionString); }

    ~PostgresEngine() override;
    PostgresEngine(const PostgresEngine&) = delete;
    PostgresEngine& operator=(const PostgresEngine&) = delete;

    QString name() const override { return session_.shownName(); }
    const SqlDialect& dialect() const override { return postgresDialect(); }
    bool isReadOnly() const override { return session_.isReadOnly(); }
    std::optional<QString> findTable(const QString& table) override;
    TableInfo describeTable(const QString& table) override;
    void createTables(const QString& schemaSql) override;
    void readRows(const TableInfo& table, const std::vector<ColumnSpec>& columns,
                  const std::function<void(const RowReader&)>& eachRow) override;
    std::int64_t rowCount(const TableInfo& table) override;
    void readRowRange(const TableInfo& table, const std::vector<ColumnSpec>& columns, const KeyRange& range,
                      const std::function<void(const RowReader&)>& eachRow) override;
    void query(const SqlStatement& statement, const std::function<void(const RowReader&)>& eachRow) override;
    std::int64_t execute(const SqlStatement& statement, Operation operation) override;
    void runScript(const QString& sql, Operation operation) override;
    // Other rows of the snapshot are read meanwhile on a second connection
    // of its own, made at the first such read, whose transaction takes on
    // the snapshot of the read (the server's exported snapshot): the
    // connection of the read streams its rows until the last one.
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
    // Announced changes listened for, or the server's statistics counted
    // (PostgresChangeWatch); nothing when the writes reach further and the
    // triggers announce nothing.
    std::unique_ptr<ChangeWatch> watchChanges(const TableInfo& table, const ChangeNotice& notice) override;
    // The rows this engine's own row statements (insertRow, updateRow,
    // deleteRow, updateRows) have written, stored or not.
    std::int64_t rowsWritten() const { return rowsWritten_; }

    // The database as the user sees it in messages: "ledger" at db.example:5432.
    QString shownName() const override { return session_.shownName(); }
    // The raw handle, for tests and tools.
    pg_conn* handle() const { return session_.handle(); }
    PostgresSession& session() { return session_; }

protected:
    void beginTransaction() override;
    void commitTransaction() override;
    void rollbackTransaction() noexcept override;

private:
    friend class PostgresAppender;
    // Reads through a cursor, a batch of rows at a time, so that the
    // connection is free for other statements between them.
    void readByCursor(const QByteArray& select, int columns, const std::function<void(const RowReader&)>& eachRow);
    PostgresEngine(const QString& connectionString, Timeouts timeouts);
    // Streams the rows `select` gives (`columns` values each): as COPY text,
    // or by a cursor inside an open transaction.
    void readSelected(const QString& select, int columns, const std::function<void(const RowReader&)>& eachRow);
    // Runs one statement of the row work, its parameters sent as text.
    PostgresResult run(const SqlStatement& statement, Operation operation);
    // Refuses to change a table whose rows nothing names for good.
    void requireKey(const TableInfo& table, Operation operation) const;

    QString connectionString_;
    PostgresSession session_;
    RowStatements sql_{postgresDialect()};
    std::int64_t rowsWritten_ = 0;
};
