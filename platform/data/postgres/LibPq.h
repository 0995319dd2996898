#pragma once

#include <libpq-fe.h>

// libpq, loaded the first time a server is reached rather than with the
// program: it brings some twenty libraries of its own (TLS, Kerberos, LDAP,
// SASL) whose loading costs every start, and a ledger file needs none of
// them. Only the server engine calls it, each function as libpq declares it:
// libpq().PQexec(conn, sql).
#define LEDGER_LIBPQ_FUNCTIONS(X) \
    X(PQbackendPID)               \
    X(PQcancel)                   \
    X(PQclear)                    \
    X(PQcmdStatus)                \
    X(PQcmdTuples)                \
    X(PQconnectdbParams)          \
    X(PQconninfoFree)             \
    X(PQconninfoParse)            \
    X(PQconsumeInput)             \
    X(PQdb)                       \
    X(PQerrorMessage)             \
    X(PQexec)                     \
    X(PQexecParams)               \
    X(PQfinish)                   \
    X(PQfreeCancel)               \
    X(PQfreemem)                  \
    X(PQgetCancel)                \
    X(PQgetCopyData)              \
    X(PQgetResult)                \
    X(PQgetisnull)                \
    X(PQgetlength)                \
    X(PQgetvalue)                 \
    X(PQhost)                     \
    X(PQisBusy)                   \
    X(PQnfields)                  \
    X(PQnotifies)                 \
    X(PQntuples)                  \
    X(PQport)                     \
    X(PQputCopyData)              \
    X(PQputCopyEnd)               \
    X(PQreset)                    \
    X(PQresultErrorField)         \
    X(PQresultStatus)             \
    X(PQsetNoticeProcessor)       \
    X(PQsocket)                   \
    X(PQstatus)                   \
    X(PQtransactionStatus)

struct LibPq {
#define LEDGER_LIBPQ_POINTER(name) decltype(&::name) name = nullptr;  // NOLINT(bugprone-macro-parentheses): a name
    LEDGER_LIBPQ_FUNCTIONS(LEDGER_LIBPQ_POINTER)
#undef LEDGER_LIBPQ_POINTER
};

// The library, loaded on the first call (from any thread); raises a
// DataError that names it when it cannot be loaded, and the next call tries
// again.
const LibPq& libpq();
