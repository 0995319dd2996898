#pragma once

#include "platform/data/Engine.h"
#include "platform/data/SqlIdentifier.h"

#include <QString>
#include <chrono>
#include <memory>

struct pg_conn;
struct pg_result;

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
    static constexpr std::chrono::milliseconds kDefaultLockTimeout{3000};
    static constexpr std::chrono::milliseconds kDefaultStatementTimeout{30000};
    // The longest a snapshot read, or the load of a table, may take.
    static constexpr std::chrono::milliseconds kReadTimeout{600000};

    struct Timeouts {
        std::chrono::milliseconds lock = kDefaultLockTimeout;
        std::chrono::milliseconds statement = kDefaultStatementTimeout;
    };

    static std::unique_ptr<PostgresEngine> open(const QString& connectionString, Timeouts timeouts);
    static std::unique_ptr<PostgresEngine> open(const QString& connectionString) { return open(connectionString, Timeouts()); }
    // Runs `schemaSql` in one transaction: for making tables. Refuses to touch
    // a table that is there already. Returns the database's shown name.
    static QString create(const QString& connectionString, const char* schemaSql);
    // Raises a DataError when the connection string can't be read or holds a
    // password. The message never repeats the string.
    static void checkConnectionString(const QString& connectionString);

    ~PostgresEngine() override;
    PostgresEngine(const PostgresEngine&) = delete;
    PostgresEngine& operator=(const PostgresEngine&) = delete;

    bool isReadOnly() const override { return readOnly_; }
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

    // The database as the user sees it in messages: "ledger" at db.example:5432.
    QString shownName() const { return shown_; }
    // The raw handle, for tests and tools.
    pg_conn* handle() const { return conn_; }

private:
    class Result;
    class Loader;
    PostgresEngine(pg_conn* conn, Timeouts timeouts);
    void setUpSession();
    void ensureConnected();
    // Runs SQL without parameters; raises a DataError unless it succeeded.
    Result exec(const char* sql, const QString& doing);
    Result execParams(const QString& sql, const std::vector<const char*>& params, const QString& doing);
    void checkResult(const Result& result, const QString& doing) const;
    [[noreturn]] void fail(const pg_result* result, const QString& doing) const;
    void rollbackQuietly();
    void abandonCopyOut();

    pg_conn* conn_;
    Timeouts timeouts_;
    QString shown_;
    bool readOnly_ = false;
};
