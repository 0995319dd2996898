/*
 * Reads and changes the tables of one SQLite file over one connection. Opening checks the file and
 * makes a first read; describeTable then gives the stored table name and the key from which the
 * reads and writes build their SQL. Values go in through bindValue and come out through
 * SqliteRowReader, decimals being scaled integers in memory and plain numbers in the file. Writes
 * run in a Transaction, and updates and deletes also compare the row with what was read before, so
 * that a row changed meanwhile ends in a conflict. SQLite errors become exceptions in fail, and
 * unwinding finalizes statements before it rolls back.
 */
#include "platform/data/SqliteEngine.h"

#include "platform/data/DataError.h"
#include "platform/data/Decimal.h"
#include "platform/data/SqliteTypes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <sqlite3.h>

#include <limits>

namespace {

// A prepared statement that finalizes itself.
class Statement {
public:
    // The result code goes out through `rc` instead of being thrown, so that the caller can report
    // it with its own engine and wording. When it is not SQLITE_OK the statement stays null, so
    // `rc` must be checked before get() is used.
    Statement(sqlite3* db, const QString& sql, int* rc)
    {
        const QByteArray utf8 = sql.toUtf8();
        *rc = sqlite3_prepare_v2(db, utf8.constData(), int(utf8.size()), &stmt_, nullptr);
    }
    // Finalizing a null statement does nothing, so a failed prepare needs no case of its own.
    ~Statement() { sqlite3_finalize(stmt_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    sqlite3_stmt* get() const { return stmt_; }

private:
    sqlite3_stmt* stmt_ = nullptr;
};

// For messages only: the full path shows which file was meant even when a relative one was given.
// Files are opened by the path as it came.
QString displayPath(const QString& path)
{
    return QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
}

// The kind of Microsoft Access database the file is, by its header: Jet files
// (Access 97 to 2003) start with 00 01 00 00 "Standard Jet DB", ACE files
// (Access 2007 and later) with 00 01 00 00 "Standard ACE DB". Empty when the
// file is neither or can't be read.
QString accessKind(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // 19 bytes are the 4 of the magic and the 15 of either name. A shorter file gives fewer bytes
    // and so matches neither.
    const QByteArray head = file.read(19);
    // The length is given because the bytes begin with a zero, where a plain C string would
    // already end.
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

// Binds one value at `index`, counted from 1 as SQLite counts parameters. The column's type, not
// the value, decides which member is read: `number` for integers and decimals, `text` for texts.
int bindValue(sqlite3_stmt* stmt, int index, const ColumnSpec& shape, const Value& value)
{
    // Checked before the type, because a null of whatever type is bound the same way and its other
    // members don't count.
    if (value.null)
        return sqlite3_bind_null(stmt, index);
    switch (shape.type) {
    case ValueType::Integer:
        return sqlite3_bind_int64(stmt, index, value.number);
    case ValueType::Decimal: {
        // Written as decimal text so that the column's numeric affinity stores
        // the number itself (12.5, not 1250), as any other program reads it.
        const std::string text = decimal::formatFixed(value.number, shape.scale);
        // SQLITE_TRANSIENT makes SQLite copy the bytes at once; `text` is gone when this returns,
        // long before the statement is stepped.
        return sqlite3_bind_text(stmt, index, text.c_str(), int(text.size()), SQLITE_TRANSIENT);
    }
    case ValueType::Text: {
        const QByteArray utf8 = value.text.toUtf8();
        return sqlite3_bind_text(stmt, index, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
    }
    }
    return SQLITE_MISUSE;
}

// "column IS ?" for the value as it was read. Decimals are compared in
// scaled units, so that 12.5 stored as a binary double matches 1250.
QString sameAs(const ColumnSpec& shape)
{
    if (shape.type == ValueType::Decimal)
        return QStringLiteral("round(%1 * %2) IS ?").arg(sqlIdentifier(shape.name)).arg(decimal::pow10(shape.scale));
    // IS and not =, since = with a null on either side is never true, and a row with an empty
    // column could then never be matched.
    return sqlIdentifier(shape.name) + QStringLiteral(" IS ?");
}

// " AND ..." checking that a row still holds what was read in `columns`.
QString stillHolds(const std::vector<ColumnSpec>& columns)
{
    // Each part begins with " AND ", so the result goes straight after a first condition, here the
    // one on the key. Without columns it is empty and the key alone decides.
    QString sql;
    for (const ColumnSpec& c : columns)
        sql += QStringLiteral(" AND ") + sameAs(c);
    return sql;
}

// Binds the values as read for stillHolds, from `index` on.
void bindAsRead(sqlite3_stmt* stmt, int index, const std::vector<ColumnSpec>& columns, const std::vector<Value>& before)
{
    for (std::size_t i = 0; i < columns.size(); ++i, ++index) {
        // Must mirror sameAs: the left side there is round(column * 100) for two places, so 12.5
        // is compared as 1250. bindValue would give the text "12.50", which never equals a number
        // there. A null goes through bindValue, as the rounded product of a null is null too.
        if (columns[i].type == ValueType::Decimal && !before[i].null)
            sqlite3_bind_int64(stmt, index, before[i].number);
        else
            bindValue(stmt, index, columns[i], before[i]);
    }
}


// Shows the current row of a statement that it does not own; the same reader serves every row, as
// stepping the statement changes what it reads. SQLite types each value, not each column, so
// decimal has to look at how the value at hand is stored.
class SqliteRowReader : public RowReader {
public:
    explicit SqliteRowReader(sqlite3_stmt* stmt) : stmt_(stmt) {}
    bool isNull(int column) const override { return sqlite3_column_type(stmt_, column) == SQLITE_NULL; }
    // A null reads as 0 here, so a caller that must tell the two apart asks isNull first.
    std::int64_t integer(int column) const override { return sqlite3_column_int64(stmt_, column); }
    std::optional<std::int64_t> decimal(int column, int scale) const override
    {
        // The type is asked before the value is fetched, because fetching it in another form may
        // convert it and leave the type undefined. Nulls and blobs have no decimal reading and
        // give nothing.
        switch (sqlite3_column_type(stmt_, column)) {
        case SQLITE_INTEGER: {
            const std::int64_t v = sqlite3_column_int64(stmt_, column);
            const std::int64_t p = decimal::pow10(scale);
            // Checks by division before multiplying, as the product itself could overflow. At
            // scale 2 a stored 12 becomes 1200, while a whole number above 92233720368547758 gives
            // nothing.
            if (v > std::numeric_limits<std::int64_t>::max() / p || v < std::numeric_limits<std::int64_t>::min() / p)
                return std::nullopt;
            return v * p;
        }
        case SQLITE_FLOAT:
            return decimal::fromDouble(sqlite3_column_double(stmt_, column), scale);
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
    std::string_view text(int column) const override
    {
        // The text is fetched before its length: sqlite3_column_text may convert the value, and
        // sqlite3_column_bytes then counts the UTF-8 bytes of the result. The view points into
        // SQLite's memory and holds only until the statement is stepped, reset or finalized, or
        // the value is converted again.
        const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
        const int n = sqlite3_column_bytes(stmt_, column);
        return p ? std::string_view(p, std::size_t(n)) : std::string_view();
    }

private:
    sqlite3_stmt* stmt_;
};

}  // namespace

// BEGIN IMMEDIATE ... COMMIT, rolled back when left by an exception. Inside
// a transaction already open it does nothing: the outer one decides.
class SqliteEngine::Transaction {
public:
    // Autocommit is off exactly while a transaction is open, which is how nesting is noticed.
    // IMMEDIATE takes the write lock at the start, so a wait for another writer comes here, before
    // any work is done. If BEGIN fails the constructor throws and there is nothing to roll back.
    Transaction(SqliteEngine& engine, const QString& doing)
        : engine_(engine), doing_(doing), nested_(sqlite3_get_autocommit(engine.db_) == 0)
    {
        if (!nested_)
            engine_.exec("BEGIN IMMEDIATE", doing_);
    }
    ~Transaction()
    {
        // SQLite rolls back by itself after some errors, such as a full disk; autocommit is then
        // on again and a ROLLBACK would only fail. The result is ignored because a destructor
        // running during an exception must not throw.
        if (!nested_ && !committed_ && sqlite3_get_autocommit(engine_.db_) == 0)
            sqlite3_exec(engine_.db_, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    void commit()
    {
        if (!nested_)
            engine_.exec("COMMIT", doing_);
        // Set only after COMMIT has succeeded: when it fails, for instance because the file is
        // busy, the transaction is still open and the destructor rolls it back.
        committed_ = true;
    }

private:
    SqliteEngine& engine_;
    QString doing_;
    bool nested_;
    bool committed_ = false;
};

void SqliteEngine::inTransaction(const QString& doing, const std::function<void()>& work)
{
    // The row methods called by `work` on this engine find the transaction open and join it, so
    // their changes are stored together or not at all. An inner failure undoes nothing by itself:
    // the rollback comes when its exception leaves `work`, so one caught inside lets the earlier
    // changes be committed.
    Transaction transaction(*this, doing);
    work();
    transaction.commit();
}

std::int64_t SqliteEngine::rowCount(const TableInfo& table)
{
    int rc = 0;
    Statement count(db_, QStringLiteral("SELECT count(*) FROM %1").arg(sqlIdentifier(table.name)), &rc);
    if (rc != SQLITE_OK)
        fail(rc, QStringLiteral("read"));
    rc = sqlite3_step(count.get());
    // A count gives one row even for an empty table, so whatever else comes back is an error.
    if (rc != SQLITE_ROW)
        fail(rc, QStringLiteral("read"));
    return sqlite3_column_int64(count.get(), 0);
}

std::unique_ptr<SqliteEngine> SqliteEngine::open(const QString& path, std::chrono::milliseconds busyTimeout)
{
    const QFileInfo info(path);
    const QString shown = displayPath(path);
    // These checks come before SQLite sees the file because it would report a missing file and a
    // folder alike as one that can't be opened. Existence is asked first, as the later messages
    // presume it.
    if (!info.exists())
        throw DataError(QStringLiteral("Cannot open the database \"%1\": there is no such file.").arg(shown));
    if (info.isDir())
        throw DataError(QStringLiteral("Cannot open the database \"%1\": it is a folder, not a file.").arg(shown));
    if (!info.isReadable())
        throw DataError(QStringLiteral("Cannot open the database \"%1\": you do not have permission to read it.").arg(shown));
    // SQLite would only call such a file "not a database"; say what it is.
    if (const QString kind = accessKind(path); !kind.isEmpty())
        throw ForeignFormatError(
            QStringLiteral("\"%1\" is a %2 database, not a SQLite one, and cannot be opened as it is.").arg(shown, kind), kind);

    sqlite3* db = nullptr;
    const QByteArray file = QFile::encodeName(path);
    // Without SQLITE_OPEN_CREATE a file that vanished since the checks is an error and not a new
    // empty database. A write-protected file still opens, for reading only, which isReadOnly then
    // tells. NOMUTEX leaves out SQLite's lock on the connection, so two threads must not use one
    // engine at the same time.
    const int rc = sqlite3_open_v2(file.constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
    // The engine takes the handle before the result is checked: SQLite usually gives one even when
    // opening fails, which has to be closed and holds the message that fail reads.
    std::unique_ptr<SqliteEngine> engine(new SqliteEngine(db, path));
    if (rc != SQLITE_OK)
        engine->fail(rc, QStringLiteral("open"));
    // Codes now carry detail in their higher bytes, which is why fail masks them.
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, int(busyTimeout.count()));
    // The first read tells whether the file is a database at all.
    engine->exec("PRAGMA synchronous = FULL; SELECT count(*) FROM sqlite_schema", QStringLiteral("open"));
    return engine;
}

void SqliteEngine::create(const QString& path, const char* schemaSql)
{
    const QString shown = displayPath(path);
    QFile file(path);
    // NewOnly makes the file only when nothing of that name is there, in one step.
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
        if (QFileInfo::exists(path))
            throw DataError(QStringLiteral("\"%1\" already exists; it was left as it is.").arg(shown));
        throw DataError(QStringLiteral("Cannot create \"%1\": %2.").arg(shown, file.errorString()));
    }
    // Closed while still empty; SQLite takes an empty file for a new database without tables, so
    // open accepts it.
    file.close();
    try {
        auto engine = open(path);
        // Begun and committed by hand, with no rollback on failure, as the whole file is removed
        // then.
        engine->exec("BEGIN IMMEDIATE", QStringLiteral("create"));
        engine->exec(schemaSql, QStringLiteral("create"));
        engine->exec("COMMIT", QStringLiteral("create"));
    } catch (...) {
        // By now unwinding has destroyed the engine and closed its connection, which matters where
        // an open file can't be removed. The file is one this call made, since NewOnly refused an
        // existing one.
        QFile::remove(path);
        throw;
    }
}

SqliteEngine::SqliteEngine(sqlite3* db, QString path) : db_(db), path_(std::move(path)) {}

SqliteEngine::~SqliteEngine()
{
    // Closing rolls back a transaction still open. With close_v2 a statement not yet finalized
    // delays the real closing until it is, and a null handle is ignored.
    sqlite3_close_v2(db_);
}

// Turns a result code into an exception; every path throws, so callers go on as if it never
// returns. It must be called before the connection is used again, as the detail is the message of
// the last call on it.
void SqliteEngine::fail(int rc, const QString& doing) const
{
    const QString shown = displayPath(path_);
    const QString detail = QString::fromUtf8(db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc));
    // `doing` is compared word for word: anything but "open" and "read" counts as a write and adds
    // that the change was not stored. A new kind of read has to use one of these two words.
    const bool writing = doing != QLatin1String("open") && doing != QLatin1String("read");
    const QString notDone = writing ? QStringLiteral(" The change was not stored.") : QString();
    // The low byte is the primary code: a broken unique constraint comes as 2067, and 2067 & 0xff
    // is 19, SQLITE_CONSTRAINT.
    switch (rc & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        throw DataError(QStringLiteral("The database \"%1\" is locked by another program.%2 Try again in a moment.")
                            .arg(shown, notDone));
    case SQLITE_READONLY:
        throw DataError(QStringLiteral("The database \"%1\" is read-only.%2").arg(shown, notDone));
    case SQLITE_NOTADB:
        throw DataError(QStringLiteral("\"%1\" is not a database file that this program can read.").arg(shown));
    case SQLITE_CORRUPT:
        throw DataError(QStringLiteral("The database \"%1\" is damaged.%2").arg(shown, notDone));
    case SQLITE_FULL:
        throw DataError(QStringLiteral("The disk holding \"%1\" is full.%2").arg(shown, notDone));
    case SQLITE_CANTOPEN:
    case SQLITE_PERM:
    case SQLITE_AUTH:
        throw DataError(QStringLiteral("Cannot open the database \"%1\": you do not have permission, or the file is gone.")
                            .arg(shown));
    case SQLITE_IOERR:
        throw DataError(QStringLiteral("Reading or writing \"%1\" failed (%2).%3").arg(shown, detail, notDone));
    case SQLITE_CONSTRAINT:
        throw DataError(QStringLiteral("The database refused the row: %1.%2").arg(detail, notDone));
    default:
        throw DataError(QStringLiteral("Database error in \"%1\": %2.%3").arg(shown, detail, notDone));
    }
}

void SqliteEngine::exec(const char* sql, const QString& doing)
{
    // Runs all the statements in `sql` in turn and stops at the first that fails; rows they give
    // are dropped. Those before the failure stay done unless a transaction around them is rolled
    // back.
    const int rc = sqlite3_exec(db_, sql, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK)
        fail(rc, doing);
}

bool SqliteEngine::isReadOnly() const
{
    // SQLite answers 1 for read-only, 0 for writable and -1 for an unknown database name; only the
    // first counts.
    return sqlite3_db_readonly(db_, "main") == 1;
}

TableInfo SqliteEngine::describeTable(const QString& table)
{
    const QString read = QStringLiteral("read");
    TableInfo info;
    {
        int rc = 0;
        // NOCASE finds the table however its ASCII letters are cased, and the name as stored is
        // what goes into `info`, so later statements use the file's own spelling.
        Statement find(db_, QStringLiteral("SELECT name FROM sqlite_schema WHERE type IN ('table','view') AND name = ?1 COLLATE NOCASE"), &rc);
        if (rc != SQLITE_OK)
            fail(rc, read);
        const QByteArray name = table.toUtf8();
        sqlite3_bind_text(find.get(), 1, name.constData(), int(name.size()), SQLITE_TRANSIENT);
        rc = sqlite3_step(find.get());
        if (rc == SQLITE_DONE)
            throw DataError(QStringLiteral("The database \"%1\" has no table \"%2\".").arg(displayPath(path_), table));
        if (rc != SQLITE_ROW)
            fail(rc, read);
        info.name = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(find.get(), 0)));
    }
    int rc = 0;
    Statement columns(db_, QStringLiteral("SELECT name, type, pk FROM pragma_table_info(?1)"), &rc);
    if (rc != SQLITE_OK)
        fail(rc, read);
    const QByteArray name = info.name.toUtf8();
    sqlite3_bind_text(columns.get(), 1, name.constData(), int(name.size()), SQLITE_TRANSIENT);
    int keyColumns = 0;
    QString keyName, keyType;
    while ((rc = sqlite3_step(columns.get())) == SQLITE_ROW) {
        ColumnInfo c;
        c.name = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(columns.get(), 0)));
        c.declaredType = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(columns.get(), 1)));
        // `pk` is the column's place in the primary key, from 1, and 0 outside it. With a key of
        // several columns keyName ends up as the last one listed, which does no harm as it is used
        // only when keyColumns is 1.
        if (sqlite3_column_int(columns.get(), 2) > 0) {
            ++keyColumns;
            keyName = c.name;
            keyType = c.declaredType;
        }
        info.columns.push_back(c);
    }
    if (rc != SQLITE_DONE)
        fail(rc, read);
    // A single INTEGER PRIMARY KEY is SQLite's own row number; any other table
    // is keyed by rowid.
    info.keyIsColumn = keyColumns == 1 && keyType.compare(QLatin1String("INTEGER"), Qt::CaseInsensitive) == 0;
    info.key = info.keyIsColumn ? keyName : QStringLiteral("rowid");
    for (ColumnInfo& c : info.columns) {
        int autoInc = 0;
        const QByteArray column = c.name.toUtf8();
        sqlite3_table_column_metadata(db_, "main", name.constData(), column.constData(), nullptr, nullptr, nullptr,
                                      nullptr, &autoInc);
        c.kind = sqliteColumnKind(c.declaredType, autoInc != 0);
    }
    return info;
}

