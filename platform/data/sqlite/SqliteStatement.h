#pragma once

#include "platform/data/Failure.h"
#include "platform/data/SqlStatement.h"
#include "platform/data/Value.h"

#include <QString>
#include <vector>

struct sqlite3_stmt;
class SqliteSession;

// A prepared statement that finalizes itself; raises as the session does when
// SQLite can't prepare it.
class SqliteStatement {
public:
    SqliteStatement(const SqliteSession& session, const QString& sql, Operation operation);
    ~SqliteStatement();
    SqliteStatement(const SqliteStatement&) = delete;
    SqliteStatement& operator=(const SqliteStatement&) = delete;
    sqlite3_stmt* get() const { return stmt_; }

private:
    sqlite3_stmt* stmt_ = nullptr;
};

// Binds `value` to parameter `index` (from 1) as a column of `shape` takes
// it; returns SQLite's result code.
int bindValue(sqlite3_stmt* stmt, int index, const ColumnSpec& shape, const Value& value);
// Binds each of `parameters`, in their order.
void bindAll(sqlite3_stmt* stmt, const std::vector<SqlParameter>& parameters);
// The text of a column of the statement's current row.
QString columnText(sqlite3_stmt* stmt, int column);
