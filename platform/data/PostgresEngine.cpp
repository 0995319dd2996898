#include "platform/data/PostgresEngine.h"

#include "platform/data/DataError.h"
#include "platform/data/Decimal.h"
#include "platform/data/PostgresTypes.h"

#include <QStringList>
#include <libpq-fe.h>

#include <charconv>
#include <cstring>
#include <poll.h>
#include <utility>

// A result that clears itself.
class PostgresEngine::Result {
public:
    explicit Result(PGresult* result = nullptr) : result_(result) {}
    ~Result() { PQclear(result_); }
    Result(Result&& other) noexcept : result_(std::exchange(other.result_, nullptr)) {}
    Result& operator=(Result&& other) noexcept
    {
        std::swap(result_, other.result_);
        return *this;
    }
    PGresult* get() const { return result_; }

private:
    PGresult* result_;
};

namespace {

const QString kOpen = QStringLiteral("open");
const QString kRead = QStringLiteral("read");

bool isWriting(const QString& doing)
{
    return doing != kOpen && doing != kRead;
}

std::string_view valueOf(const PGresult* result, int row, int column)
{
    return {PQgetvalue(result, row, column), std::size_t(PQgetlength(result, row, column))};
}

std::int64_t integerOf(std::string_view text)
{
    std::int64_t n = 0;
    std::from_chars(text.data(), text.data() + text.size(), n);
    return n;
}

// One row of COPY's text format: values separated by tabs, "\N" for null,
// and backslash escapes for a backslash and the control characters.
class CopyRowReader : public RowReader {
public:
    explicit CopyRowReader(int columns) : values_(std::size_t(columns)), nulls_(std::size_t(columns)), unescaped_(std::size_t(columns)) {}

    // Takes one line as PQgetCopyData gives it; false when it does not hold
    // as many values as there are columns. The line must outlive the row.
    bool parse(const char* line, int length)
    {
        const char* p = line;
        const char* end = line + length;
        if (end > p && end[-1] == '\n')
            --end;
        for (std::size_t c = 0; c < values_.size(); ++c) {
            if (p > end)
                return false;
            const char* stop = static_cast<const char*>(std::memchr(p, '\t', std::size_t(end - p)));
            if (!stop)
                stop = end;
            const std::string_view value(p, std::size_t(stop - p));
            nulls_[c] = value == "\\N";
            values_[c] = value.find('\\') == std::string_view::npos ? value : unescape(c, value);
            p = stop + 1;
        }
        return p == end + 1;
    }

    bool isNull(int column) const override { return nulls_[std::size_t(column)]; }
    std::int64_t integer(int column) const override { return integerOf(text(column)); }
    std::optional<std::int64_t> decimal(int column, int scale) const override
    {
        // Text as the server writes numerics: exact, never through a double.
        const auto r = decimal::parse(text(column), 18, scale);
        if (r.error != decimal::ParseError::None)
            return std::nullopt;
        return r.scaled;
    }
    std::string_view text(int column) const override { return values_[std::size_t(column)]; }

private:
    std::string_view unescape(std::size_t column, std::string_view value)
    {
        std::string& out = unescaped_[column];
        out.clear();
        for (std::size_t i = 0; i < value.size(); ++i) {
            char c = value[i];
            if (c == '\\' && i + 1 < value.size()) {
                switch (c = value[++i]) {
                case 'b': c = '\b'; break;
                case 'f': c = '\f'; break;
                case 'n': c = '\n'; break;
                case 'r': c = '\r'; break;
                case 't': c = '\t'; break;
                case 'v': c = '\v'; break;
                default: break;  // "\\" and any other character stand for themselves
                }
            }
            out += c;
        }
        return out;
    }