void SqliteEngine::readRows(const TableInfo& table, const std::vector<ColumnSpec>& columns,
                            const std::function<void(const RowReader&)>& eachRow)
{
    QStringList names;
    for (const ColumnSpec& c : columns)
        names << sqlIdentifier(c.name);
    const QString key = table.keyIsColumn ? sqlIdentifier(table.key) : table.key;
    // The key is added after the asked columns, so the callback finds it at index columns.size():
    // with three columns at 0 to 2, the key is at 3.
    names << key;
    int rc = 0;
    Statement select(db_, QStringLiteral("SELECT %1 FROM %2 ORDER BY %3").arg(names.join(u','), sqlIdentifier(table.name), key), &rc);
    if (rc != SQLITE_OK)
        fail(rc, QStringLiteral("read"));
    SqliteRowReader reader(select.get());
    // eachRow must copy what it wants to keep, as the next step replaces the row under the reader.
    // An exception it throws ends the read, and the statement is finalized on the way out.
    while ((rc = sqlite3_step(select.get())) == SQLITE_ROW)
        eachRow(reader);
    // The loop ends on whatever is not a row; only SQLITE_DONE means that all rows came, so an
    // error halfway is not taken for the end of the table.
    if (rc != SQLITE_DONE)
        fail(rc, QStringLiteral("read"));
}

