#pragma once

#include "platform/data/Engine.h"

#include <memory>
#include <vector>

class SqliteEngine;
class SqliteStatement;

// Adds rows to a table through one prepared statement for every row, in the
// engine's transaction.
class SqliteAppender : public RowAppender {
public:
    SqliteAppender(SqliteEngine& engine, const TableInfo& table, const std::vector<ColumnSpec>& columns);
    ~SqliteAppender() override;

    void add(const std::vector<Value>& values) override;
    std::int64_t finish() override;

private:
    SqliteEngine& engine_;
    std::vector<ColumnSpec> columns_;
    Engine::Transaction transaction_;
    std::unique_ptr<SqliteStatement> insert_;
    std::int64_t added_ = 0;
};