    std::vector<std::string_view> values_;
    std::vector<bool> nulls_;
    std::vector<std::string> unescaped_;
};

// The text a value is sent as; the server converts it to the column's type.
// Texts go as UTF-8 (the connection's client encoding), decimals with all
// their places ("12.50"), so that nothing passes through binary floating point.
class Parameters {
public:
    void add(const ColumnSpec& col, const Value& value)
    {
        if (value.null) {
            add(QByteArray(), true);
            return;
        }
        switch (col.type) {
        case ValueType::Integer:
            add(QByteArray::number(qlonglong(value.number)));
            return;
        case ValueType::Decimal:
            add(QByteArray::fromStdString(decimal::formatFixed(value.number, col.scale)));
            return;
        case ValueType::Text: {
            QByteArray utf8 = value.text.toUtf8();
            if (utf8.contains('\0'))
                throw DataError(QStringLiteral("The database refused the row: \"%1\" holds the character U+0000, "
                                               "which a PostgreSQL text cannot hold. The change was not stored.")
                                    .arg(col.name));
            add(std::move(utf8));
            return;
        }
        }
    }
    void add(QByteArray text, bool null = false)
    {
        texts_.push_back(std::move(text));
        nulls_.push_back(null);
    }
    int count() const { return int(texts_.size()); }
    QString mark() const { return QStringLiteral("$%1").arg(count()); }
    // Pointers into the texts; valid while this object lives unchanged.
    std::vector<const char*> pointers() const
    {
        std::vector<const char*> p;
        for (std::size_t i = 0; i < texts_.size(); ++i)
            p.push_back(nulls_[i] ? nullptr : texts_[i].constData());
        return p;
    }

private:
    std::vector<QByteArray> texts_;
    std::vector<bool> nulls_;
};

const ColumnInfo* findColumn(const TableInfo& table, const QString& name)
{
    for (const ColumnInfo& c : table.columns) {
        if (c.name == name)
            return &c;
    }
    return nullptr;
}

// The decimal places a "numeric(p,s)" column declares; -1 for any other type.
int declaredScale(const ColumnInfo* column)
{
    const QString prefix = QStringLiteral("numeric(");
    if (!column || !column->declaredType.startsWith(prefix) || !column->declaredType.endsWith(u')'))
        return -1;
    const QStringList sizes = column->declaredType.mid(prefix.size()).chopped(1).split(u',');
    bool ok = sizes.size() == 2;
    const int scale = ok ? sizes[1].toInt(&ok) : -1;
    return ok ? scale : -1;
}

// A column as the snapshot reads it. Decimals come as exact numeric text,
// rounded to the field's places where the column holds more (or is a float or
// money), as the file engine rounds what it reads.
QString selected(const TableInfo& table, const ColumnSpec& col)
{
    const QString name = sqlIdentifier(col.name);
    if (col.type != ValueType::Decimal)
        return name;
    const int scale = declaredScale(findColumn(table, col.name));
    if (scale >= 0 && scale <= col.scale)
        return name;
    return QStringLiteral("round(%1::numeric, %2)").arg(name).arg(col.scale);
}

// "column holds the value as read", compared as the snapshot read it:
// decimals in scaled units, so that 12.5 held as a float matches 1250.
QString sameAs(const ColumnSpec& col, Parameters& params, const Value& before)
{
    const QString name = sqlIdentifier(col.name);
    if (col.type == ValueType::Decimal) {
        params.add(before.null ? QByteArray() : QByteArray::number(qlonglong(before.number)), before.null);
        return QStringLiteral("round(%1::numeric * %2) IS NOT DISTINCT FROM %3")
            .arg(name)
            .arg(decimal::pow10(col.scale))
            .arg(params.mark());
    }
    params.add(col, before);
    return QStringLiteral("%1 IS NOT DISTINCT FROM %2").arg(name, params.mark());
}

QString firstLine(QString text)
{
    text = text.trimmed();
    const qsizetype newline = text.indexOf(u'\n');
    if (newline >= 0)
        text.truncate(newline);
    return text.trimmed();
}

// libpq's words for a failed connection, without its "connection to server
// ... failed:" and the server's "FATAL:" in front.
QString connectDetail(const PGconn* conn)
{
    QString text = QString::fromUtf8(PQerrorMessage(conn));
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
    auto has = [&](const char* words) { return detail.contains(QLatin1String(words), Qt::CaseInsensitive); };
    if (has("password authentication failed") || has("no password supplied") || has("authentication failed"))
        return QStringLiteral("the server did not accept the user name and password");
    if (has("role \"") && has("does not exist"))
        return QStringLiteral("the server has no user of that name");
    if (has("database \"") && has("does not exist"))
        return QStringLiteral("the server has no database of that name");
    if (has("no pg_hba.conf entry"))
        return QStringLiteral("the server does not let this user in from this computer");
    if (has("Connection refused") || has("No such file or directory"))
        return QStringLiteral("no server answers there; it may not be running");
    if (has("could not translate host name"))
        return QStringLiteral("there is no computer of that name");
    if (has("timeout expired"))
        return QStringLiteral("the server did not answer in time");
    if (has("definition of service") || has("service file"))
        return QStringLiteral("the service is not in the service file");
    if (has("too many clients") || has("remaining connection slots"))
        return QStringLiteral("the server takes no more users just now; try again in a moment");
    if (has("starting up") || has("shutting down") || has("in recovery mode"))
        return QStringLiteral("the server is starting or stopping; try again in a moment");
    return QStringLiteral("the server could not be reached");
}

// "ledger" at db.example:5432, from what the connection knows.
QString shownNameOf(const PGconn* conn)
{
    const char* db = PQdb(conn);
    const char* host = PQhost(conn);
    const char* port = PQport(conn);
    if (!db || !*db)
        return QStringLiteral("named by the connection string");
    const QString name = QStringLiteral("\"%1\"").arg(QString::fromUtf8(db));
    if (!host || !*host)
        return name;
    QString where = QString::fromUtf8(host);
    if (port && *port)
        where += u':' + QString::fromUtf8(port);
    return QStringLiteral("%1 at %2").arg(name, where);
}

DataError connectFailure(const PGconn* conn, const QString& shown)
{
    const QString detail = connectDetail(conn);
    return DataError(QStringLiteral("Cannot open the database %1: %2 (%3).").arg(shown, connectReason(detail), detail));
}

bool looksLikeConnectionString(const QString& text)
{
    return text.contains(u'=') || text.startsWith(QLatin1String("postgresql://")) ||
           text.startsWith(QLatin1String("postgres://"));
}

}  // namespace