std::int64_t SqliteEngine::insertRow(const TableInfo& table, const std::vector<ColumnSpec>& columns,
                                     const std::vector<Value>& values)
{
    const QString doing = QStringLiteral("insert");
    QStringList names, marks;
    for (const ColumnSpec& c : columns) {
        names << sqlIdentifier(c.name);
        marks << QStringLiteral("?");
    }
    // SQL has no empty column list, so a row without given values needs the DEFAULT VALUES form.
    const QString sql = columns.empty()
        ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(sqlIdentifier(table.name))
        : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(sqlIdentifier(table.name), names.join(u','), marks.join(u','));
    // Made before the statement and so destroyed after it: on an exception the insert is finalized
    // first and the rollback follows.
    Transaction transaction(*this, doing);
    int rc = 0;
    Statement insert(db_, sql, &rc);
    if (rc != SQLITE_OK)
        fail(rc, doing);
    for (std::size_t i = 0; i < columns.size(); ++i)
        bindValue(insert.get(), int(i) + 1, columns[i], values[i]);
    rc = sqlite3_step(insert.get());
    if (rc != SQLITE_DONE)
        fail(rc, doing);
    // The row number SQLite gave the new row, which is also the value of the key column when the
    // table has one. It is read before another insert on this connection can replace it.
    const std::int64_t key = sqlite3_last_insert_rowid(db_);
    transaction.commit();
    return key;
}

