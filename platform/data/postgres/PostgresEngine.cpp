#include "platform/data/postgres/PostgresEngine.h"

#include "platform/data/DataError.h"
#include "platform/data/Decimal.h"
#include "platform/data/postgres/LibPq.h"
#include "platform/data/postgres/PostgresChangeWatch.h"
#include "platform/data/postgres/PostgresCopy.h"
#include "platform/data/postgres/PostgresTypes.h"
#include "platform/data/postgres/TextRowReader.h"

#include <QCoreApplication>

#include <algorithm>
#include <cctype>
#include <charconv>

namespace {

// The context of this file's texts in the translations.
struct Text {
    Q_DECLARE_TR_FUNCTIONS(PostgresEngine)
};

}  // namespace

namespace {

// The text a value is sent as; the server converts it to the column's type.
// Texts go as UTF-8 (the connection's client encoding), decimals with all
// their places ("12.50"), so that nothing passes through binary floating point.
class Parameters {
public:
    Parameters(const std::vector<SqlParameter>& parameters, Operation operation, const QString& database)
    {
        for (const SqlParameter& p : parameters)
            add(p.column, p.value, operation, database);
        for (std::size_t i = 0; i < texts_.size(); ++i)
            pointers_.push_back(nulls_[i] ? nullptr : texts_[i].constData());
    }
    // Valid while this object lives.
    const std::vector<const char*>& pointers() const { return pointers_; }

private:
    void add(const ColumnSpec& column, const Value& value, Operation operation, const QString& database)
    {
        nulls_.push_back(value.null);
        if (value.null) {
            texts_.emplace_back();
            return;
        }
        switch (column.type) {
            case ValueType::Integer:
                texts_.push_back(QByteArray::number(qlonglong(value.number)));
                return;
            case ValueType::Decimal:
                texts_.push_back(QByteArray::fromStdString(decimal::formatFixed(value.number, column.scale)));
                return;
            case ValueType::Text:
                texts_.push_back(value.text.toUtf8());
                if (texts_.back().contains('\0'))
                    raise(Failure{FailureKind::Refused,
                                  operation,
                                  database,
                                  Text::tr("\"%1\" holds the character U+0000, which a PostgreSQL text cannot hold").arg(column.name),
                                  {},
                                  {}});
                return;
        }
    }

    std::vector<QByteArray> texts_;
    std::vector<bool> nulls_;
    std::vector<const char*> pointers_;
};

// One row of a query's result, its values as the server's text.
class ResultRowReader : public TextRowReader {
public:
    explicit ResultRowReader(const PGresult* result) : result_(result) {}
    void moveTo(int row) { row_ = row; }
    bool isNull(int column) const override { return libpq().PQgetisnull(result_, row_, column) != 0; }
    std::string_view text(int column) const override
    {
        return {libpq().PQgetvalue(result_, row_, column), std::size_t(libpq().PQgetlength(result_, row_, column))};
    }

private:
    const PGresult* result_;
    int row_ = 0;
};

// The table that `table` names without letter case, as the file engine
// matches it: an exact match first.
const char* const kFindTable =
    "SELECT c.oid, c.relname FROM pg_catalog.pg_class c"
    " WHERE c.relkind IN ('r', 'p', 'v', 'm', 'f') AND pg_catalog.pg_table_is_visible(c.oid)"
    " AND lower(c.relname) = lower($1)"
    " ORDER BY c.relname = $1 DESC, c.relname LIMIT 1";

// How many rows a statement changed, as the server says.
std::int64_t rowsOf(const PostgresResult& result)
{
    const char* changed = libpq().PQcmdTuples(result.get());
    return *changed ? QByteArray(changed).toLongLong() : 0;
}

}  // namespace

std::unique_ptr<PostgresEngine> PostgresEngine::open(const QString& connectionString, Timeouts timeouts)
{
    return std::unique_ptr<PostgresEngine>(new PostgresEngine(connectionString, timeouts));
}

PostgresEngine::PostgresEngine(const QString& connectionString, Timeouts timeouts)
    : connectionString_(connectionString), session_(connectionString, timeouts)
{
}

PostgresEngine::~PostgresEngine() = default;

void PostgresEngine::beginTransaction()
{
    session_.ensureConnected(false, Operation::Write);
    session_.exec("BEGIN", Operation::Write);
}

