// A read whose rows are sifted inside SQLite's own loop over the table: a
// function of ours in the statement's WHERE sees every row, and only those it
// keeps come out of the statement.
#include "platform/data/sqlite/SqliteEngine.h"
#include "platform/data/sqlite/SqliteRowReader.h"
#include "platform/data/sqlite/SqliteStatement.h"

#include <sqlite3.h>
#include <QByteArray>

#include <exception>

namespace {

// The function of ours that a sifted read's WHERE calls with every row, its
// columns and its key as arguments: it hands the row to the caller's sift,
// whose answer decides whether the row comes out. What the sift raises is
// kept here, SQLite told only that the statement failed.
struct RowSift {
    static constexpr const char* kName = "read_rows_sift";
    SqliteRowReader<ArgumentValues> reader;
    const std::function<bool(const RowReader&)>& sift;
    std::exception_ptr failure;

    static void call(sqlite3_context* context, int, sqlite3_value** values)
    {
        auto* self = static_cast<RowSift*>(sqlite3_user_data(context));
        try {
            self->reader.values().take(values);
            sqlite3_result_int(context, self->sift(self->reader) ? 1 : 0);
        } catch (...) {
            self->failure = std::current_exception();
            sqlite3_result_error(context, "the row was refused", -1);
        }
    }
};

// Whether SQLite would sort the rows of `sql` after reading them all, rather
// than read them in the key's order: then the sift would see them out of it.
bool sortsRows(const SqliteSession& session, const QString& sql)
{
    SqliteStatement plan(session, QStringLiteral("EXPLAIN QUERY PLAN ") + sql, Operation::Read);
    int rc = 0;
    while ((rc = sqlite3_step(plan.get())) == SQLITE_ROW) {
        const QByteArray detail(reinterpret_cast<const char*>(sqlite3_column_text(plan.get(), 3)));
        if (detail.contains("TEMP B-TREE"))
            return true;
    }
    if (rc != SQLITE_DONE)
        session.fail(rc, Operation::Read);
    return false;
}

}  // namespace

bool SqliteEngine::readSiftedRows(const TableInfo& table, const std::vector<ColumnSpec>& columns,
                                  const std::function<bool(const RowReader&)>& sift, const std::function<void(const RowReader&)>& eachRow)
{
    if (table.key.isEmpty())
        return false;
    // The columns, then the key: as readRows gives them.
    const int arguments = int(columns.size()) + 1;
    RowSift function{SqliteRowReader<ArgumentValues>(ArgumentValues()), sift, {}};
    // Only for this statement: never for a trigger's or a view's SQL.
    if (sqlite3_create_function_v2(db(), RowSift::kName, arguments, SQLITE_UTF8 | SQLITE_DIRECTONLY, &function, &RowSift::call, nullptr,
                                   nullptr, nullptr) != SQLITE_OK)
        session_.fail(sqlite3_errcode(db()), Operation::Read);
    struct Unregister {
        sqlite3* db;
        int arguments;
        ~Unregister()
        {
            sqlite3_create_function_v2(db, RowSift::kName, arguments, SQLITE_UTF8, nullptr, nullptr, nullptr, nullptr, nullptr);
        }
    } unregister{db(), arguments};
    const QString sql = sql_.selectSifted(table, columns, QLatin1String(RowSift::kName));
    if (sortsRows(session_, sql))
        return false;
    try {
        query(SqlStatement{sql, {}}, eachRow);
    } catch (...) {
        if (function.failure)
            std::rethrow_exception(function.failure);
        throw;
    }
    return true;
}
