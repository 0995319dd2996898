#include "platform/data/sqlite/SqliteEngine.h"

#include "platform/data/DataError.h"
#include "platform/data/ShownPath.h"
#include "platform/data/sqlite/SqliteAppender.h"
#include "platform/data/sqlite/SqliteChangeWatch.h"
#include "platform/data/sqlite/SqliteRowReader.h"
#include "platform/data/sqlite/SqliteStatement.h"
#include "platform/data/sqlite/SqliteTypes.h"

#include <sqlite3.h>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

namespace {

// The context of this file's texts in the translations.
struct Text {
    Q_DECLARE_TR_FUNCTIONS(SqliteEngine)
};

}  // namespace

std::unique_ptr<SqliteEngine> SqliteEngine::open(const QString& path, std::chrono::milliseconds busyTimeout)
{
    return std::unique_ptr<SqliteEngine>(new SqliteEngine(path, busyTimeout));
}

void SqliteEngine::create(const QString& path, const QString& schemaSql)
{
    const QString shown = shownPath(path);
    QFile file(path);
    // NewOnly makes the file only when nothing of that name is there, in one step.
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
        if (QFileInfo::exists(path))
            throw DataError(Text::tr("\"%1\" already exists; it was left as it is.").arg(shown));
        throw DataError(Text::tr("Cannot create \"%1\": %2.").arg(shown, file.errorString()));
    }
    file.close();
    try {
        open(path)->createTables(schemaSql);
    } catch (...) {
        QFile::remove(path);
        throw;
    }
}

SqliteEngine::SqliteEngine(const QString& path, std::chrono::milliseconds busyTimeout) : session_(path, busyTimeout) {}

SqliteEngine::~SqliteEngine() = default;

QString SqliteEngine::name() const
{
    return session_.name();
}

QString SqliteEngine::shownName() const
{
    return session_.shownName();
}

void SqliteEngine::beginTransaction()
{
    session_.exec("BEGIN IMMEDIATE", Operation::Write);
}

void SqliteEngine::commitTransaction()
{
    session_.exec("COMMIT", Operation::Write);
}

void SqliteEngine::rollbackTransaction() noexcept
{
    // Some failures (a full disk) have ended the transaction already.
    if (sqlite3_get_autocommit(db()) == 0)
        sqlite3_exec(db(), "ROLLBACK", nullptr, nullptr, nullptr);
}

bool SqliteEngine::isReadOnly() const
{
    return sqlite3_db_readonly(db(), "main") == 1;
}

std::optional<QString> SqliteEngine::findTable(const QString& table)
{
    // SQLite's names are unique without letter case: one match at most.
    SqliteStatement find(session_,
                         QStringLiteral("SELECT name FROM sqlite_schema WHERE type IN ('table','view') AND name = ?1 COLLATE NOCASE"),
                         Operation::Read);
    const QByteArray name = table.toUtf8();
    sqlite3_bind_text(find.get(), 1, name.constData(), int(name.size()), SQLITE_TRANSIENT);
    const int rc = sqlite3_step(find.get());
    if (rc == SQLITE_DONE)
        return std::nullopt;
    if (rc != SQLITE_ROW)
        session_.fail(rc, Operation::Read);
    return columnText(find.get(), 0);
}

