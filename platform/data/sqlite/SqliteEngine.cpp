#include "platform/data/sqlite/SqliteEngine.h"

#include "platform/data/DataError.h"
#include "platform/data/Decimal.h"
#include "platform/data/RegularFile.h"
#include "platform/data/ShownPath.h"
#include "platform/data/sqlite/SqliteTypes.h"

#include <sqlite3.h>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <QStringList>

#include <cstdio>
#include <cstring>
#include <exception>
#include <limits>

namespace {

// The context of this file's texts in the translations.
struct Text {
    Q_DECLARE_TR_FUNCTIONS(SqliteEngine)
};

}  // namespace

// A prepared statement that finalizes itself.
class SqliteEngine::Statement {
public:
    Statement(const SqliteEngine& engine, const QString& sql, Operation operation)
    {
        const QByteArray utf8 = sql.toUtf8();
        const int rc = sqlite3_prepare_v2(engine.db_, utf8.constData(), int(utf8.size()), &stmt_, nullptr);
        if (rc != SQLITE_OK)
            engine.fail(rc, operation);
    }
    ~Statement() { sqlite3_finalize(stmt_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    sqlite3_stmt* get() const { return stmt_; }

private:
    sqlite3_stmt* stmt_ = nullptr;
};

namespace {

// The kind of Microsoft Access database the file is, by its header: Jet files
// (Access 97 to 2003) start with 00 01 00 00 "Standard Jet DB", ACE files
// (Access 2007 and later) with 00 01 00 00 "Standard ACE DB". Empty when the
// file is neither or can't be read.
QString accessKind(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray head = file.read(19);
    static const QByteArray magic("\x00\x01\x00\x00", 4);
    if (!head.startsWith(magic))
        return {};
    const QByteArray name = head.mid(4);
    if (name == "Standard Jet DB")
        return QStringLiteral("Microsoft Access (Jet)");
    if (name == "Standard ACE DB")
        return QStringLiteral("Microsoft Access (ACE)");
    return {};
}

int bindValue(sqlite3_stmt* stmt, int index, const ColumnSpec& shape, const Value& value)
{
    if (value.null)
        return sqlite3_bind_null(stmt, index);
    switch (shape.type) {
        case ValueType::Integer:
            return sqlite3_bind_int64(stmt, index, value.number);
        case ValueType::Decimal: {
            // Written as decimal text so that the column's numeric affinity stores
            // the number itself (12.5, not 1250), as any other program reads it.
            char text[32];
            const int length = decimal::formatFixedTo(value.number, shape.scale, text);
            return sqlite3_bind_text(stmt, index, text, length, SQLITE_TRANSIENT);
        }
        case ValueType::Text: {
            const QByteArray utf8 = value.text.toUtf8();
            return sqlite3_bind_text(stmt, index, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
        }
    }
    return SQLITE_MISUSE;
}

void bindAll(sqlite3_stmt* stmt, const std::vector<SqlParameter>& parameters)
{
    for (std::size_t i = 0; i < parameters.size(); ++i)
        bindValue(stmt, int(i) + 1, parameters[i].column, parameters[i].value);
}

QString columnText(sqlite3_stmt* stmt, int column)
{
    return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, column)));
}

// The values of a statement's current row.
class StatementValues {
public:
    explicit StatementValues(sqlite3_stmt* stmt) : stmt_(stmt) {}
    int type(int column) const { return sqlite3_column_type(stmt_, column); }
    std::int64_t integer(int column) const { return sqlite3_column_int64(stmt_, column); }
    double real(int column) const { return sqlite3_column_double(stmt_, column); }
    std::string_view text(int column) const
    {
        const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
        const int n = sqlite3_column_bytes(stmt_, column);
        return p ? std::string_view(p, std::size_t(n)) : std::string_view();
    }

private:
    sqlite3_stmt* stmt_;
};

// How a column turns the values stored in it (SQLite's type affinity, from
// the declared type by SQLite's own rules).
enum class Affinity { Text, Numeric, Integer, Real, Blob };

Affinity affinityOf(const QString& declaredType)
{
    const QString t = declaredType.toUpper();
    if (t.contains(QLatin1String("INT")))
        return Affinity::Integer;
    if (t.contains(QLatin1String("CHAR")) || t.contains(QLatin1String("CLOB")) || t.contains(QLatin1String("TEXT")))
        return Affinity::Text;
    if (t.isEmpty() || t.contains(QLatin1String("BLOB")))
        return Affinity::Blob;
    if (t.contains(QLatin1String("REAL")) || t.contains(QLatin1String("FLOA")) || t.contains(QLatin1String("DOUB")))
        return Affinity::Real;
    return Affinity::Numeric;
}

// The arguments of a function of ours, each as a column of the given
// affinity will hold it once stored: text that is a number becomes one, a
// whole REAL an INTEGER (in a REAL column the other way round), a number in
// a text column its text. So what is looked at is what a read of the stored
// row would give.
//
// One argument for each value, or the key as a column among them: then a
// reader's column past the arguments is that one.
class StoredValues {
public:
    StoredValues(std::vector<Affinity> affinities, int keyArgument)
        : affinities_(std::move(affinities)), taken_(affinities_.size()), keyArgument_(keyArgument)
    {
    }
    int arguments() const { return int(affinities_.size()); }

