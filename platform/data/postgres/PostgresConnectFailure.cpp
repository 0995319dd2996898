/*
 * Turns a failed libpq connection into a Failure that carries both a shortened form of the
 * server's or library's own message and a plain, translated reason. The message is first stripped
 * down to its detail, and the reason is then chosen by looking for known phrases in that detail.
 */
#include "platform/data/postgres/PostgresConnectFailure.h"

#include "platform/data/postgres/LibPq.h"
#include "platform/data/postgres/PostgresSession.h"

#include <QCoreApplication>

namespace {

// The context of this file's texts in the translations.
struct Text {
    Q_DECLARE_TR_FUNCTIONS(PostgresConnectFailure)
};

}  // namespace

namespace {

// libpq's words for a failed connection, without its "connection to server
// ... failed:" and the server's "FATAL:" in front.
QString connectDetail(const PGconn* conn)
{
    // The text belongs to the connection; the QString is a copy, so the result outlives it.
    QString text = QString::fromUtf8(libpq().PQerrorMessage(conn));
    // With several addresses tried, the last attempt counts. Cutting must come before firstLine,
    // which would otherwise keep the first attempt. "... port 5432 failed: FATAL:  role "ann" does
    // not exist" ends as "role "ann" does not exist".
    const qsizetype failed = text.lastIndexOf(QLatin1String(" failed: "));
    if (failed >= 0)
        text = text.mid(failed + 9);
    text = firstLine(text);
    for (const char* prefix : {"FATAL:", "ERROR:"}) {
        if (text.startsWith(QLatin1String(prefix)))
            text = text.mid(qsizetype(qstrlen(prefix))).trimmed();
    }
    if (text.endsWith(u'.'))
        text.chop(1);
    return text;
}

// Why a connection failed, in plain words.
QString connectReason(const QString& detail)
{
    // The first match wins, whatever its case; the phrases are English, so other wording falls
    // through to the general reason.
    auto has = [&](const char* words) { return detail.contains(QLatin1String(words), Qt::CaseInsensitive); };
    if (has("password authentication failed") || has("no password supplied") || has("authentication failed"))
        return Text::tr("the server did not accept the user name and password");
    // Both parts are needed: a missing database also "does not exist".
    if (has("role \"") && has("does not exist"))
        return Text::tr("the server has no user of that name");
    if (has("database \"") && has("does not exist"))
        return Text::tr("the server has no database of that name");
    if (has("no pg_hba.conf entry"))
        return Text::tr("the server does not let this user in from this computer");
    // The second phrase is what a missing Unix socket gives.
    if (has("Connection refused") || has("No such file or directory"))
        return Text::tr("no server answers there; it may not be running");
    if (has("could not translate host name"))
        return Text::tr("there is no computer of that name");
    if (has("timeout expired"))
        return Text::tr("the server did not answer in time");
    if (has("definition of service") || has("service file"))
        return Text::tr("the service is not in the service file");
    if (has("too many clients") || has("remaining connection slots"))
        return Text::tr("the server takes no more users just now; try again in a moment");
    if (has("starting up") || has("shutting down") || has("in recovery mode"))
        return Text::tr("the server is starting or stopping; try again in a moment");
    return Text::tr("the server could not be reached");
}

}  // namespace

// Call this before PQfinish, while the connection still holds its message.
Failure connectFailure(const pg_conn* conn, const QString& shownName)
{
    const QString detail = connectDetail(conn);
    return Failure{FailureKind::CannotOpen, Operation::Open, shownName, detail, {}, connectReason(detail)};
}
