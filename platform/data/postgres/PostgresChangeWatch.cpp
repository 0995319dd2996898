#include "platform/data/postgres/PostgresChangeWatch.h"

#include "platform/data/SqlIdentifier.h"
#include "platform/data/postgres/LibPq.h"
#include "platform/data/postgres/PostgresEngine.h"

#include <libpq-fe.h>

#include <charconv>

namespace {

std::int64_t integerOf(std::string_view text)
{
    std::int64_t n = 0;
    std::from_chars(text.data(), text.data() + text.size(), n);
    return n;
}

}  // namespace

PostgresChangeWatch::PostgresChangeWatch(PostgresEngine& engine, const TableInfo& table, const ChangeNotice& notice)
    : engine_(engine), channel_(notice.channel.toUtf8())
{
    PostgresSession& session = engine_.session();
    session.ensureConnected(false, Operation::Read);
    const QByteArray name = sqlIdentifier(table.name).toUtf8();
    const PostgresResult oid = session.execParams(QStringLiteral("SELECT $1::regclass::oid"), {name.constData()}, Operation::Read);
    const std::string_view text = oid.value(0, 0);
    table_ = QByteArray(text.data(), qsizetype(text.size()));
    if (!channel_.isEmpty()) {
        listen();
        // What was announced before the watch began is in what the reader
        // reads next, not a change since.
        announced();
        return;
    }
    start_ = last_ = counted();
    ownAtStart_ = engine_.rowsWritten();
}

void PostgresChangeWatch::listen()
{
    PostgresSession& session = engine_.session();
    session.exec(QByteArray("LISTEN " + sqlIdentifier(QString::fromUtf8(channel_)).toUtf8()).constData(), Operation::Read);
    listening_ = libpq().PQbackendPID(session.handle());
}

bool PostgresChangeWatch::changedElsewhere()
{
    return channel_.isEmpty() ? countedElsewhere() : announced();
}

bool PostgresChangeWatch::announced()
{
    PGconn* conn = engine_.session().handle();
    // A connection made again (the server had dropped it) listens no more.
    if (libpq().PQstatus(conn) == CONNECTION_OK && libpq().PQbackendPID(conn) != listening_) {
        engine_.session().ensureConnected(false, Operation::Read);
        listen();
    }
    // What has come on the socket; nothing there is no wait.
    libpq().PQconsumeInput(conn);
    bool changed = false;
    const int own = libpq().PQbackendPID(conn);
    while (PGnotify* n = libpq().PQnotifies(conn)) {
        if (n->be_pid != own && channel_ == n->relname && table_ == n->extra)
            changed = true;
        libpq().PQfreemem(n);
    }
    return changed;
}

std::int64_t PostgresChangeWatch::counted()
{
    PostgresSession& session = engine_.session();
    session.ensureConnected(false, Operation::Read);
    const PostgresResult result =
        session.execParams(QStringLiteral("SELECT pg_catalog.pg_stat_get_tuples_inserted($1) + pg_catalog.pg_stat_get_tuples_updated($1)"
                                          " + pg_catalog.pg_stat_get_tuples_deleted($1)"),
                           {table_.constData()}, Operation::Read);
    return integerOf(result.value(0, 0));
}

bool PostgresChangeWatch::countedElsewhere()
{
    const std::int64_t count = counted();
    if (count < last_) {
        // The statistics were reset: counting begins again.
        start_ = count;
        ownAtStart_ = engine_.rowsWritten();
        others_ = 0;
    }
    last_ = count;
    // The engine's own rows come into the count some time after they were
    // written: until then the others' seem fewer, never more.
    const std::int64_t others = count - start_ - (engine_.rowsWritten() - ownAtStart_);
    if (others <= others_)
        return false;
    others_ = others;
    return true;
}