TableInfo SqliteEngine::describeTable(const QString& table)
{
    TableInfo info;
    const std::optional<QString> found = findTable(table);
    if (!found)
        raise(Failure{FailureKind::NoSuchTable, Operation::Read, name(), {}, table, {}});
    info.name = *found;
    SqliteStatement columns(session_, QStringLiteral("SELECT name, type, pk FROM pragma_table_info(?1)"), Operation::Read);
    const QByteArray tableName = info.name.toUtf8();
    sqlite3_bind_text(columns.get(), 1, tableName.constData(), int(tableName.size()), SQLITE_TRANSIENT);
    int keyColumns = 0;
    QString keyName, keyType;
    int rc = 0;
    while ((rc = sqlite3_step(columns.get())) == SQLITE_ROW) {
        ColumnInfo c;
        c.name = columnText(columns.get(), 0);
        c.declaredType = columnText(columns.get(), 1);
        if (sqlite3_column_int(columns.get(), 2) > 0) {
            ++keyColumns;
            keyName = c.name;
            keyType = c.declaredType;
        }
        info.columns.push_back(c);
    }
    if (rc != SQLITE_DONE)
        session_.fail(rc, Operation::Read);
    // A single INTEGER PRIMARY KEY is SQLite's own row number; any other table
    // is keyed by rowid.
    info.keyIsColumn = keyColumns == 1 && keyType.compare(QLatin1String("INTEGER"), Qt::CaseInsensitive) == 0;
    if (info.keyIsColumn) {
        // Only then does SQLite number new rows itself. "ID INTEGER PRIMARY
        // KEY DESC" and a table WITHOUT ROWID look the same in table_info
        // but keep the key in an index of their own, and a row added without
        // an ID would be stored with none.
        SqliteStatement index(session_, QStringLiteral("SELECT 1 FROM pragma_index_list(?1) WHERE origin = 'pk'"), Operation::Read);
        sqlite3_bind_text(index.get(), 1, tableName.constData(), int(tableName.size()), SQLITE_TRANSIENT);
        rc = sqlite3_step(index.get());
        if (rc == SQLITE_ROW)
            raise(Failure{FailureKind::NoRowKey, Operation::Read, name(), keyName, info.name, {}});
        if (rc != SQLITE_DONE)
            session_.fail(rc, Operation::Read);
    }
    info.key = info.keyIsColumn ? keyName : QStringLiteral("rowid");
    for (ColumnInfo& c : info.columns) {
        int autoInc = 0;
        const QByteArray column = c.name.toUtf8();
        sqlite3_table_column_metadata(db(), "main", tableName.constData(), column.constData(), nullptr, nullptr, nullptr, nullptr,
                                      &autoInc);
        c.kind = sqliteColumnKind(c.declaredType, autoInc != 0);
    }
    return info;
}

void SqliteEngine::createTables(const QString& schemaSql)
{
    Transaction transaction(*this);
    session_.exec(schemaSql.toUtf8().constData(), Operation::Create);
    transaction.commit();
}

void SqliteEngine::readRows(const TableInfo& table, const std::vector<ColumnSpec>& columns,
                            const std::function<void(const RowReader&)>& eachRow)
{
    query(SqlStatement{sql_.select(table, columns), {}}, eachRow);
}

void SqliteEngine::readRowRange(const TableInfo& table, const std::vector<ColumnSpec>& columns, const KeyRange& range,
                                const std::function<void(const RowReader&)>& eachRow)
{
    query(SqlStatement{sql_.select(table, columns, range), {}}, eachRow);
}

void SqliteEngine::query(const SqlStatement& statement, const std::function<void(const RowReader&)>& eachRow)
{
    SqliteStatement select(session_, statement.text, Operation::Read);
    bindAll(select.get(), statement.parameters);
    SqliteRowReader reader{StatementValues(select.get())};
    int rc = 0;
    while ((rc = sqlite3_step(select.get())) == SQLITE_ROW)
        eachRow(reader);
    if (rc != SQLITE_DONE)
        session_.fail(rc, Operation::Read);
}

std::int64_t SqliteEngine::execute(const SqlStatement& statement, Operation operation)
{
    Transaction transaction(*this);
    const int changed = change(statement, operation);
    transaction.commit();
    return changed;
}

void SqliteEngine::runScript(const QString& sql, Operation operation)
{
    Transaction transaction(*this);
    session_.exec(sql.toUtf8().constData(), operation);
    transaction.commit();
}

