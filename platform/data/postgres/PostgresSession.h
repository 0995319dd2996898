#pragma once

#include "platform/data/Engine.h"
#include "platform/data/Failure.h"

#include <QByteArray>
#include <QString>
#include <chrono>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

struct pg_conn;
struct pg_result;

// A result that clears itself.
class PostgresResult {
public:
    explicit PostgresResult(pg_result* result = nullptr) : result_(result) {}
    ~PostgresResult();
    PostgresResult(PostgresResult&& other) noexcept : result_(std::exchange(other.result_, nullptr)) {}
    PostgresResult& operator=(PostgresResult&& other) noexcept
    {
        std::swap(result_, other.result_);
        return *this;
    }
    pg_result* get() const { return result_; }
    // One value as text; valid while the result lives.
    std::string_view value(int row, int column) const;

private:
    pg_result* result_;
};

// One connection to a PostgreSQL server and its session: the time limits it
// runs under, its statements and what their failures mean, and a connection
// made again when the server dropped it.
class PostgresSession {
public:
    struct Timeouts {
        std::chrono::milliseconds lock = kDefaultLockTimeout;
        std::chrono::milliseconds statement{30000};
    };
    // The longest a snapshot read, or the load of a table, may take.
    static constexpr std::chrono::milliseconds kReadTimeout{600000};

    // Connects; raises a DataError saying in plain words why it can't.
    PostgresSession(const QString& connectionString, Timeouts timeouts);
    ~PostgresSession();
    PostgresSession(const PostgresSession&) = delete;
    PostgresSession& operator=(const PostgresSession&) = delete;

    // Raises a DataError when the connection string can't be read or holds a
    // password. The message never repeats the string.
    static void checkConnectionString(const QString& connectionString);

    pg_conn* handle() const { return conn_; }
    // The database as messages show it: "ledger" at db.example:5432.
    QString shownName() const { return shown_; }
    bool isReadOnly() const { return readOnly_; }
    const Timeouts& timeouts() const { return timeouts_; }

    // Before a statement: a connection the server has closed while it sat
    // idle is made again, unless a transaction is open (its work is lost
    // with the connection: that fails as a lost connection); a transaction
    // left open outside one, by a failure half-way, is ended.
    void ensureConnected(bool inTransaction, Operation operation);

    // Runs SQL without parameters; raises unless it succeeded.
    PostgresResult exec(const char* sql, Operation operation);
    PostgresResult execParams(const QString& sql, const std::vector<const char*>& params, Operation operation);
    void check(const PostgresResult& result, Operation operation) const;
    [[noreturn]] void fail(const pg_result* result, Operation operation) const;
    // The statement time limit for the rest of the transaction.
    void setStatementTimeout(std::chrono::milliseconds timeout, Operation operation);
    void rollbackQuietly() noexcept;

private:
    void setUp();

    pg_conn* conn_ = nullptr;
    Timeouts timeouts_;
    QString shown_;
    bool readOnly_ = false;
};

// The first line of a server's or libpq's message, trimmed.
QString firstLine(QString text);