    void take(sqlite3_value** values)
    {
        values_ = values;
        for (std::size_t c = 0; c < affinities_.size(); ++c) {
            Taken& t = taken_[c];
            sqlite3_value* v = values[c];
            t.type = sqlite3_value_type(v);
            t.own = false;
            const Affinity a = affinities_[c];
            if (a == Affinity::Text || a == Affinity::Blob) {
                if (a == Affinity::Text && (t.type == SQLITE_INTEGER || t.type == SQLITE_FLOAT))
                    t.type = SQLITE_TEXT;
                continue;
            }
            if (t.type == SQLITE_TEXT)
                t.type = sqlite3_value_numeric_type(v);
            if (t.type == SQLITE_FLOAT && a != Affinity::Real) {
                // As SQLite's sqlite3VdbeIntegerAffinity: exactly whole, and
                // neither end of the 64-bit range.
                const double d = sqlite3_value_double(v);
                if (d > -0x1p63 && d < 0x1p63 && d == double(std::int64_t(d)) &&
                    std::int64_t(d) != std::numeric_limits<std::int64_t>::min()) {
                    t.type = SQLITE_INTEGER;
                    t.integer = std::int64_t(d);
                    t.length = std::snprintf(t.text, sizeof t.text, "%lld", static_cast<long long>(t.integer));
                    t.own = true;
                }
            } else if (t.type == SQLITE_INTEGER && a == Affinity::Real) {
                t.type = SQLITE_FLOAT;
                t.real = double(sqlite3_value_int64(v));
                sqlite3_snprintf(int(sizeof t.text), t.text, "%!.15g", t.real);
                t.length = int(std::strlen(t.text));
                t.own = true;
            }
        }
    }
    int type(int column) const { return taken_[slot(column)].type; }
    std::int64_t integer(int column) const
    {
        const Taken& t = taken_[slot(column)];
        // A REAL made of an INTEGER argument: that one is exact.
        return t.own && t.type == SQLITE_INTEGER ? t.integer : sqlite3_value_int64(values_[slot(column)]);
    }
    double real(int column) const
    {
        const Taken& t = taken_[slot(column)];
        return t.own && t.type == SQLITE_FLOAT ? t.real : sqlite3_value_double(values_[slot(column)]);
    }
    std::string_view text(int column) const
    {
        const Taken& t = taken_[slot(column)];
        if (t.own)
            return std::string_view(t.text, std::size_t(t.length));
        const auto* p = reinterpret_cast<const char*>(sqlite3_value_text(values_[slot(column)]));
        const int n = sqlite3_value_bytes(values_[slot(column)]);
        return p ? std::string_view(p, std::size_t(n)) : std::string_view();
    }

private:
    struct Taken {
        int type = SQLITE_NULL;
        bool own = false;  // converted here: the value is below, not the argument's
        std::int64_t integer = 0;
        double real = 0;
        char text[32] = {};
        int length = 0;
    };
    std::size_t slot(int column) const { return std::size_t(column < arguments() ? column : keyArgument_); }

