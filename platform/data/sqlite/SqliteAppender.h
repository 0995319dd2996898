#pragma once

#include "platform/data/Engine.h"

#include <memory>
#include <vector>

class SqliteEngine;

// Adds rows to `table` (see RowAppender) through one prepared statement for
// every row, in the engine's transaction.
std::unique_ptr<RowAppender> appendSqliteRows(SqliteEngine& engine, const TableInfo& table, const std::vector<ColumnSpec>& columns);
