/*
 * Loads rows through one prepared insert held beside one transaction: each add() binds and steps
 * that insert again, and the rows are committed only in finish(), which returns their count.
 */
#include "platform/data/sqlite/SqliteAppender.h"

#include "platform/data/sqlite/SqliteEngine.h"
#include "platform/data/sqlite/SqliteStatement.h"

#include <sqlite3.h>

class SqliteAppender : public RowAppender {
public:
    SqliteAppender(SqliteEngine& engine, const TableInfo& table, const std::vector<ColumnSpec>& columns)
        : engine_(engine), columns_(columns), transaction_(engine)
    {
        // Only the statement's text is taken from these empty values; add() binds the real ones.
        const std::vector<Value> none(columns.size());
        insert_ = std::make_unique<SqliteStatement>(engine_.session_, engine_.sql_.insert(table, columns, none).text, Operation::Load);
    }

    void add(const std::vector<Value>& values) override
    {
        for (std::size_t i = 0; i < columns_.size(); ++i)
            bindValue(insert_->get(), int(i) + 1, columns_[i], values[i]);
        const int rc = sqlite3_step(insert_->get());
        // Readies the statement for the next row; rc still holds the step's result.
        sqlite3_reset(insert_->get());
        if (rc != SQLITE_DONE)
            engine_.session_.fail(rc, Operation::Load);
        ++added_;
    }

    std::int64_t finish() override
    {
        insert_.reset();
        transaction_.commit();
        return added_;
    }

private:
    SqliteEngine& engine_;
    std::vector<ColumnSpec> columns_;
    Engine::Transaction transaction_;
    // Declared after the transaction, so without finish() the statement is still destroyed first.
    std::unique_ptr<SqliteStatement> insert_;
    std::int64_t added_ = 0;
};

std::unique_ptr<RowAppender> appendSqliteRows(SqliteEngine& engine, const TableInfo& table, const std::vector<ColumnSpec>& columns)
{
    return std::make_unique<SqliteAppender>(engine, table, columns);
}
