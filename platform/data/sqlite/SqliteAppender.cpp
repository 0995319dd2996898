#include "platform/data/sqlite/SqliteAppender.h"

#include "platform/data/sqlite/SqliteEngine.h"
#include "platform/data/sqlite/SqliteStatement.h"

#include <sqlite3.h>

SqliteAppender::SqliteAppender(SqliteEngine& engine, const TableInfo& table, const std::vector<ColumnSpec>& columns)
    : engine_(engine), columns_(columns), transaction_(engine)
{
    const std::vector<Value> none(columns.size());
    insert_ = std::make_unique<SqliteStatement>(engine_.session_, engine_.sql_.insert(table, columns, none).text, Operation::Load);
}

SqliteAppender::~SqliteAppender() = default;

void SqliteAppender::add(const std::vector<Value>& values)
{
    for (std::size_t i = 0; i < columns_.size(); ++i)
        bindValue(insert_->get(), int(i) + 1, columns_[i], values[i]);
    const int rc = sqlite3_step(insert_->get());
    sqlite3_reset(insert_->get());
    if (rc != SQLITE_DONE)
        engine_.session_.fail(rc, Operation::Load);
    ++added_;
}

std::int64_t SqliteAppender::finish()
{
    insert_.reset();
    transaction_.commit();
    return added_;
}
