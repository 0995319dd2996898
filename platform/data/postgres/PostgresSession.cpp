/*
 * Runs one libpq connection: opens it under fixed settings, sends statements and turns each
 * failure into a raised Failure. The constructor refuses an unusable connection string, connects
 * and calls setUp() for the time limits. Callers run ensureConnected() before a statement; it may
 * replace the server session, and then setUp() runs again. exec() and execParams() pass their
 * result through check(), which hands failures to fail(), where the SQLSTATE and the connection's
 * state decide the kind.
 */
#include "platform/data/postgres/PostgresSession.h"

#include "platform/data/DataError.h"
#include "platform/data/postgres/LibPq.h"
#include "platform/data/postgres/PostgresConnectFailure.h"

#include <QCoreApplication>

#include <poll.h>
#include <algorithm>
#include <array>
#include <utility>

namespace {

// The context of this file's texts in the translations.
struct Text {
    Q_DECLARE_TR_FUNCTIONS(PostgresSession)
};

}  // namespace

PostgresResult::~PostgresResult()
{
    // PQclear accepts null, so a result that was moved from needs no test here.
    libpq().PQclear(result_);
}

std::string_view PostgresResult::value(int row, int column) const
{
    // The view points into the result's own memory. An SQL null comes out as an empty view, just
    // like an empty string.
    return {libpq().PQgetvalue(result_, row, column), std::size_t(libpq().PQgetlength(result_, row, column))};
}

QString firstLine(QString text)
{
    text = text.trimmed();
    const qsizetype newline = text.indexOf(u'\n');
    // Trimming first keeps a leading newline from making the first line empty; the second trim
    // drops what stood before the cut, such as a carriage return.
    if (newline >= 0)
        text.truncate(newline);
    return text.trimmed();
}

namespace {

// "ledger" at db.example:5432, from what the connection knows.
QString shownNameOf(const PGconn* conn)
{
    const char* db = libpq().PQdb(conn);
    const char* host = libpq().PQhost(conn);
    const char* port = libpq().PQport(conn);
    if (!db || !*db)
        return Text::tr("named by the connection string");
    QString name = QStringLiteral("\"%1\"").arg(QString::fromUtf8(db));
    if (!host || !*host)
        return name;
    QString where = QString::fromUtf8(host);
    if (port && *port)
        where += u':' + QString::fromUtf8(port);
    return Text::tr("%1 at %2").arg(name, where);
}

bool looksLikeConnectionString(const QString& text)
{
    // "ledger" has neither an equals sign nor an address prefix, so it counts as a database name;
    // "service=ledger" goes on to the parser.
    return text.contains(u'=') || text.startsWith(QLatin1String("postgresql://")) || text.startsWith(QLatin1String("postgres://"));
}

QByteArray milliseconds(std::chrono::milliseconds ms)
{
    // The server reads a bare number for these time settings as milliseconds, so no unit is added.
    return QByteArray::number(qlonglong(ms.count()));
}

}  // namespace

void PostgresSession::checkConnectionString(const QString& connectionString)
{
    // A bare word is a database name, as libpq takes it.
    if (!looksLikeConnectionString(connectionString))
        return;
    char* error = nullptr;
    PQconninfoOption* options = libpq().PQconninfoParse(connectionString.toUtf8().constData(), &error);
    libpq().PQfreemem(error);  // it may quote part of the string, so it is not shown
    if (!options)
        throw DataError(
            Text::tr("The server's connection string cannot be read. Write it as libpq does: "
                     "key=value pairs such as \"service=ledger\" or \"host=db.example dbname=ledger\", "
                     "or a postgresql:// address."));
    bool password = false;
    for (const PQconninfoOption* o = options; o->keyword; ++o) {
        // The parser fills in only what the string itself sets, so a password from PGPASSWORD
        // leaves val null here. An empty "password=" is not null and is refused as well.
        if (qstrcmp(o->keyword, "password") == 0 && o->val)
            password = true;
    }
    // The options are freed before the throw below, which would otherwise leak them.
    libpq().PQconninfoFree(options);
    if (password)
        throw DataError(
            Text::tr("The server's connection string holds a password, which this program never takes "
                     "there. Keep the password in your password file (~/.pgpass) or service file "
                     "(~/.pg_service.conf), or in PGPASSWORD, where the server's library finds it."));
}

