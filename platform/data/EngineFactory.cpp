/*
 * Maps a database location to one of two engines: a file goes to SQLite, a server to PostgreSQL.
 * Opening and creating each switch on the location's kind and pass on the lock timeout, while the
 * two checks test one kind and let the other through untested.
 */
#include "platform/data/EngineFactory.h"

#include "platform/data/WorkFile.h"
#include "platform/data/postgres/PostgresEngine.h"
#include "platform/data/postgres/PostgresNewDatabase.h"
#include "platform/data/sqlite/SqliteEngine.h"
#include "platform/data/sqlite/SqliteNewDatabase.h"

namespace {

// Sets the lock wait alone; the other timeouts keep the defaults of PostgresSession::Timeouts.
PostgresSession::Timeouts timeoutsOf(const EngineSettings& settings)
{
    PostgresSession::Timeouts timeouts;
    timeouts.lock = settings.lockTimeout;
    return timeouts;
}

}  // namespace

std::unique_ptr<Engine> openEngine(const DatabaseLocation& where, const EngineSettings& settings)
{
    switch (where.kind()) {
        case DatabaseLocation::Kind::File:
            return SqliteEngine::open(where.file, settings.lockTimeout);
        case DatabaseLocation::Kind::Server:
            return PostgresEngine::open(where.server, timeoutsOf(settings));
    }
    // Reached only by a kind without a case above. A new kind needs its own case, since
    // holdsTable() uses the result without testing for null.
    return nullptr;
}

std::unique_ptr<NewDatabase> createDatabase(const DatabaseLocation& where, const QString& workSuffix, const EngineSettings& settings)
{
    switch (where.kind()) {
        case DatabaseLocation::Kind::File:
            return std::make_unique<SqliteNewDatabase>(where.file, workSuffix, settings.lockTimeout);
        case DatabaseLocation::Kind::Server:
            return std::make_unique<PostgresNewDatabase>(where.server, timeoutsOf(settings));
    }
    return nullptr;
}

void checkLocation(const DatabaseLocation& where)
{
    if (where.kind() == DatabaseLocation::Kind::Server)
        PostgresSession::checkConnectionString(where.server);
}

void checkNewLocation(const DatabaseLocation& where)
{
    if (where.kind() == DatabaseLocation::Kind::File)
        WorkFile::refuseExisting(where.file);
}

bool holdsTable(const DatabaseLocation& where, const QString& table)
{
    if (where.kind() == DatabaseLocation::Kind::File)
        return WorkFile::isTaken(where.file);
    // Opens with the default settings, and the engine lives only for this statement. A failure to
    // open leaves as an exception, not as false.
    return openEngine(where)->findTable(table).has_value();
}