    std::vector<Affinity> affinities_;
    std::vector<Taken> taken_;
    int keyArgument_;
    sqlite3_value** values_ = nullptr;
};

template <typename Values>
class SqliteRowReader : public RowReader {
public:
    explicit SqliteRowReader(Values values) : values_(std::move(values)) {}
    Values& values() { return values_; }
    bool isNull(int column) const override { return values_.type(column) == SQLITE_NULL; }
    std::int64_t integer(int column) const override { return values_.integer(column); }
    std::optional<std::int64_t> decimal(int column, int scale) const override
    {
        switch (values_.type(column)) {
            case SQLITE_INTEGER:
                return scaledInteger(column, scale);
            case SQLITE_FLOAT:
                return decimal::fromDouble(values_.real(column), scale);
            case SQLITE_TEXT: {
                const auto r = decimal::parse(text(column), 18, scale);
                if (r.error != decimal::ParseError::None)
                    return std::nullopt;
                return r.scaled;
            }
            default:
                return std::nullopt;
        }
    }
    std::optional<std::int64_t> exactDecimal(int column, int scale) const override
    {
        bool null = false;
        return exactDecimalOrNull(column, scale, null);
    }
    std::optional<std::int64_t> exactDecimalOrNull(int column, int scale, bool& null) const override
    {
        null = false;
        switch (values_.type(column)) {
            case SQLITE_INTEGER:
                return scaledInteger(column, scale);
            case SQLITE_FLOAT:
                // What this program writes is the double nearest to the decimal:
                // taken at once. Anything else is judged by SQLite's own text for
                // it (15 significant digits), as any other program shows it.
                if (const auto scaled = decimal::exactFromDouble(values_.real(column), scale))
                    return scaled;
                break;
            case SQLITE_NULL:
                null = true;
                return std::nullopt;
            default:
                break;
        }
        const auto r = decimal::parse(text(column), 18, scale);
        if (r.error != decimal::ParseError::None)
            return std::nullopt;
        return r.scaled;
    }
    std::string_view text(int column) const override { return values_.text(column); }

private:
    std::optional<std::int64_t> scaledInteger(int column, int scale) const
    {
        const std::int64_t v = values_.integer(column);
        const std::int64_t p = decimal::pow10(scale);
        if (v > std::numeric_limits<std::int64_t>::max() / p || v < std::numeric_limits<std::int64_t>::min() / p)
            return std::nullopt;
        return v * p;
    }

    Values values_;
};

}  // namespace