void PostgresEngine::checkConnectionString(const QString& connectionString)
{
    // A bare word is a database name, as libpq takes it.
    if (!looksLikeConnectionString(connectionString))
        return;
    char* error = nullptr;
    PQconninfoOption* options = PQconninfoParse(connectionString.toUtf8().constData(), &error);
    PQfreemem(error);  // it may quote part of the string, so it is not shown
    if (!options)
        throw DataError(QStringLiteral("The server's connection string cannot be read. Write it as libpq does: "
                                       "key=value pairs such as \"service=ledger\" or \"host=db.example dbname=ledger\", "
                                       "or a postgresql:// address."));
    bool password = false;
    for (const PQconninfoOption* o = options; o->keyword; ++o) {
        if (qstrcmp(o->keyword, "password") == 0 && o->val)
            password = true;
    }
    PQconninfoFree(options);
    if (password)
        throw DataError(QStringLiteral("The server's connection string holds a password, which this program never takes "
                                       "there. Keep the password in your password file (~/.pgpass) or service file "
                                       "(~/.pg_service.conf), or in PGPASSWORD, where the server's library finds it."));
}

std::unique_ptr<PostgresEngine> PostgresEngine::open(const QString& connectionString, Timeouts timeouts)
{
    checkConnectionString(connectionString);
    const QByteArray info = connectionString.toUtf8();
    // Settings before "dbname" are defaults the connection string may change;
    // those after it always apply.
    const char* keys[] = {"connect_timeout", "keepalives_idle", "keepalives_interval", "keepalives_count",
                          "tcp_user_timeout", "dbname", "client_encoding", "fallback_application_name", nullptr};
    const char* values[] = {"10", "60", "10", "3", "30000", info.constData(), "UTF8", "cash ledger", nullptr};
    PGconn* conn = PQconnectdbParams(keys, values, /*expand_dbname=*/1);
    if (!conn)
        throw DataError(QStringLiteral("Cannot open the database: out of memory."));
    std::unique_ptr<PostgresEngine> engine(new PostgresEngine(conn, timeouts));
    if (PQstatus(conn) != CONNECTION_OK)
        throw connectFailure(conn, engine->shown_);
    engine->setUpSession();
    return engine;
}

QString PostgresEngine::create(const QString& connectionString, const char* schemaSql)
{
    auto engine = open(connectionString);
    // Statements sent together without BEGIN run as one transaction.
    Result result(PQexec(engine->conn_, schemaSql));
    if (PQresultStatus(result.get()) == PGRES_COMMAND_OK)
        return engine->shown_;
    const char* state = PQresultErrorField(result.get(), PG_DIAG_SQLSTATE);
    if (state && qstrcmp(state, "42P07") == 0) {  // duplicate_table
        throw DataError(QStringLiteral("The database %1 has that table already (%2); it was left as it is.")
                            .arg(engine->shown_, firstLine(QString::fromUtf8(PQresultErrorField(result.get(), PG_DIAG_MESSAGE_PRIMARY)))));
    }
    engine->fail(result.get(), QStringLiteral("create"));
}