PostgresSession::PostgresSession(const QString& connectionString, Timeouts timeouts) : timeouts_(timeouts)
{
    checkConnectionString(connectionString);
    // Must outlive the connect call, since the values array points into it.
    const QByteArray info = connectionString.toUtf8();
    // Settings before "dbname" are defaults the connection string may change;
    // those after it always apply.
    const char* keys[] = {"connect_timeout",  "keepalives_idle",           "keepalives_interval",
                          "keepalives_count", "tcp_user_timeout",          "dbname",
                          "client_encoding",  "fallback_application_name", nullptr};
    // Paired with the keys by position, both ending in a null. The first timeouts are in seconds,
    // tcp_user_timeout in milliseconds. A string with connect_timeout=3 overrides the 10, but one
    // with another client_encoding still gets UTF8, which the conversions from the server's text
    // rely on.
    const char* values[] = {"10", "60", "10", "3", "30000", info.constData(), "UTF8", "cash ledger", nullptr};
    conn_ = libpq().PQconnectdbParams(keys, values, /*expand_dbname=*/1);
    if (!conn_)
        throw DataError(Text::tr("Cannot open the database: out of memory."));
    // Taken before the status is looked at, because the failure message needs the name too.
    shown_ = shownNameOf(conn_);
    // The server's notices are for its administrator, not for the user.
    libpq().PQsetNoticeProcessor(
        conn_, [](void*, const char*) {}, nullptr);
    try {
        // libpq returns a connection object even when connecting failed; only its status tells.
        if (libpq().PQstatus(conn_) != CONNECTION_OK)
            raise(connectFailure(conn_, shown_));
        setUp();
    } catch (...) {
        // The destructor doesn't run when a constructor throws, so the connection is closed here.
        libpq().PQfinish(conn_);
        throw;
    }
}

PostgresSession::~PostgresSession()
{
    libpq().PQfinish(conn_);
}

// Needed after each new connection: the settings belong to the server session (the false in
// set_config) and a fresh one starts with the server's defaults.
void PostgresSession::setUp()
{
    const QByteArray lock = milliseconds(timeouts_.lock);
    const QByteArray statement = milliseconds(timeouts_.statement);
    // A transaction left open by a program that hangs must not hold its locks for ever.
    const QByteArray idle = milliseconds(std::max(timeouts_.statement * 2, std::chrono::milliseconds(60000)));
    // The idle limit is twice the statement limit, but at least a minute: 30000 and 10000 both
    // give 60000, 45000 gives 90000.
    const PostgresResult result =
        execParams(QStringLiteral("SELECT set_config('lock_timeout', $1, false), set_config('statement_timeout', $2, false),"
                                  " set_config('idle_in_transaction_session_timeout', $3, false),"
                                  " current_setting('transaction_read_only')"),
                   {lock.constData(), statement.constData(), idle.constData()}, Operation::Open);
    // Asked again on each reconnect, so the answer follows the server now connected to.
    readOnly_ = result.value(0, 3) == "on";
}

void PostgresSession::ensureConnected(bool inTransaction, Operation operation)
{
    // A server that closed the connection while it was idle (restarted, or an
    // administrator ended the session) has said so on the socket: read that
    // first, so that the next statement goes to a fresh connection instead of
    // failing.
    if (!inTransaction && libpq().PQstatus(conn_) == CONNECTION_OK && libpq().PQtransactionStatus(conn_) == PQTRANS_IDLE) {
        // Its last words come first, then the end of the stream: read while
        // there is something to read.
        pollfd waiting{libpq().PQsocket(conn_), POLLIN, 0};
        // A zero timeout makes poll return at once, so a healthy idle connection costs no wait.
        while (libpq().PQstatus(conn_) == CONNECTION_OK && poll(&waiting, 1, 0) > 0) {
            if (!libpq().PQconsumeInput(conn_))
                break;
            libpq().PQisBusy(conn_);  // handles what came, as a notice
        }
    }
    if (libpq().PQstatus(conn_) == CONNECTION_OK) {
        // The connection is alive but the caller has no transaction, so one still open is a
        // leftover.
        if (!inTransaction)
            rollbackQuietly();
        return;
    }
    // A new connection would silently lose the transaction's earlier work. With no result, fail()
    // takes its text from the connection and reports it as lost.
    if (inTransaction)
        fail(nullptr, operation);
    // Reconnects with the original parameters inside the same object, so pointers from handle()
    // stay valid.
    libpq().PQreset(conn_);
    if (libpq().PQstatus(conn_) != CONNECTION_OK)
        raise(connectFailure(conn_, shown_));
    setUp();
}

