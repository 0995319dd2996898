/*
 * Compares the counter with the value last seen, so several commits between two calls are reported
 * once, and the first call reports only those since construction.
 */
#include "platform/data/sqlite/SqliteChangeWatch.h"

#include "platform/data/sqlite/SqliteSession.h"
#include "platform/data/sqlite/SqliteStatement.h"

#include <sqlite3.h>

// version() already reads through session_, which must therefore be declared before seen_.
SqliteChangeWatch::SqliteChangeWatch(const SqliteSession& session) : session_(session), seen_(version()) {}

std::int64_t SqliteChangeWatch::version() const
{
    SqliteStatement pragma(session_, QStringLiteral("PRAGMA data_version"), Operation::Read);
    const int rc = sqlite3_step(pragma.get());
    if (rc != SQLITE_ROW)
        session_.fail(rc, Operation::Read);
    return sqlite3_column_int64(pragma.get(), 0);
}

bool SqliteChangeWatch::changedElsewhere()
{
    const std::int64_t now = version();
    if (now == seen_)
        return false;
    seen_ = now;
    return true;
}