PostgresEngine::PostgresEngine(pg_conn* conn, Timeouts timeouts)
    : conn_(conn), timeouts_(timeouts), shown_(shownNameOf(conn))
{
    // The server's notices are for its administrator, not for the user.
    PQsetNoticeProcessor(conn_, [](void*, const char*) {}, nullptr);
}

PostgresEngine::~PostgresEngine()
{
    PQfinish(conn_);
}

void PostgresEngine::setUpSession()
{
    const QByteArray lock = QByteArray::number(qlonglong(timeouts_.lock.count()));
    const QByteArray statement = QByteArray::number(qlonglong(timeouts_.statement.count()));
    // A transaction left open by a program that hangs must not hold its locks for ever.
    const QByteArray idle = QByteArray::number(qlonglong(std::max<qint64>(timeouts_.statement.count() * 2, 60000)));
    const char* values[] = {lock.constData(), statement.constData(), idle.constData()};
    Result result(PQexecParams(conn_,
                               "SELECT set_config('lock_timeout', $1, false), set_config('statement_timeout', $2, false),"
                               " set_config('idle_in_transaction_session_timeout', $3, false),"
                               " current_setting('transaction_read_only')",
                               3, nullptr, values, nullptr, nullptr, 0));
    checkResult(result, kOpen);
    readOnly_ = valueOf(result.get(), 0, 3) == "on";
}

void PostgresEngine::ensureConnected()
{
    // A server that closed the connection while it was idle (restarted, or an
    // administrator ended the session) has said so on the socket: read that
    // first, so that the next statement goes to a fresh connection instead of
    // failing.
    if (PQstatus(conn_) == CONNECTION_OK && PQtransactionStatus(conn_) == PQTRANS_IDLE) {
        // Its last words come first, then the end of the stream: read while
        // there is something to read.
        pollfd waiting{PQsocket(conn_), POLLIN, 0};
        while (PQstatus(conn_) == CONNECTION_OK && poll(&waiting, 1, 0) > 0) {
            if (!PQconsumeInput(conn_))
                break;
            PQisBusy(conn_);  // handles what came, as a notice
        }
    }
    if (PQstatus(conn_) == CONNECTION_OK) {
        // Every statement here runs outside a transaction; one left open by a
        // failure half-way is ended first.
        rollbackQuietly();
        return;
    }
    PQreset(conn_);
    if (PQstatus(conn_) != CONNECTION_OK)
        throw connectFailure(conn_, shown_);
    setUpSession();
}

PostgresEngine::Result PostgresEngine::exec(const char* sql, const QString& doing)
{
    Result result(PQexec(conn_, sql));
    checkResult(result, doing);
    return result;
}

PostgresEngine::Result PostgresEngine::execParams(const QString& sql, const std::vector<const char*>& params,
                                                  const QString& doing)
{
    const QByteArray text = sql.toUtf8();
    Result result(PQexecParams(conn_, text.constData(), int(params.size()), nullptr, params.data(), nullptr, nullptr, 0));
    checkResult(result, doing);
    return result;
}

void PostgresEngine::checkResult(const Result& result, const QString& doing) const
{
    const ExecStatusType status = PQresultStatus(result.get());
    if (!result.get() || (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK && status != PGRES_COPY_IN &&
                          status != PGRES_COPY_OUT))
        fail(result.get(), doing);
}

void PostgresEngine::rollbackQuietly()
{
    if (PQstatus(conn_) == CONNECTION_OK && PQtransactionStatus(conn_) != PQTRANS_IDLE)
        PQclear(PQexec(conn_, "ROLLBACK"));
}