PostgresResult PostgresSession::exec(const char* sql, Operation operation)
{
    // Owned before the check, so that it is cleared when check() raises.
    PostgresResult result(libpq().PQexec(conn_, sql));
    check(result, operation);
    return result;
}

PostgresResult PostgresSession::execParams(const QString& sql, const std::vector<const char*>& params, Operation operation)
{
    const QByteArray text = sql.toUtf8();
    // Null types let the server infer them, null lengths suit zero-terminated text, and the final
    // 0 asks for text results. A null pointer among the parameters is sent as SQL NULL.
    PostgresResult result(libpq().PQexecParams(conn_, text.constData(), int(params.size()), nullptr, params.data(), nullptr, nullptr, 0));
    check(result, operation);
    return result;
}

void PostgresSession::check(const PostgresResult& result, Operation operation) const
{
    const ExecStatusType status = libpq().PQresultStatus(result.get());
    // The COPY states count as success because they only open the transfer. libpq gives a null
    // result when it is out of memory or could not send.
    if (!result.get() || (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK && status != PGRES_COPY_IN && status != PGRES_COPY_OUT))
        fail(result.get(), operation);
}

void PostgresSession::setStatementTimeout(std::chrono::milliseconds timeout, Operation operation)
{
    const QByteArray value = milliseconds(timeout);
    // The true limits the setting to the current transaction; outside one it would end with this
    // very statement.
    execParams(QStringLiteral("SELECT set_config('statement_timeout', $1, true)"), {value.constData()}, operation);
}

void PostgresSession::rollbackQuietly() noexcept
{
    // Covers a failed transaction as well as an open one. The outcome is not checked, as this must
    // not throw.
    if (libpq().PQstatus(conn_) == CONNECTION_OK && libpq().PQtransactionStatus(conn_) != PQTRANS_IDLE)
        libpq().PQclear(libpq().PQexec(conn_, "ROLLBACK"));
}

namespace {

// The kind of failure a SQLSTATE says, by the state or the class it starts
// with; the first that fits counts.
constexpr std::array<std::pair<const char*, FailureKind>, 16> kStates{{{"08", FailureKind::ConnectionLost},
                                                                       {"57P", FailureKind::ConnectionLost},
                                                                       {"55P03", FailureKind::Locked},
                                                                       {"40P01", FailureKind::Locked},
                                                                       {"40001", FailureKind::Locked},
                                                                       {"57014", FailureKind::TimedOut},
                                                                       {"25006", FailureKind::ReadOnly},
                                                                       {"42501", FailureKind::NoPermission},
                                                                       {"42P01", FailureKind::NoSuchTable},
                                                                       {"42P07", FailureKind::TableExists},
                                                                       {"53100", FailureKind::DiskFull},
                                                                       {"53", FailureKind::OutOfResources},
                                                                       {"XX0", FailureKind::Damaged},
                                                                       {"22", FailureKind::Refused},
                                                                       {"23", FailureKind::Refused},
                                                                       {"P0", FailureKind::Refused}}};

}  // namespace

void PostgresSession::fail(const pg_result* result, Operation operation) const
{
    // Missing when libpq, not the server, reported the error; the empty state then matches no
    // entry in the table.
    const char* stateText = result ? libpq().PQresultErrorField(result, PG_DIAG_SQLSTATE) : nullptr;
    const QString state = QString::fromLatin1(stateText ? stateText : "");
    const char* primary = result ? libpq().PQresultErrorField(result, PG_DIAG_MESSAGE_PRIMARY) : nullptr;
    // The primary message is preferred because the connection's text also carries the severity and
    // further lines.
    QString detail = firstLine(QString::fromUtf8(primary ? primary : libpq().PQerrorMessage(conn_)));
    if (detail.endsWith(u'.'))
        detail.chop(1);
    FailureKind kind = FailureKind::Other;
    // Looked at before the SQLSTATE, so a dropped connection is reported as lost whatever the last
    // error said.
    if (libpq().PQstatus(conn_) != CONNECTION_OK) {
        kind = FailureKind::ConnectionLost;
    } else {
        for (const auto& [start, stateKind] : kStates) {
            // Order matters: 53100 meets its own entry before "53" and gives DiskFull, while 53300
            // falls through to OutOfResources. A state that fits nothing stays Other.
            if (state.startsWith(QLatin1String(start))) {
                kind = stateKind;
                break;
            }
        }
    }
    raise(Failure{kind, operation, shown_, detail, {}, {}});
}