namespace {

// Reads of the snapshot on the connection that reads it, each a statement of
// its own beside the one that goes on stepping through the table.
class SqliteSnapshotReads final : public SnapshotReads {
public:
    SqliteSnapshotReads(SqliteEngine& engine, const RowStatements& sql, const TableInfo& table, const std::vector<ColumnSpec>& columns)
        : engine_(engine), sql_(sql), table_(table), columns_(columns)
    {
    }
    void readRange(const KeyRange& range, bool fromEnd, int limit, const std::function<void(const RowReader&)>& eachRow) override
    {
        engine_.query(SqlStatement{sql_.selectSome(table_, columns_, range, fromEnd, limit), {}}, eachRow);
    }

private:
    SqliteEngine& engine_;
    const RowStatements& sql_;
    const TableInfo& table_;
    const std::vector<ColumnSpec>& columns_;
};

}  // namespace

void SqliteEngine::readSnapshot(const TableInfo& table, const std::vector<ColumnSpec>& columns,
                                const std::function<void(std::int64_t)>& estimated, const std::function<void(const RowReader&)>& eachRow,
                                const std::function<void(SnapshotReads&)>& meanwhile)
{
    // A deferred transaction holds the file's shared lock from its first read
    // to its end: no other program can commit a change in between (on a WAL
    // file, the reads see the snapshot of the first one).
    const bool joined = transactionOpen();
    if (!joined)
        session_.exec("BEGIN", Operation::Read);
    try {
        // Every table here has an integer key (its rowid, or the column that
        // stands for it): its lowest and highest value are found at once,
        // where counting would read every page of the table.
        query(SqlStatement{sql_.keySpan(table), {}}, [&](const RowReader& r) {
            auto key = [&](int column) { return r.isNull(column) ? std::nullopt : std::optional<std::int64_t>(r.integer(column)); };
            estimated(rowsInKeySpan(key(0), key(1)));
        });
        SqliteSnapshotReads reads(*this, sql_, table, columns);
        if (meanwhile)
            meanwhile(reads);
        query(SqlStatement{sql_.select(table, columns), {}}, eachRow);
    } catch (...) {
        if (!joined)
            rollbackTransaction();
        throw;
    }
    if (!joined)
        session_.exec("COMMIT", Operation::Read);
}

std::int64_t SqliteEngine::rowCount(const TableInfo& table)
{
    SqliteStatement count(session_, sql_.count(table), Operation::Read);
    const int rc = sqlite3_step(count.get());
    if (rc != SQLITE_ROW)
        session_.fail(rc, Operation::Read);
    return sqlite3_column_int64(count.get(), 0);
}

int SqliteEngine::change(const SqlStatement& statement, Operation operation)
{
    SqliteStatement s(session_, statement.text, operation);
    bindAll(s.get(), statement.parameters);
    const int rc = sqlite3_step(s.get());
    if (rc != SQLITE_DONE)
        session_.fail(rc, operation);
    return sqlite3_changes(db());
}

std::int64_t SqliteEngine::insertRow(const TableInfo& table, const std::vector<ColumnSpec>& columns, const std::vector<Value>& values)
{
    const SqlStatement insert = sql_.insert(table, columns, values);
    Transaction transaction(*this);
    change(insert, Operation::Insert);
    const std::int64_t key = sqlite3_last_insert_rowid(db());
    transaction.commit();
    return key;
}

void SqliteEngine::updateRow(const TableInfo& table, std::int64_t key, const std::vector<ColumnSpec>& columns,
                             const std::vector<Value>& before, const std::vector<Value>& after)
{
    const SqlStatement update = sql_.update(table, key, columns, before, after);
    Transaction transaction(*this);
    if (change(update, Operation::Update) != 1)
        raise(Failure{FailureKind::Conflict, Operation::Update, name(), {}, table.name, {}});
    transaction.commit();
}