void PostgresEngine::fail(const pg_result* result, const QString& doing) const
{
    const bool writing = isWriting(doing);
    const QString notDone = writing ? QStringLiteral(" The change was not stored.") : QString();
    const char* stateText = result ? PQresultErrorField(result, PG_DIAG_SQLSTATE) : nullptr;
    const QString state = QString::fromLatin1(stateText ? stateText : "");
    const char* primary = result ? PQresultErrorField(result, PG_DIAG_MESSAGE_PRIMARY) : nullptr;
    QString detail = firstLine(QString::fromUtf8(primary ? primary : PQerrorMessage(conn_)));
    if (detail.endsWith(u'.'))
        detail.chop(1);

    if (PQstatus(conn_) != CONNECTION_OK || state.startsWith(QLatin1String("08")) || state.startsWith(QLatin1String("57P"))) {
        // The statement may have reached the server before the connection broke.
        throw DataError(QStringLiteral("The connection to the database %1 was lost (%2).%3")
                            .arg(shown_, detail,
                                 writing ? QStringLiteral(" The change may or may not have been stored; open the ledger "
                                                          "again to see the rows as they are now.")
                                         : QString()));
    }
    if (state == QLatin1String("55P03") || state == QLatin1String("40P01") || state == QLatin1String("40001"))
        throw DataError(QStringLiteral("The database %1 is locked by another program.%2 Try again in a moment.").arg(shown_, notDone));
    if (state == QLatin1String("57014"))
        throw DataError(QStringLiteral("The database %1 took too long to answer (%2).%3 Try again in a moment.")
                            .arg(shown_, detail, notDone));
    if (state == QLatin1String("25006"))
        throw DataError(QStringLiteral("The database %1 is read-only.%2").arg(shown_, notDone));
    if (state == QLatin1String("42501")) {
        if (writing)
            throw DataError(QStringLiteral("You do not have permission to change the database %1 (%2).%3").arg(shown_, detail, notDone));
        throw DataError(QStringLiteral("Cannot open the database %1: you do not have permission to read it (%2).").arg(shown_, detail));
    }
    if (state == QLatin1String("42P01"))
        throw DataError(QStringLiteral("The database %1 has no such table (%2).%3").arg(shown_, detail, notDone));
    if (state.startsWith(QLatin1String("53")))
        throw DataError(state == QLatin1String("53100")
                            ? QStringLiteral("The disk holding the database %1 is full.%2").arg(shown_, notDone)
                            : QStringLiteral("The server of the database %1 is out of resources (%2).%3").arg(shown_, detail, notDone));
    if (state.startsWith(QLatin1String("XX0")))
        throw DataError(QStringLiteral("The database %1 is damaged (%2).%3").arg(shown_, detail, notDone));
    if (state.startsWith(QLatin1String("22")) || state.startsWith(QLatin1String("23")) || state.startsWith(QLatin1String("P0")))
        throw DataError(QStringLiteral("The database refused the row: %1.%2").arg(detail, notDone));
    throw DataError(QStringLiteral("Database error in %1: %2.%3").arg(shown_, detail, notDone));
}

TableInfo PostgresEngine::describeTable(const QString& table)
{
    ensureConnected();
    // The visible table of that name, matched without letter case as the file
    // engine matches it (an exact match first), with its columns: the type's
    // catalog name (a domain's base type), whether the server numbers the
    // column, and whether it alone is the primary key.
    static const char* const sql =
        "WITH t AS ("
        " SELECT c.oid, c.relname FROM pg_catalog.pg_class c"
        " WHERE c.relkind IN ('r', 'p', 'v', 'm', 'f') AND pg_catalog.pg_table_is_visible(c.oid)"
        " AND lower(c.relname) = lower($1)"
        " ORDER BY c.relname = $1 DESC, c.relname LIMIT 1)"
        " SELECT t.relname, a.attname, pg_catalog.format_type(a.atttypid, a.atttypmod),"
        " CASE WHEN ty.typtype = 'd' THEN bt.typname ELSE ty.typname END,"
        " a.attidentity <> '' OR pg_catalog.pg_get_serial_sequence(t.oid::regclass::text, a.attname) IS NOT NULL,"
        " EXISTS (SELECT 1 FROM pg_catalog.pg_index i WHERE i.indrelid = t.oid AND i.indisprimary"
        "  AND i.indnkeyatts = 1 AND i.indkey[0] = a.attnum)"
        " FROM t LEFT JOIN pg_catalog.pg_attribute a ON a.attrelid = t.oid AND a.attnum > 0 AND NOT a.attisdropped"
        " LEFT JOIN pg_catalog.pg_type ty ON ty.oid = a.atttypid"
        " LEFT JOIN pg_catalog.pg_type bt ON bt.oid = ty.typbasetype"
        " ORDER BY a.attnum";
    const QByteArray name = table.toUtf8();
    const char* params[] = {name.constData()};
    Result result(PQexecParams(conn_, sql, 1, nullptr, params, nullptr, nullptr, 0));
    checkResult(result, kRead);
    const PGresult* r = result.get();
    if (PQntuples(r) == 0)
        throw DataError(QStringLiteral("The database %1 has no table \"%2\".").arg(shown_, table));
    TableInfo info;
    info.name = QString::fromUtf8(PQgetvalue(r, 0, 0));
    for (int row = 0; row < PQntuples(r); ++row) {
        if (PQgetisnull(r, row, 1))
            continue;  // a table without columns
        ColumnInfo c;
        c.name = QString::fromUtf8(PQgetvalue(r, row, 1));
        c.declaredType = QString::fromUtf8(PQgetvalue(r, row, 2));
        const QString typeName = QString::fromUtf8(PQgetvalue(r, row, 3));
        c.kind = postgresColumnKind(typeName, valueOf(r, row, 4) == "t");
        const bool integer = typeName == QLatin1String("int2") || typeName == QLatin1String("int4") ||
                             typeName == QLatin1String("int8");
        if (valueOf(r, row, 5) == "t" && integer) {
            info.key = c.name;
            info.keyIsColumn = true;
        }
        info.columns.push_back(c);
    }
    // A table without a primary key of one whole-number column can be read
    // but not changed: nothing else names one row for good (a row's place,
    // ctid, moves with every update).
    return info;
}

