#include "platform/data/sqlite/SqliteNewDatabase.h"

#include "platform/data/DataError.h"
#include "platform/data/ShownPath.h"
#include "platform/data/sqlite/SqliteEngine.h"

SqliteNewDatabase::SqliteNewDatabase(const QString& path, const QString& workSuffix, std::chrono::milliseconds busyTimeout)
    : work_(path, workSuffix)
{
    try {
        engine_ = SqliteEngine::open(work_.path(), busyTimeout);
    } catch (const DataError& e) {
        throw DataError(aboutDatabase(e.message()));
    }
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