void SqliteEngine::updateRow(const TableInfo& table, std::int64_t key, const std::vector<ColumnSpec>& columns,
                             const std::vector<Value>& before, const std::vector<Value>& after)
{
    const QString doing = QStringLiteral("update");
    QStringList sets;
    for (const ColumnSpec& c : columns)
        sets << sqlIdentifier(c.name) + QStringLiteral(" = ?");
    const QString keyName = table.keyIsColumn ? sqlIdentifier(table.key) : table.key;
    // The marks are numbered by their order in the text: new values, key, old values. With three
    // columns these are 1 to 3, 4, and 5 to 7, and the binding below must keep that order.
    // stillHolds begins with a space, which keeps the key's mark apart from AND.
    const QString sql = QStringLiteral("UPDATE %1 SET %2 WHERE %3 = ?%4")
                            .arg(sqlIdentifier(table.name), sets.join(u','), keyName, stillHolds(columns));
    Transaction transaction(*this, doing);
    int rc = 0;
    Statement update(db_, sql, &rc);
    if (rc != SQLITE_OK)
        fail(rc, doing);
    int index = 1;
    for (std::size_t i = 0; i < columns.size(); ++i)
        bindValue(update.get(), index++, columns[i], after[i]);
    sqlite3_bind_int64(update.get(), index++, key);
    bindAsRead(update.get(), index, columns, before);
    rc = sqlite3_step(update.get());
    if (rc != SQLITE_DONE)
        fail(rc, doing);
    // No changed row means that the key is gone or that a column no longer holds its old value;
    // SQLite reports neither as an error. Rows changed by triggers are not in this count. Throwing
    // before the commit leaves the rollback to the transaction, or to the outer one when nested.
    if (sqlite3_changes(db_) != 1)
        throw ConflictError::onStore();
    transaction.commit();
}