void PostgresEngine::readRows(const TableInfo& table, const std::vector<ColumnSpec>& columns,
                              const std::function<void(const RowReader&)>& eachRow)
{
    ensureConnected();
    QStringList names;
    for (const ColumnSpec& c : columns)
        names << selected(table, c);
    names << (table.keyIsColumn ? sqlIdentifier(table.key) : QStringLiteral("0"));
    const QString order = table.keyIsColumn ? QStringLiteral(" ORDER BY ") + sqlIdentifier(table.key) : QString();
    // The rows come as COPY's text, streamed: the server sends them as fast
    // as it makes them, one snapshot, and the client holds one row at a time
    // (a query's result would cost libpq twice the time, and all the rows'
    // memory at once). Reading a large ledger over a slow line may take longer
    // than a store may; it gets a time limit of its own.
    const QByteArray copy = QStringLiteral("COPY (SELECT %1 FROM %2%3) TO STDOUT")
                                .arg(names.join(u','), sqlIdentifier(table.name), order)
                                .toUtf8();
    const QByteArray readTimeout = QByteArray::number(qlonglong(std::max(timeouts_.statement, kReadTimeout).count()));
    bool copying = false;
    try {
        exec("BEGIN READ ONLY", kRead);
        execParams(QStringLiteral("SELECT set_config('statement_timeout', $1, true)"), {readTimeout.constData()}, kRead);
        exec(copy.constData(), kRead);
        copying = true;
        CopyRowReader reader(int(columns.size()) + 1);
        for (;;) {
            char* data = nullptr;
            const int length = PQgetCopyData(conn_, &data, 0);
            if (length < 0)
                break;
            const std::unique_ptr<char, void (*)(void*)> line(data, PQfreemem);
            if (!reader.parse(line.get(), length))
                throw DataError(QStringLiteral("The database %1 sent a row this program cannot read.").arg(shown_));
            eachRow(reader);
        }
        copying = false;
        Result end(PQgetResult(conn_));
        while (PGresult* extra = PQgetResult(conn_))
            PQclear(extra);
        checkResult(end, kRead);
        exec("COMMIT", kRead);
    } catch (...) {
        if (copying)
            abandonCopyOut();
        rollbackQuietly();
        throw;
    }
}

void PostgresEngine::abandonCopyOut()
{
    // Ask the server to stop, and let what it sent meanwhile go.
    if (PGcancel* cancel = PQgetCancel(conn_)) {
        char error[256];
        PQcancel(cancel, error, int(sizeof error));
        PQfreeCancel(cancel);
    }
    char* data = nullptr;
    while (PQgetCopyData(conn_, &data, 0) >= 0)
        PQfreemem(data);
    while (PGresult* r = PQgetResult(conn_))
        PQclear(r);
}

std::int64_t PostgresEngine::insertRow(const TableInfo& table, const std::vector<ColumnSpec>& columns,
                                       const std::vector<Value>& values)
{
    const QString doing = QStringLiteral("insert");
    ensureConnected();
    Parameters params;
    QStringList names, marks;
    for (std::size_t i = 0; i < columns.size(); ++i) {
        names << sqlIdentifier(columns[i].name);
        params.add(columns[i], values[i]);
        marks << params.mark();
    }
    QString sql = columns.empty()
        ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(sqlIdentifier(table.name))
        : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(sqlIdentifier(table.name), names.join(u','), marks.join(u','));
    if (table.keyIsColumn)
        sql += QStringLiteral(" RETURNING ") + sqlIdentifier(table.key);
    const Result result = execParams(sql, params.pointers(), doing);
    return table.keyIsColumn ? integerOf(valueOf(result.get(), 0, 0)) : 0;
}