std::unique_ptr<SqliteEngine> SqliteEngine::open(const QString& path, std::chrono::milliseconds busyTimeout)
{
    const QFileInfo info(path);
    const QString shown = QStringLiteral("\"%1\"").arg(shownPath(path));
    auto cannotOpen = [&](const QString& reason) { raise(Failure{FailureKind::CannotOpen, Operation::Open, shown, {}, {}, reason}); };
    if (!info.exists())
        cannotOpen(Text::tr("there is no such file"));
    if (const QString why = whyNotRegularFile(path); !why.isEmpty())
        raise(Failure{FailureKind::CannotOpen, Operation::Open, shown, {}, {}, why});
    if (!info.isReadable())
        raise(Failure{FailureKind::NoPermission, Operation::Open, shown, {}, {}, {}});
    // SQLite would only call such a file "not a database"; say what it is.
    if (const QString kind = accessKind(path); !kind.isEmpty())
        throw ForeignFormatError(Text::tr("%1 is a %2 database, not a SQLite one, and cannot be opened as it is.").arg(shown, kind), kind);

    sqlite3* db = nullptr;
    const QByteArray file = QFile::encodeName(path);
    const int rc = sqlite3_open_v2(file.constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
    std::unique_ptr<SqliteEngine> engine(new SqliteEngine(db, path));
    if (rc != SQLITE_OK)
        engine->fail(rc, Operation::Open);
    sqlite3_extended_result_codes(db, 1);
    engine->busyTimeout_ = busyTimeout;
    sqlite3_busy_handler(db, &SqliteEngine::retryWhileLocked, engine.get());
    // The first read tells whether the file is a database at all.
    engine->exec("PRAGMA synchronous = FULL; SELECT count(*) FROM sqlite_schema", Operation::Open);
    return engine;
}

// SQLite's own busy timeout sleeps longer and longer between tries, up to
// 100 ms, and a reader then keeps missing the short gaps between the commits
// of a program that writes often; trying every millisecond finds them.
int SqliteEngine::retryWhileLocked(void* self, int tries)
{
    auto* engine = static_cast<SqliteEngine*>(self);
    if (tries == 0)
        engine->lockedFor_.start();
    if (engine->lockedFor_.hasExpired(engine->busyTimeout_.count()))
        return 0;
    sqlite3_sleep(1);
    return 1;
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

SqliteEngine::SqliteEngine(sqlite3* db, QString path) : db_(db), path_(std::move(path)) {}

SqliteEngine::~SqliteEngine()
{
    sqlite3_close_v2(db_);
}

QString SqliteEngine::name() const
{
    return QStringLiteral("\"%1\"").arg(shownName());
}

QString SqliteEngine::shownName() const
{
    return shownPath(path_);
}

void SqliteEngine::fail(int rc, Operation operation) const
{
    Failure f{FailureKind::Other, operation, name(), QString::fromUtf8(db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc)), {}, {}};
    switch (rc & 0xff) {
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
            f.kind = FailureKind::Locked;
            break;
        case SQLITE_READONLY:
            f.kind = FailureKind::ReadOnly;
            break;
        case SQLITE_NOTADB:
            f.kind = FailureKind::NotADatabase;
            break;
        case SQLITE_CORRUPT:
            f.kind = FailureKind::Damaged;
            f.detail.clear();  // SQLite only says "malformed" again
            break;
        case SQLITE_FULL:
            f.kind = FailureKind::DiskFull;
            break;
        case SQLITE_CANTOPEN:
        case SQLITE_PERM:
        case SQLITE_AUTH:
            f.kind = FailureKind::CannotOpen;
            f.reason = Text::tr("you do not have permission, or the file is gone");
            f.detail.clear();
            break;
        case SQLITE_IOERR:
            f.kind = FailureKind::InputOutput;
            break;
        case SQLITE_CONSTRAINT:
            f.kind = FailureKind::Refused;
            break;
        case SQLITE_ERROR:
            if (operation == Operation::Create && f.detail.contains(QLatin1String("already exists")))
                f.kind = FailureKind::TableExists;
            break;
        default:
            break;
    }
    raise(f);
}

void SqliteEngine::exec(const char* sql, Operation operation)
{
    const int rc = sqlite3_exec(db_, sql, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK)
        fail(rc, operation);
}

void SqliteEngine::beginTransaction()
{
    exec("BEGIN IMMEDIATE", Operation::Write);
}

void SqliteEngine::commitTransaction()
{
    exec("COMMIT", Operation::Write);
}

void SqliteEngine::rollbackTransaction() noexcept
{
    // Some failures (a full disk) have ended the transaction already.
    if (sqlite3_get_autocommit(db_) == 0)
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
}

bool SqliteEngine::isReadOnly() const
{
    return sqlite3_db_readonly(db_, "main") == 1;
}

std::optional<QString> SqliteEngine::findTable(const QString& table)
{
    // SQLite's names are unique without letter case: one match at most.
    Statement find(*this, QStringLiteral("SELECT name FROM sqlite_schema WHERE type IN ('table','view') AND name = ?1 COLLATE NOCASE"),
                   Operation::Read);
    const QByteArray name = table.toUtf8();
    sqlite3_bind_text(find.get(), 1, name.constData(), int(name.size()), SQLITE_TRANSIENT);
    const int rc = sqlite3_step(find.get());
    if (rc == SQLITE_DONE)
        return std::nullopt;
    if (rc != SQLITE_ROW)
        fail(rc, Operation::Read);
    return columnText(find.get(), 0);
}

TableInfo SqliteEngine::describeTable(const QString& table)
{
    TableInfo info;
    const std::optional<QString> found = findTable(table);
    if (!found)
        raise(Failure{FailureKind::NoSuchTable, Operation::Read, name(), {}, table, {}});
    info.name = *found;
    Statement columns(*this, QStringLiteral("SELECT name, type, pk FROM pragma_table_info(?1)"), Operation::Read);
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
        fail(rc, Operation::Read);
    // A single INTEGER PRIMARY KEY is SQLite's own row number; any other table
    // is keyed by rowid.
    info.keyIsColumn = keyColumns == 1 && keyType.compare(QLatin1String("INTEGER"), Qt::CaseInsensitive) == 0;
    if (info.keyIsColumn) {
        // Only then does SQLite number new rows itself. "ID INTEGER PRIMARY
        // KEY DESC" and a table WITHOUT ROWID look the same in table_info
        // but keep the key in an index of their own, and a row added without
        // an ID would be stored with none.
        Statement index(*this, QStringLiteral("SELECT 1 FROM pragma_index_list(?1) WHERE origin = 'pk'"), Operation::Read);
        sqlite3_bind_text(index.get(), 1, tableName.constData(), int(tableName.size()), SQLITE_TRANSIENT);
        rc = sqlite3_step(index.get());
        if (rc == SQLITE_ROW)
            raise(Failure{FailureKind::NoRowKey, Operation::Read, name(), keyName, info.name, {}});
        if (rc != SQLITE_DONE)
            fail(rc, Operation::Read);
    }
    info.key = info.keyIsColumn ? keyName : QStringLiteral("rowid");
    for (ColumnInfo& c : info.columns) {
        int autoInc = 0;
        const QByteArray column = c.name.toUtf8();
        sqlite3_table_column_metadata(db_, "main", tableName.constData(), column.constData(), nullptr, nullptr, nullptr, nullptr, &autoInc);
        c.kind = sqliteColumnKind(c.declaredType, autoInc != 0);
    }
    return info;
}

void SqliteEngine::createTables(const QString& schemaSql)
{
    Transaction transaction(*this);
    exec(schemaSql.toUtf8().constData(), Operation::Create);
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
    Statement select(*this, statement.text, Operation::Read);
    bindAll(select.get(), statement.parameters);
    SqliteRowReader reader{StatementValues(select.get())};
    int rc = 0;
    while ((rc = sqlite3_step(select.get())) == SQLITE_ROW)
        eachRow(reader);
    if (rc != SQLITE_DONE)
        fail(rc, Operation::Read);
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
    exec(sql.toUtf8().constData(), operation);
    transaction.commit();
}

void SqliteEngine::readSnapshot(const TableInfo& table, const std::vector<ColumnSpec>& columns,
                                const std::function<void(std::int64_t)>& estimated, const std::function<void(const RowReader&)>& eachRow)
{
    // A deferred transaction holds the file's shared lock from its first read
    // to its end: no other program can commit a change in between (on a WAL
    // file, the reads see the snapshot of the first one).
    const bool joined = transactionOpen();
    if (!joined)
        exec("BEGIN", Operation::Read);
    try {
        // Every table here has an integer key (its rowid, or the column that
        // stands for it): its lowest and highest value are found at once,
        // where counting would read every page of the table.
        query(SqlStatement{sql_.keySpan(table), {}}, [&](const RowReader& r) {
            auto key = [&](int column) { return r.isNull(column) ? std::nullopt : std::optional<std::int64_t>(r.integer(column)); };
            estimated(rowsInKeySpan(key(0), key(1)));
        });
        query(SqlStatement{sql_.select(table, columns), {}}, eachRow);
    } catch (...) {
        if (!joined)
            rollbackTransaction();
        throw;
    }
    if (!joined)
        exec("COMMIT", Operation::Read);
}

std::int64_t SqliteEngine::rowCount(const TableInfo& table)
{
    Statement count(*this, sql_.count(table), Operation::Read);
    const int rc = sqlite3_step(count.get());
    if (rc != SQLITE_ROW)
        fail(rc, Operation::Read);
    return sqlite3_column_int64(count.get(), 0);
}

int SqliteEngine::change(const SqlStatement& statement, Operation operation)
{
    Statement s(*this, statement.text, operation);
    bindAll(s.get(), statement.parameters);
    const int rc = sqlite3_step(s.get());
    if (rc != SQLITE_DONE)
        fail(rc, operation);
    return sqlite3_changes(db_);
}

std::int64_t SqliteEngine::insertRow(const TableInfo& table, const std::vector<ColumnSpec>& columns, const std::vector<Value>& values)
{
    const SqlStatement insert = sql_.insert(table, columns, values);
    Transaction transaction(*this);
    change(insert, Operation::Insert);
    const std::int64_t key = sqlite3_last_insert_rowid(db_);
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

// One prepared statement for every row, in the engine's transaction.
class SqliteEngine::Appender : public RowAppender {
public:
    Appender(SqliteEngine& engine, const TableInfo& table, const std::vector<ColumnSpec>& columns)
        : engine_(engine), columns_(columns), transaction_(engine)
    {
        const std::vector<Value> none(columns.size());
        insert_ = std::make_unique<Statement>(engine_, engine_.sql_.insert(table, columns, none).text, Operation::Load);
    }

    void add(const std::vector<Value>& values) override
    {
        for (std::size_t i = 0; i < columns_.size(); ++i)
            bindValue(insert_->get(), int(i) + 1, columns_[i], values[i]);
        const int rc = sqlite3_step(insert_->get());
        sqlite3_reset(insert_->get());
        if (rc != SQLITE_DONE)
            engine_.fail(rc, Operation::Load);
        ++added_;
    }

    std::int64_t finish() override
    {
        insert_.reset();
        transaction_.commit();
        return added_;
    }

private:
    SqliteEngine& engine_;
    std::vector<ColumnSpec> columns_;
    Transaction transaction_;
    std::unique_ptr<Statement> insert_;
    std::int64_t added_ = 0;
};

std::unique_ptr<RowAppender> SqliteEngine::appendRows(const TableInfo& table, const std::vector<ColumnSpec>& columns)
{
    return std::make_unique<Appender>(*this, table, columns);
}

void SqliteEngine::updateRows(const TableInfo& table, const std::vector<ColumnSpec>& columns, const std::vector<RowChange>& changes)
{
    if (changes.empty())
        return;
    const RowChange& first = changes.front();
    Transaction transaction(*this);
    Statement update(*this, sql_.update(table, first.key, columns, first.before, first.after).text, Operation::Update);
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
            fail(rc, Operation::Update);
        if (sqlite3_changes(db_) != 1)
            raise(Failure{FailureKind::Conflict, Operation::Update, name(), {}, table.name, {}});
    }
    transaction.commit();
}

std::optional<std::pair<std::int64_t, std::int64_t>> SqliteEngine::keysAbove(const TableInfo& table, std::int64_t above)
{
    Statement range(*this, sql_.keysAbove(table), Operation::Read);
    sqlite3_bind_int64(range.get(), 1, above);
    const int rc = sqlite3_step(range.get());
    if (rc != SQLITE_ROW)
        fail(rc, Operation::Read);
    if (sqlite3_column_type(range.get(), 0) == SQLITE_NULL)
        return std::nullopt;
    return std::pair{sqlite3_column_int64(range.get(), 0), sqlite3_column_int64(range.get(), 1)};
}

namespace {

// The function of ours that a copy's SELECT calls with every row, the
// columns and the key as arguments: it hands the row to the caller's check
// and gives the first column back to be stored. What the check raises is
// kept here, SQLite told only that the statement failed.
struct CopyCheck {
    static constexpr const char* kName = "copy_rows_check";
    SqliteRowReader<StoredValues> reader;
    const std::function<void(const RowReader&)>& eachRow;
    std::exception_ptr failure;

    static void call(sqlite3_context* context, int, sqlite3_value** values)
    {
        auto* self = static_cast<CopyCheck*>(sqlite3_user_data(context));
        try {
            self->reader.values().take(values);
            self->eachRow(self->reader);
        } catch (...) {
            self->failure = std::current_exception();
            sqlite3_result_error(context, "the copied row was refused", -1);
            return;
        }
        sqlite3_result_value(context, values[0]);
    }
};

}  // namespace

std::optional<std::int64_t> SqliteEngine::copyRows(Engine& source, const TableInfo& from, const std::vector<ColumnSpec>& fromColumns,
                                                   const TableInfo& table, const std::vector<ColumnSpec>& columns,
                                                   const std::function<void(const RowReader&)>& eachRow)
{
    auto* other = dynamic_cast<SqliteEngine*>(&source);
    // SQLite attaches a database only outside a transaction.
    if (!other || transactionOpen() || fromColumns.size() != columns.size() || columns.empty())
        return std::nullopt;
    Statement attach(*this, QStringLiteral("ATTACH ?1 AS copy_source"), Operation::Load);
    const QByteArray file = QFile::encodeName(other->path_);
    sqlite3_bind_text(attach.get(), 1, file.constData(), int(file.size()), SQLITE_TRANSIENT);
    if (const int rc = sqlite3_step(attach.get()); rc != SQLITE_DONE)
        fail(rc, Operation::Load);
    struct Detach {
        sqlite3* db;
        ~Detach() { sqlite3_exec(db, "DETACH copy_source", nullptr, nullptr, nullptr); }
    } detach{db_};
    QStringList to, read;
    std::vector<Affinity> affinities;
    for (std::size_t i = 0; i < columns.size(); ++i) {
        to << sqlIdentifier(columns[i].name);
        read << sqlIdentifier(fromColumns[i].name);
        Affinity a = Affinity::Blob;
        for (const ColumnInfo& c : table.columns) {
            if (c.name == columns[i].name)
                a = affinityOf(c.declaredType);
        }
        affinities.push_back(a);
    }
    const QString key = from.keyIsColumn ? sqlIdentifier(from.key) : from.key;
    // The check runs in the statement, on each row as it is read: one pass.
    // It is called in the first column, so that it sees every row before
    // the row is stored; SQLite works out a row's columns in their order.
    // The key once, when it is among the columns.
    QStringList arguments = read;
    int keyArgument = int(read.size());
    for (std::size_t i = 0; i < fromColumns.size(); ++i) {
        if (from.keyIsColumn && fromColumns[i].name == from.key)
            keyArgument = int(i);
    }
    if (keyArgument == int(read.size())) {
        arguments << key;
        affinities.push_back(Affinity::Integer);
    }
    const int argumentCount = int(arguments.size());
    CopyCheck check{SqliteRowReader<StoredValues>(StoredValues(std::move(affinities), keyArgument)), eachRow, {}};
    QString selected = read.join(u',');
    if (eachRow) {
        if (sqlite3_create_function_v2(db_, CopyCheck::kName, argumentCount, SQLITE_UTF8, &check, &CopyCheck::call, nullptr, nullptr,
                                       nullptr) != SQLITE_OK)
            fail(sqlite3_errcode(db_), Operation::Load);
        QStringList checked = read;
        checked[0] = QStringLiteral("%1(%2)").arg(QLatin1String(CopyCheck::kName), arguments.join(u','));
        selected = checked.join(u',');
    }
    struct Unregister {
        sqlite3* db;
        int arguments;
        bool registered;
        ~Unregister()
        {
            if (registered)
                sqlite3_create_function_v2(db, CopyCheck::kName, arguments, SQLITE_UTF8, nullptr, nullptr, nullptr, nullptr, nullptr);
        }
    } unregister{db_, argumentCount, bool(eachRow)};
    const QString sql = QStringLiteral("INSERT INTO main.%1 (%2) SELECT %3 FROM copy_source.%4 ORDER BY %5")
                            .arg(sqlIdentifier(table.name), to.join(u','), selected, sqlIdentifier(from.name), key);
    // One statement is one transaction of its own. Not BEGIN IMMEDIATE: that
    // would open a write transaction on the source as well, and a commit
    // over two files goes through a super-journal ("-mj...") that a kill at
    // the wrong moment leaves behind.
    try {
        return change(SqlStatement{sql, {}}, Operation::Load);
    } catch (...) {
        if (check.failure)
            std::rethrow_exception(check.failure);
        throw;
    }
}
