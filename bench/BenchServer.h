#pragma once

#include <libpq-fe.h>
#include <QString>
#include <QtGlobal>

#include <cstdio>
#include <cstdlib>

// The server the benchmarks use when LEDGER_BENCH_PG names one (a libpq
// connection string); empty when they run on files only.
inline QString benchServer()
{
    return qEnvironmentVariable("LEDGER_BENCH_PG");
}

// A connection to it, quiet about notices; a benchmark cannot go on without.
inline PGconn* connectTo(const QString& info)
{
    PGconn* conn = PQconnectdb(info.toUtf8().constData());
    if (PQstatus(conn) != CONNECTION_OK) {
        std::fprintf(stderr, "cannot reach the benchmark server: %s", PQerrorMessage(conn));
        std::exit(1);
    }
    PQsetNoticeProcessor(
        conn, [](void*, const char*) {}, nullptr);
    return conn;
}