namespace {

DataError noKey(const TableInfo& table, const QString& shown, const QString& notDone)
{
    return DataError(QStringLiteral("The table \"%1\" in the database %2 has no primary key of one whole-number column, "
                                    "so its rows cannot be told apart.%3")
                         .arg(table.name, shown, notDone));
}

}  // namespace

void PostgresEngine::updateRow(const TableInfo& table, std::int64_t key, const std::vector<ColumnSpec>& columns,
                               const std::vector<Value>& before, const std::vector<Value>& after)
{
    const QString doing = QStringLiteral("update");
    if (!table.keyIsColumn)
        throw noKey(table, shown_, QStringLiteral(" The change was not stored."));
    ensureConnected();
    Parameters params;
    QStringList sets, checks;
    for (std::size_t i = 0; i < columns.size(); ++i) {
        params.add(columns[i], after[i]);
        sets << sqlIdentifier(columns[i].name) + QStringLiteral(" = ") + params.mark();
    }
    params.add(QByteArray::number(qlonglong(key)));
    const QString keyMark = params.mark();
    for (std::size_t i = 0; i < columns.size(); ++i)
        checks << sameAs(columns[i], params, before[i]);
    const QString sql = QStringLiteral("UPDATE %1 SET %2 WHERE %3 = %4%5")
                            .arg(sqlIdentifier(table.name), sets.join(u','), sqlIdentifier(table.key), keyMark,
                                 checks.isEmpty() ? QString() : QStringLiteral(" AND ") + checks.join(QStringLiteral(" AND ")));
    // The key is the primary key: the statement changes one row or none, and
    // as a transaction of its own it is stored whole or not at all.
    const Result result = execParams(sql, params.pointers(), doing);
    if (qstrcmp(PQcmdTuples(result.get()), "1") != 0)
        throw ConflictError::onStore();
}

void PostgresEngine::deleteRow(const TableInfo& table, std::int64_t key, const std::vector<ColumnSpec>& columns,
                               const std::vector<Value>& before)
{
    const QString doing = QStringLiteral("delete");
    if (!table.keyIsColumn)
        throw noKey(table, shown_, QStringLiteral(" The row was not deleted."));
    ensureConnected();
    Parameters params;
    params.add(QByteArray::number(qlonglong(key)));
    QStringList checks;
    for (std::size_t i = 0; i < columns.size(); ++i)
        checks << sameAs(columns[i], params, before[i]);
    const QString sql = QStringLiteral("DELETE FROM %1 WHERE %2 = $1%3")
                            .arg(sqlIdentifier(table.name), sqlIdentifier(table.key),
                                 checks.isEmpty() ? QString() : QStringLiteral(" AND ") + checks.join(QStringLiteral(" AND ")));
    const Result result = execParams(sql, params.pointers(), doing);
    if (qstrcmp(PQcmdTuples(result.get()), "1") != 0)
        throw ConflictError::onDelete();
}

// BEGIN, a lock that keeps other writers out, COPY ... FROM STDIN for the
// rows, the key's sequence moved past the highest key, COMMIT.
class PostgresEngine::Loader : public TableLoader {
public:
    Loader(PostgresEngine& engine, const TableInfo& table, const std::vector<ColumnSpec>& columns)
        : engine_(engine), table_(table), columns_(columns)
    {
        try {
            start();
        } catch (...) {
            abandon();
            throw;
        }
    }

    ~Loader() override { abandon(); }

    void add(const std::vector<Value>& values) override
    {
        for (std::size_t i = 0; i < columns_.size(); ++i) {
            if (i > 0)
                buffer_ += '\t';
            const Value& v = values[i];
            if (v.null) {
                buffer_ += "\\N";
                continue;
            }
            switch (columns_[i].type) {
            case ValueType::Integer:
                buffer_ += QByteArray::number(qlonglong(v.number));
                break;
            case ValueType::Decimal:
                buffer_ += decimal::formatFixed(v.number, columns_[i].scale);
                break;
            case ValueType::Text:
                appendText(columns_[i], v.text);
                break;
            }
        }
        buffer_ += '\n';
        if (buffer_.size() >= 1 << 16)
            flush();
    }

