/*
 * Holds one transaction open on a server's engine from construction until publish() commits it and
 * closes the connection; engine() may be called only before that.
 */
#include "platform/data/postgres/PostgresNewDatabase.h"

#include "platform/data/postgres/PostgresEngine.h"

PostgresNewDatabase::PostgresNewDatabase(const QString& connectionString, PostgresSession::Timeouts timeouts)
    : engine_(PostgresEngine::open(connectionString, timeouts)), name_(engine_->name())
{
    transaction_.emplace(*engine_);
}

PostgresNewDatabase::~PostgresNewDatabase() = default;

Engine& PostgresNewDatabase::engine()
{
    return *engine_;
}

void PostgresNewDatabase::publish()
{
    transaction_->commit();
    transaction_.reset();
    engine_.reset();
}