void SqliteEngine::deleteRow(const TableInfo& table, std::int64_t key, const std::vector<ColumnSpec>& columns,
                             const std::vector<Value>& before)
{
    const QString doing = QStringLiteral("delete");
    const QString keyName = table.keyIsColumn ? sqlIdentifier(table.key) : table.key;
    const QString sql = QStringLiteral("DELETE FROM %1 WHERE %2 = ?%3").arg(sqlIdentifier(table.name), keyName, stillHolds(columns));
    Transaction transaction(*this, doing);
    int rc = 0;
    Statement remove(db_, sql, &rc);
    if (rc != SQLITE_OK)
        fail(rc, doing);
    // The key is parameter 1, so the old values start at 2.
    sqlite3_bind_int64(remove.get(), 1, key);
    bindAsRead(remove.get(), 2, columns, before);
    rc = sqlite3_step(remove.get());
    if (rc != SQLITE_DONE)
        fail(rc, doing);
    // As in updateRow, zero means that the row is gone or was changed since it was read; it is
    // then left as it is.
    if (sqlite3_changes(db_) != 1)
        throw ConflictError::onDelete();
    transaction.commit();
}

// One IMMEDIATE transaction around every row added; an AUTOINCREMENT table
// keeps its numbering past the highest key inserted by itself.
class SqliteEngine::Loader : public TableLoader {
public:
    // The transaction starts before the check for rows, so no other connection can add some
    // between the check and the inserts. It stays open as long as the loader, and other writers
    // wait meanwhile. When the constructor throws, the members already made are destroyed and the
    // transaction is rolled back.
    Loader(SqliteEngine& engine, const TableInfo& table, const std::vector<ColumnSpec>& columns)
        : engine_(engine), columns_(columns), transaction_(engine, QStringLiteral("insert"))
    {
        const QString doing = QStringLiteral("insert");
        int rc = 0;
        {
            // The block finalizes this query before the insert is prepared. EXISTS stops at the
            // first row, so a large table is refused as fast as a small one.
            Statement any(engine_.db_, QStringLiteral("SELECT EXISTS (SELECT 1 FROM %1)").arg(sqlIdentifier(table.name)), &rc);
            if (rc != SQLITE_OK)
                engine_.fail(rc, doing);
            rc = sqlite3_step(any.get());
            if (rc != SQLITE_ROW)
                engine_.fail(rc, doing);
            if (sqlite3_column_int(any.get(), 0) != 0)
                throw DataError(QStringLiteral("The table \"%1\" in \"%2\" already holds rows; nothing was added to it.")
                                    .arg(table.name, displayPath(engine_.path_)));
        }
        QStringList names, marks;
        for (const ColumnSpec& c : columns) {
            names << sqlIdentifier(c.name);
            marks << QStringLiteral("?");
        }
        // Prepared once and run again for each row, which saves parsing the same SQL every time.
        insert_ = std::make_unique<Statement>(
            engine_.db_,
            QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(sqlIdentifier(table.name), names.join(u','), marks.join(u',')),
            &rc);
        if (rc != SQLITE_OK)
            engine_.fail(rc, doing);
    }