    void commit() override
    {
        flush();
        copying_ = false;
        if (PQputCopyEnd(engine_.conn_, nullptr) != 1)
            engine_.fail(nullptr, doing_);
        Result copied(PQgetResult(engine_.conn_));
        while (PGresult* r = PQgetResult(engine_.conn_))
            PQclear(r);
        engine_.checkResult(copied, doing_);
        if (table_.keyIsColumn) {
            // Never back: a key the sequence gave out before is not given again.
            const QString sql = QStringLiteral(
                "SELECT pg_catalog.setval(s, greatest(m, coalesce(pg_catalog.pg_sequence_last_value(s::regclass), 0)))"
                " FROM (SELECT pg_catalog.pg_get_serial_sequence($1, $2) AS s, (SELECT max(%1) FROM %2) AS m) AS q"
                " WHERE s IS NOT NULL AND m IS NOT NULL")
                                    .arg(sqlIdentifier(table_.key), sqlIdentifier(table_.name));
            const QByteArray table = sqlIdentifier(table_.name).toUtf8(), key = table_.key.toUtf8();
            engine_.execParams(sql, {table.constData(), key.constData()}, doing_);
        }
        engine_.exec("COMMIT", doing_);
        inTransaction_ = false;
    }

private:
    void start()
    {
        engine_.ensureConnected();
        engine_.exec("BEGIN", doing_);
        inTransaction_ = true;
        // Many rows take longer than one store may, as a snapshot read does.
        const QByteArray timeout = QByteArray::number(qlonglong(std::max(engine_.timeouts_.statement, kReadTimeout).count()));
        engine_.execParams(QStringLiteral("SELECT set_config('statement_timeout', $1, true)"), {timeout.constData()}, doing_);
        const QString name = sqlIdentifier(table_.name);
        engine_.exec(QStringLiteral("LOCK TABLE %1 IN SHARE ROW EXCLUSIVE MODE").arg(name).toUtf8().constData(), doing_);
        const Result any = engine_.exec(QStringLiteral("SELECT EXISTS (SELECT 1 FROM %1)").arg(name).toUtf8().constData(), doing_);
        if (valueOf(any.get(), 0, 0) == "t")
            throw DataError(QStringLiteral("The table \"%1\" in the database %2 already holds rows; nothing was added to it.")
                                .arg(table_.name, engine_.shown_));
        QStringList names;
        for (const ColumnSpec& c : columns_)
            names << sqlIdentifier(c.name);
        engine_.exec(QStringLiteral("COPY %1 (%2) FROM STDIN").arg(name, names.join(u',')).toUtf8().constData(), doing_);
        copying_ = true;
    }

    // Ends the COPY and the transaction without storing anything.
    void abandon()
    {
        if (copying_) {
            PQputCopyEnd(engine_.conn_, "abandoned");
            while (PGresult* r = PQgetResult(engine_.conn_))
                PQclear(r);
            copying_ = false;
        }
        if (inTransaction_)
            engine_.rollbackQuietly();
        inTransaction_ = false;
    }

    // COPY's text format: backslash escapes for the characters that separate
    // values and rows.
    void appendText(const ColumnSpec& column, const QString& text)
    {
        const QByteArray utf8 = text.toUtf8();
        for (const char c : utf8) {
            switch (c) {
            case '\\': buffer_ += "\\\\"; break;
            case '\t': buffer_ += "\\t"; break;
            case '\n': buffer_ += "\\n"; break;
            case '\r': buffer_ += "\\r"; break;
            case '\0':
                throw DataError(QStringLiteral("The database refused the row: \"%1\" holds the character U+0000, "
                                               "which a PostgreSQL text cannot hold. Nothing was added.")
                                    .arg(column.name));
            default: buffer_ += c;
            }
        }
    }

    void flush()
    {
        if (buffer_.isEmpty())
            return;
        if (PQputCopyData(engine_.conn_, buffer_.constData(), int(buffer_.size())) != 1)
            engine_.fail(nullptr, doing_);
        buffer_.clear();
    }

    PostgresEngine& engine_;
    TableInfo table_;
    std::vector<ColumnSpec> columns_;
    const QString doing_ = QStringLiteral("insert");
    QByteArray buffer_;
    bool inTransaction_ = false;
    bool copying_ = false;
};

std::unique_ptr<TableLoader> PostgresEngine::loadTable(const TableInfo& table, const std::vector<ColumnSpec>& columns)
{
    return std::make_unique<Loader>(*this, table, columns);
}