void SqliteEngine::deleteRow(const TableInfo& table, std::int64_t key, const std::vector<ColumnSpec>& columns,
                             const std::vector<Value>& before)
{
    const SqlStatement remove = sql_.remove(table, key, columns, before);
    Transaction transaction(*this);
    if (change(remove, Operation::Delete) != 1)
        raise(Failure{FailureKind::Conflict, Operation::Delete, name(), {}, table.name, {}});
    transaction.commit();
}

void SqliteEngine::lockTable(const TableInfo&)
{
    // The transaction holds the file's write lock from its start (BEGIN
    // IMMEDIATE): no other program changes anything meanwhile.
}

void SqliteEngine::continueNumbering(const TableInfo&)
{
    // SQLite does so by itself: a rowid is one past the highest, and an
    // AUTOINCREMENT table keeps the highest key it ever held.
}

std::unique_ptr<RowAppender> SqliteEngine::appendRows(const TableInfo& table, const std::vector<ColumnSpec>& columns)
{
    return appendSqliteRows(*this, table, columns);
}

void SqliteEngine::updateRows(const TableInfo& table, const std::vector<ColumnSpec>& columns, const std::vector<RowChange>& changes)
{
    if (changes.empty())
        return;
    const RowChange& first = changes.front();
    Transaction transaction(*this);
    SqliteStatement update(session_, sql_.update(table, first.key, columns, first.before, first.after).text, Operation::Update);
    const int n = int(columns.size());
    for (const RowChange& change : changes) {
        // The parameters as RowStatements::update orders them: the new
        // values, the key, then the values read (decimals in scaled units).
        for (int i = 0; i < n; ++i)
            bindValue(update.get(), i + 1, columns[std::size_t(i)], change.after[std::size_t(i)]);
        sqlite3_bind_int64(update.get(), n + 1, change.key);
        for (int i = 0; i < n; ++i) {
            const ColumnSpec& c = columns[std::size_t(i)];
            const ColumnSpec compared = c.type == ValueType::Decimal ? ColumnSpec{c.name, ValueType::Integer, 0} : c;
            bindValue(update.get(), n + 2 + i, compared, change.before[std::size_t(i)]);
        }
        const int rc = sqlite3_step(update.get());
        sqlite3_reset(update.get());
        if (rc != SQLITE_DONE)
            session_.fail(rc, Operation::Update);
        if (sqlite3_changes(db()) != 1)
            raise(Failure{FailureKind::Conflict, Operation::Update, name(), {}, table.name, {}});
    }
    transaction.commit();
}

std::unique_ptr<ChangeWatch> SqliteEngine::watchChanges(const TableInfo&, const ChangeNotice&)
{
    return std::make_unique<SqliteChangeWatch>(session_);
}

std::optional<std::pair<std::int64_t, std::int64_t>> SqliteEngine::keysAbove(const TableInfo& table, std::int64_t above)
{
    SqliteStatement range(session_, sql_.keysAbove(table), Operation::Read);
    sqlite3_bind_int64(range.get(), 1, above);
    const int rc = sqlite3_step(range.get());
    if (rc != SQLITE_ROW)
        session_.fail(rc, Operation::Read);
    if (sqlite3_column_type(range.get(), 0) == SQLITE_NULL)
        return std::nullopt;
    return std::pair{sqlite3_column_int64(range.get(), 0), sqlite3_column_int64(range.get(), 1)};
}

std::optional<WriteMark> SqliteEngine::writeMark()
{
    auto pragma = [&](const char* name) {
        SqliteStatement statement(session_, QString::fromLatin1(name), Operation::Read);
        const int rc = sqlite3_step(statement.get());
        if (rc != SQLITE_ROW)
            session_.fail(rc, Operation::Read);
        return sqlite3_column_int64(statement.get(), 0);
    };
    WriteMark mark;
    mark.byOthers = pragma("PRAGMA data_version");
    mark.own = sqlite3_total_changes64(session_.handle());
    mark.schema = pragma("PRAGMA schema_version");
    return mark;
}
