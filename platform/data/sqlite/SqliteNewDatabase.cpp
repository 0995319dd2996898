#include "platform/data/sqlite/SqliteNewDatabase.h"

#include "platform/data/DataError.h"
#include "platform/data/ShownPath.h"
#include "platform/data/sqlite/SqliteEngine.h"
#include "platform/data/sqlite/SqlitePathLength.h"

#include <sqlite3.h>

SqliteNewDatabase::SqliteNewDatabase(const QString& path, const QString& workSuffix, std::chrono::milliseconds busyTimeout)
    : work_(path, workSuffix)
{
    try {
        engine_ = SqliteEngine::open(work_.path(), busyTimeout);
    } catch (const DataError& e) {
        // Said of the new file: how long its own path may be.
        if (const QString why = sqliteWhyTooLongToMake(work_.target(), work_.path()); !why.isEmpty())
            throw DataError(why);
        throw DataError(aboutDatabase(e.message()));
    }
    // No commit in the work file waits for the disk: the file is of use
    // only once published, and publishing makes all of it durable (fsync)
    // before it gives the file its name; until then a file left by a crash
    // is removed as stale.
    sqlite3_exec(engine_->handle(), "PRAGMA synchronous = OFF", nullptr, nullptr, nullptr);
}

SqliteNewDatabase::~SqliteNewDatabase() = default;

Engine& SqliteNewDatabase::engine()
{
    return *engine_;
}

QString SqliteNewDatabase::name() const
{
    return shownPath(work_.target());
}

QString SqliteNewDatabase::removedStaleWork() const
{
    return work_.removedStale() ? shownPath(work_.path()) : QString();
}

QString SqliteNewDatabase::workFile() const
{
    return shownPath(work_.path());
}

QString SqliteNewDatabase::aboutDatabase(const QString& message) const
{
    QString named = message;
    return named.replace(workFile(), name());
}

void SqliteNewDatabase::publish()
{
    engine_.reset();
    work_.publish();
}