    void add(const std::vector<Value>& values) override
    {
        for (std::size_t i = 0; i < columns_.size(); ++i)
            bindValue(insert_->get(), int(i) + 1, columns_[i], values[i]);
        const int rc = sqlite3_step(insert_->get());
        // Reset before the result is looked at, so that the statement can be bound again. Bindings
        // outlive a reset, but add replaces every one of them, so nothing of the row before is
        // left.
        sqlite3_reset(insert_->get());
        if (rc != SQLITE_DONE)
            engine_.fail(rc, QStringLiteral("insert"));
    }

    void commit() override
    {
        // The statement is finalized before COMMIT, and add must not be called afterwards, as it
        // would find no statement. A loader destroyed without a commit rolls back all its rows,
        // unless an outer transaction decides.
        insert_.reset();
        transaction_.commit();
    }

private:
    SqliteEngine& engine_;
    std::vector<ColumnSpec> columns_;
    Transaction transaction_;
    // Declared after transaction_ and so destroyed before it: the statement is gone when the
    // rollback runs.
    std::unique_ptr<Statement> insert_;
};

std::unique_ptr<TableLoader> SqliteEngine::loadTable(const TableInfo& table, const std::vector<ColumnSpec>& columns)
{
    // The loader keeps a reference to this engine, so the engine must outlive it. Other writes
    // made on the engine meanwhile join the loader's transaction and share its end.
    return std::make_unique<Loader>(*this, table, columns);
}