void PostgresEngine::commitTransaction()
{
    const PostgresResult result = session_.exec("COMMIT", Operation::Write);
    // A transaction a failed statement has spoiled answers COMMIT by rolling back.
    if (qstrcmp(libpq().PQcmdStatus(result.get()), "COMMIT") != 0)
        raise(Failure{FailureKind::Other, Operation::Write, name(), Text::tr("the transaction was rolled back"), {}, {}});
}

void PostgresEngine::rollbackTransaction() noexcept
{
    session_.rollbackQuietly();
}

std::optional<QString> PostgresEngine::findTable(const QString& table)
{
    session_.ensureConnected(transactionOpen(), Operation::Read);
    const QByteArray name = table.toUtf8();
    const PostgresResult result = session_.execParams(QLatin1String(kFindTable), {name.constData()}, Operation::Read);
    if (libpq().PQntuples(result.get()) == 0)
        return std::nullopt;
    return QString::fromUtf8(libpq().PQgetvalue(result.get(), 0, 1));
}

TableInfo PostgresEngine::describeTable(const QString& table)
{
    session_.ensureConnected(transactionOpen(), Operation::Read);
    // The table with its columns: the type's catalog name (a domain's base
    // type), whether the server numbers the column, and whether it alone is
    // the primary key.
    const QString sql = QStringLiteral(
                            "WITH t AS (%1)"
                            " SELECT t.relname, a.attname, pg_catalog.format_type(a.atttypid, a.atttypmod),"
                            " CASE WHEN ty.typtype = 'd' THEN bt.typname ELSE ty.typname END,"
                            " a.attidentity <> '' OR pg_catalog.pg_get_serial_sequence(t.oid::regclass::text, a.attname) IS NOT NULL,"
                            " EXISTS (SELECT 1 FROM pg_catalog.pg_index i WHERE i.indrelid = t.oid AND i.indisprimary"
                            "  AND i.indnkeyatts = 1 AND i.indkey[0] = a.attnum)"
                            " FROM t LEFT JOIN pg_catalog.pg_attribute a ON a.attrelid = t.oid AND a.attnum > 0 AND NOT a.attisdropped"
                            " LEFT JOIN pg_catalog.pg_type ty ON ty.oid = a.atttypid"
                            " LEFT JOIN pg_catalog.pg_type bt ON bt.oid = ty.typbasetype"
                            " ORDER BY a.attnum")
                            .arg(QLatin1String(kFindTable));
    const QByteArray name = table.toUtf8();
    const PostgresResult result = session_.execParams(sql, {name.constData()}, Operation::Read);
    const PGresult* r = result.get();
    if (libpq().PQntuples(r) == 0)
        raise(Failure{FailureKind::NoSuchTable, Operation::Read, this->name(), {}, table, {}});
    TableInfo info;
    info.name = QString::fromUtf8(libpq().PQgetvalue(r, 0, 0));
    for (int row = 0; row < libpq().PQntuples(r); ++row) {
        if (libpq().PQgetisnull(r, row, 1))
            continue;  // a table without columns
        ColumnInfo c;
        c.name = QString::fromUtf8(libpq().PQgetvalue(r, row, 1));
        c.declaredType = QString::fromUtf8(libpq().PQgetvalue(r, row, 2));
        const QString typeName = QString::fromUtf8(libpq().PQgetvalue(r, row, 3));
        c.kind = postgresColumnKind(typeName, result.value(row, 4) == "t");
        const bool integer = typeName == QLatin1String("int2") || typeName == QLatin1String("int4") || typeName == QLatin1String("int8");
        if (result.value(row, 5) == "t" && integer) {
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

void PostgresEngine::createTables(const QString& schemaSql)
{
    session_.ensureConnected(transactionOpen(), Operation::Create);
    // Statements sent together without BEGIN run as one transaction; inside
    // one they join it.
    session_.exec(schemaSql.toUtf8().constData(), Operation::Create);
}

void PostgresEngine::readRows(const TableInfo& table, const std::vector<ColumnSpec>& columns,
                              const std::function<void(const RowReader&)>& eachRow)
{
    readSelected(sql_.select(table, columns), int(columns.size()) + 1, eachRow);
}

void PostgresEngine::readRowRange(const TableInfo& table, const std::vector<ColumnSpec>& columns, const KeyRange& range,
                                  const std::function<void(const RowReader&)>& eachRow)
{
    readSelected(sql_.select(table, columns, range), int(columns.size()) + 1, eachRow);
}

void PostgresEngine::readSelected(const QString& selectText, int columns, const std::function<void(const RowReader&)>& eachRow)
{
    const bool joined = transactionOpen();
    session_.ensureConnected(joined, Operation::Read);
    const QByteArray select = selectText.toUtf8();
    if (joined) {
        readByCursor(select, columns, eachRow);
        return;
    }
    // The rows come as COPY's text, streamed: the server sends them as fast
    // as it makes them, one snapshot, and the client holds one row at a time
    // (a query's result would cost libpq twice the time, and all the rows'
    // memory at once). Reading a large ledger over a slow line may take longer
    // than a store may; it gets a time limit of its own.
    const QByteArray copy = "COPY (" + select + ") TO STDOUT";
    const auto& timeouts = session_.timeouts();
    try {
        session_.exec("BEGIN READ ONLY", Operation::Read);
        session_.setStatementTimeout(std::max(timeouts.statement, PostgresSession::kReadTimeout), Operation::Read);
        readCopy(session_, copy, columns, eachRow);
        session_.exec("COMMIT", Operation::Read);
    } catch (...) {
        session_.rollbackQuietly();
        throw;
    }
}

void PostgresEngine::readByCursor(const QByteArray& select, int columns, const std::function<void(const RowReader&)>& eachRow)
{
    // A COPY would hold the connection until its last row; inside a
    // transaction the work may want to change rows as it reads them. Each
    // batch is one statement, under the usual time limit.
    session_.exec(("DECLARE ledger_rows NO SCROLL CURSOR FOR " + select).constData(), Operation::Read);
    for (;;) {
        const PostgresResult batch = session_.exec("FETCH FORWARD 10000 FROM ledger_rows", Operation::Read);
        const int rows = libpq().PQntuples(batch.get());
        if (rows == 0)
            break;
        if (libpq().PQnfields(batch.get()) != columns)
            raise(Failure{FailureKind::UnreadableRow, Operation::Read, name(), {}, {}, {}});
        ResultRowReader reader(batch.get());
        for (int row = 0; row < rows; ++row) {
            reader.moveTo(row);
            eachRow(reader);
        }
    }
    session_.exec("CLOSE ledger_rows", Operation::Read);
}

namespace {

// Reads of a snapshot that another connection is reading, on a connection of
// their own, made at the first of them, in a transaction that takes on the
// snapshot the other one exported.
class PostgresSnapshotReads final : public SnapshotReads {
public:
    PostgresSnapshotReads(QString connectionString, PostgresSession::Timeouts timeouts, QByteArray snapshot, const RowStatements& sql,
                          const TableInfo& table, const std::vector<ColumnSpec>& columns)
        : connectionString_(std::move(connectionString)),
          timeouts_(timeouts),
          snapshot_(std::move(snapshot)),
          sql_(sql),
          table_(table),
          columns_(columns)
    {
    }
    void readRange(const KeyRange& range, bool fromEnd, int limit, const std::function<void(const RowReader&)>& eachRow) override
    {
        if (!session_) {
            auto session = std::make_unique<PostgresSession>(connectionString_, timeouts_);
            session->exec("BEGIN ISOLATION LEVEL REPEATABLE READ, READ ONLY", Operation::Read);
            session->exec("SET TRANSACTION SNAPSHOT '" + snapshot_ + "'", Operation::Read);
            session_ = std::move(session);
        }
        const PostgresResult result =
            session_->exec(sql_.selectSome(table_, columns_, range, fromEnd, limit).toUtf8().constData(), Operation::Read);
        ResultRowReader reader(result.get());
        for (int row = 0; row < libpq().PQntuples(result.get()); ++row) {
            reader.moveTo(row);
            eachRow(reader);
        }
    }

private:
    QString connectionString_;
    PostgresSession::Timeouts timeouts_;
    QByteArray snapshot_;
    const RowStatements& sql_;
    const TableInfo& table_;
    const std::vector<ColumnSpec>& columns_;
    std::unique_ptr<PostgresSession> session_;
};

// A snapshot's name as the server gives it: hexadecimal numbers and dashes.
bool isSnapshotName(const QByteArray& name)
{
    return !name.isEmpty() &&
           std::all_of(name.begin(), name.end(), [](char c) { return std::isxdigit(static_cast<unsigned char>(c)) || c == '-'; });
}

}  // namespace

void PostgresEngine::readSnapshot(const TableInfo& table, const std::vector<ColumnSpec>& columns,
                                  const std::function<void(std::int64_t)>& estimated, const std::function<void(const RowReader&)>& eachRow,
                                  const std::function<void(SnapshotReads&)>& meanwhile)
{
    const bool joined = transactionOpen();
    session_.ensureConnected(joined, Operation::Read);
    const QByteArray copy = QStringLiteral("COPY (%1) TO STDOUT").arg(sql_.select(table, columns)).toUtf8();
    const auto& timeouts = session_.timeouts();
    try {
        // A repeatable read sees the table as it was at its first statement,
        // for the estimate and the rows alike (the default, read committed,
        // takes a fresh snapshot for each statement). The estimate comes
        // first: the connection can't run a statement while it streams rows.
        if (!joined)
            session_.exec("BEGIN ISOLATION LEVEL REPEATABLE READ, READ ONLY", Operation::Read);
        session_.setStatementTimeout(std::max(timeouts.statement, PostgresSession::kReadTimeout), Operation::Read);
        if (table.keyIsColumn) {
            // The key is the primary key: its index gives both ends at once.
            const PostgresResult span = session_.exec(sql_.keySpan(table).toUtf8().constData(), Operation::Read);
            auto key = [&](int column) -> std::optional<std::int64_t> {
                if (libpq().PQgetisnull(span.get(), 0, column))
                    return std::nullopt;
                const std::string_view text = span.value(0, column);
                std::int64_t n = 0;
                std::from_chars(text.data(), text.data() + text.size(), n);
                return n;
            };
            estimated(rowsInKeySpan(key(0), key(1)));
        } else {
            estimated(rowCount(table));
        }
        std::optional<PostgresSnapshotReads> reads;
        if (meanwhile && !joined && table.keyIsColumn) {
            const PostgresResult exported = session_.exec("SELECT pg_catalog.pg_export_snapshot()", Operation::Read);
            const QByteArray name(exported.value(0, 0).data(), qsizetype(exported.value(0, 0).size()));
            if (isSnapshotName(name)) {
                reads.emplace(connectionString_, session_.timeouts(), name, sql_, table, columns);
                meanwhile(*reads);
            }
        }
        readCopy(session_, copy, int(columns.size()) + 1, eachRow);
        if (joined)
            session_.setStatementTimeout(timeouts.statement, Operation::Read);
        else
            session_.exec("COMMIT", Operation::Read);
    } catch (...) {
        if (!joined)
            session_.rollbackQuietly();
        throw;
    }
}

std::int64_t PostgresEngine::rowCount(const TableInfo& table)
{
    session_.ensureConnected(transactionOpen(), Operation::Read);
    const PostgresResult result = session_.exec(sql_.count(table).toUtf8().constData(), Operation::Read);
    const std::string_view text = result.value(0, 0);
    std::int64_t n = 0;
    std::from_chars(text.data(), text.data() + text.size(), n);
    return n;
}

void PostgresEngine::query(const SqlStatement& statement, const std::function<void(const RowReader&)>& eachRow)
{
    const PostgresResult result = run(statement, Operation::Read);
    ResultRowReader reader(result.get());
    for (int row = 0; row < libpq().PQntuples(result.get()); ++row) {
        reader.moveTo(row);
        eachRow(reader);
    }
}

std::int64_t PostgresEngine::execute(const SqlStatement& statement, Operation operation)
{
    return rowsOf(run(statement, operation));
}

void PostgresEngine::runScript(const QString& sql, Operation operation)
{
    session_.ensureConnected(transactionOpen(), operation);
    // Statements sent together without BEGIN run as one transaction; inside
    // one they join it.
    session_.exec(sql.toUtf8().constData(), operation);
}

PostgresResult PostgresEngine::run(const SqlStatement& statement, Operation operation)
{
    const Parameters params(statement.parameters, operation, name());
    session_.ensureConnected(transactionOpen(), operation);
    return session_.execParams(statement.text, params.pointers(), operation);
}

void PostgresEngine::requireKey(const TableInfo& table, Operation operation) const
{
    if (!table.keyIsColumn)
        raise(Failure{FailureKind::NoRowKey, operation, name(), {}, table.name, {}});
}

std::int64_t PostgresEngine::insertRow(const TableInfo& table, const std::vector<ColumnSpec>& columns, const std::vector<Value>& values)
{
    const PostgresResult result = run(sql_.insert(table, columns, values), Operation::Insert);
    ++rowsWritten_;
    if (!table.keyIsColumn)
        return 0;
    const std::string_view text = result.value(0, 0);
    std::int64_t key = 0;
    std::from_chars(text.data(), text.data() + text.size(), key);
    return key;
}

// The key is the primary key: the statement changes one row or none, and as a
// transaction of its own it is stored whole or not at all.
void PostgresEngine::updateRow(const TableInfo& table, std::int64_t key, const std::vector<ColumnSpec>& columns,
                               const std::vector<Value>& before, const std::vector<Value>& after)
{
    requireKey(table, Operation::Update);
    const PostgresResult result = run(sql_.update(table, key, columns, before, after), Operation::Update);
    rowsWritten_ += rowsOf(result);
    if (qstrcmp(libpq().PQcmdTuples(result.get()), "1") != 0)
        raise(Failure{FailureKind::Conflict, Operation::Update, name(), {}, table.name, {}});
}

void PostgresEngine::deleteRow(const TableInfo& table, std::int64_t key, const std::vector<ColumnSpec>& columns,
                               const std::vector<Value>& before)
{
    requireKey(table, Operation::Delete);
    const PostgresResult result = run(sql_.remove(table, key, columns, before), Operation::Delete);
    rowsWritten_ += rowsOf(result);
    if (qstrcmp(libpq().PQcmdTuples(result.get()), "1") != 0)
        raise(Failure{FailureKind::Conflict, Operation::Delete, name(), {}, table.name, {}});
}

void PostgresEngine::lockTable(const TableInfo& table)
{
    session_.ensureConnected(transactionOpen(), Operation::Write);
    // The strongest lock that still lets others read; it conflicts with
    // itself, so two such works on the table wait for each other.
    session_.exec(QStringLiteral("LOCK TABLE %1 IN SHARE ROW EXCLUSIVE MODE").arg(sqlIdentifier(table.name)).toUtf8().constData(),
                  Operation::Write);
}

void PostgresEngine::continueNumbering(const TableInfo& table)
{
    if (!table.keyIsColumn)
        return;
    session_.ensureConnected(transactionOpen(), Operation::Insert);
    // Never back: a key the sequence gave out before is not given again.
    const QString sql = QStringLiteral(
                            "SELECT pg_catalog.setval(s, greatest(m, coalesce(pg_catalog.pg_sequence_last_value(s::regclass), 0)))"
                            " FROM (SELECT pg_catalog.pg_get_serial_sequence($1, $2) AS s, (SELECT max(%1) FROM %2) AS m) AS q"
                            " WHERE s IS NOT NULL AND m IS NOT NULL")
                            .arg(sqlIdentifier(table.key), sqlIdentifier(table.name));
    const QByteArray name = sqlIdentifier(table.name).toUtf8(), key = table.key.toUtf8();
    session_.execParams(sql, {name.constData(), key.constData()}, Operation::Insert);
}

std::unique_ptr<RowAppender> PostgresEngine::appendRows(const TableInfo& table, const std::vector<ColumnSpec>& columns)
{
    session_.ensureConnected(transactionOpen(), Operation::Load);
    return std::make_unique<PostgresAppender>(*this, table, columns);
}

namespace {

// An array of values as PostgreSQL reads it from text: {"a","b",NULL}.
QByteArray arrayText(const ColumnSpec& column, const std::vector<RowChange>& changes, bool after)
{
    QByteArray out = "{";
    for (std::size_t i = 0; i < changes.size(); ++i) {
        if (i > 0)
            out += ',';
        const Value& v = after ? changes[i].after.front() : changes[i].before.front();
        if (v.null) {
            out += "NULL";
            continue;
        }
        switch (column.type) {
            case ValueType::Integer:
                out += QByteArray::number(qlonglong(v.number));
                break;
            case ValueType::Decimal: {
                char digits[32];
                out.append(digits, decimal::formatFixedTo(v.number, column.scale, digits));
                break;
            }
            case ValueType::Text: {
                out += '"';
                for (const char c : v.text.toUtf8()) {
                    if (c == '"' || c == '\\')
                        out += '\\';
                    out += c;
                }
                out += '"';
                break;
            }
        }
    }
    return out + '}';
}

const char* arrayType(ValueType type)
{
    switch (type) {
        case ValueType::Integer:
            return "bigint[]";
        case ValueType::Decimal:
            return "numeric[]";
        case ValueType::Text:
            return "text[]";
    }
    return "text[]";
}

}  // namespace

void PostgresEngine::updateRows(const TableInfo& table, const std::vector<ColumnSpec>& columns, const std::vector<RowChange>& changes)
{
    if (changes.empty())
        return;
    if (columns.size() != 1) {
        // One column at a time is all the tools change; anything else goes row by row.
        Transaction transaction(*this);
        for (const RowChange& c : changes)
            updateRow(table, c.key, columns, c.before, c.after);
        transaction.commit();
        return;
    }
    requireKey(table, Operation::Update);
    // Every row in one statement: the keys, the new values and the values
    // read go as three arrays; each row is changed where it still holds what
    // was read, compared as updateRow compares it.
    const ColumnSpec& c = columns.front();
    const ColumnSpec compared = c.type == ValueType::Decimal ? ColumnSpec{c.name, ValueType::Integer, 0} : c;
    const QString name = sqlIdentifier(c.name);
    const QString held = c.type == ValueType::Decimal
                             ? QStringLiteral("round(t.%1::numeric * %2)").arg(name, QString::number(decimal::pow10(c.scale)))
                             : QStringLiteral("t.%1").arg(name);
    const QString sql = QStringLiteral(
                            "UPDATE %1 AS t SET %2 = u.after FROM unnest($1::bigint[], $2::%3, $3::%4) AS u(k, after, before)"
                            " WHERE t.%5 = u.k AND %6 IS NOT DISTINCT FROM u.before")
                            .arg(sqlIdentifier(table.name), name, QLatin1String(arrayType(c.type)), QLatin1String(arrayType(compared.type)),
                                 sqlIdentifier(table.key), held);
    QByteArray keys = "{";
    for (std::size_t i = 0; i < changes.size(); ++i) {
        if (i > 0)
            keys += ',';
        keys += QByteArray::number(qlonglong(changes[i].key));
    }
    keys += '}';
    const QByteArray after = arrayText(c, changes, true), before = arrayText(compared, changes, false);
    session_.ensureConnected(transactionOpen(), Operation::Update);
    Transaction transaction(*this);
    const PostgresResult result = session_.execParams(sql, {keys.constData(), after.constData(), before.constData()}, Operation::Update);
    rowsWritten_ += rowsOf(result);
    if (qstrcmp(libpq().PQcmdTuples(result.get()), QByteArray::number(qlonglong(changes.size())).constData()) != 0)
        raise(Failure{FailureKind::Conflict, Operation::Update, this->name(), {}, table.name, {}});
    transaction.commit();
}

std::unique_ptr<ChangeWatch> PostgresEngine::watchChanges(const TableInfo& table, const ChangeNotice& notice)
{
    if (notice.channel.isEmpty() && notice.writesReachFurther)
        return nullptr;
    return std::make_unique<PostgresChangeWatch>(*this, table, notice);
}

std::optional<std::pair<std::int64_t, std::int64_t>> PostgresEngine::keysAbove(const TableInfo& table, std::int64_t above)
{
    session_.ensureConnected(transactionOpen(), Operation::Read);
    const QByteArray bound = QByteArray::number(qlonglong(above));
    const PostgresResult result = session_.execParams(sql_.keysAbove(table), {bound.constData()}, Operation::Read);
    if (libpq().PQgetisnull(result.get(), 0, 0))
        return std::nullopt;
    std::int64_t low = 0, high = 0;
    const std::string_view a = result.value(0, 0), b = result.value(0, 1);
    std::from_chars(a.data(), a.data() + a.size(), low);
    std::from_chars(b.data(), b.data() + b.size(), high);
    return std::pair{low, high};
}
