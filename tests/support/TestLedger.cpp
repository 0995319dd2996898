/*
 * Makes, fills, changes and reads a test's ledger on either backend: an SQLite file in a temporary
 * folder, or a schema of its own on a PostgreSQL server. The constructor sets the working
 * directory and the schema before it creates the table and adds rows, and the destructor undoes
 * this. The SQL helpers open a connection for one call and close it again; only a Lock keeps one
 * open between calls. Failures of the set-up go through failSetup(), which marks the test as
 * failed.
 */
#include "support/TestLedger.h"

#include "ledger/BalanceKeeping.h"
#include "ledger/LedgerFile.h"
#include "platform/data/DataError.h"
#include "platform/data/SqlIdentifier.h"
#include "platform/data/Utf8.h"

#include <libpq-fe.h>
#include <sqlite3.h>
#include <QCoreApplication>
#include <QDir>
#include <QTest>

QString describe(const Entry& e)
{
    // All six values go into one arg() call, so a "%1" inside a name is not taken for a place
    // marker. An entry without an ID gives, say, {-|Income|100|||Salary}.
    return QStringLiteral("{%1|%2|%3|%4|%5|%6}")
        .arg(e.id ? QString::number(*e.id) : QStringLiteral("-"), e.type, e.income, e.outcome, e.balance, e.name);
}

QString testServer()
{
    return qEnvironmentVariable("LEDGER_TEST_PG");
}

QString testServerSecondUser()
{
    return qEnvironmentVariable("LEDGER_TEST_PG_USER2");
}

namespace {

void failSetup(const QString& what)
{
    QTest::qFail(qPrintable(what), __FILE__, __LINE__);
}

// A connection of the test's own to the test server.
class ServerLink {
public:
    explicit ServerLink(const QString& info) : conn_(PQconnectdb(info.toUtf8().constData()))
    {
        if (PQstatus(conn_) != CONNECTION_OK)
            failSetup(QStringLiteral("cannot reach the test server: %1").arg(QString::fromUtf8(PQerrorMessage(conn_))));
        // Drops the server's notices, such as those of DROP ... IF EXISTS, which libpq would
        // otherwise print to stderr.
        PQsetNoticeProcessor(
            conn_, [](void*, const char*) {}, nullptr);
    }
    ~ServerLink() { PQfinish(conn_); }
    ServerLink(const ServerLink&) = delete;
    ServerLink& operator=(const ServerLink&) = delete;

    PGconn* get() const { return conn_; }

    // Runs SQL, with its parameters bound; fails the test when it fails.
    PGresult* run(const QString& sql, const QStringList& params = {}) const
    {
        std::vector<QByteArray> texts;
        std::vector<const char*> values;
        for (const QString& p : params)
            texts.push_back(p.toUtf8());
        // `values` points into `texts`, so it is filled only once `texts` has stopped growing. A
        // null QString is bound as SQL NULL, an empty but non-null one as an empty string.
        for (std::size_t i = 0; i < texts.size(); ++i)
            values.push_back(params[int(i)].isNull() ? nullptr : texts[i].constData());
        // PQexec accepts several statements in one string, PQexecParams just one, so SQL with
        // parameters must be a single statement.
        PGresult* r = params.isEmpty()
                          ? PQexec(conn_, sql.toUtf8().constData())
                          : PQexecParams(conn_, sql.toUtf8().constData(), int(values.size()), nullptr, values.data(), nullptr, nullptr, 0);
        const ExecStatusType status = PQresultStatus(r);
        if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK)
            failSetup(QStringLiteral("SQL failed: %1 (%2)").arg(QString::fromUtf8(PQerrorMessage(conn_)), sql));
        // The result is the caller's to release with PQclear(), as exec() does.
        return r;
    }
    void exec(const QString& sql, const QStringList& params = {}) const { PQclear(run(sql, params)); }

private:
    PGconn* conn_;
};

// The schema's name is letters, digits and "_": it needs no quoting here.
QString searchPathOption(const QString& schema)
{
    // The leading space lets this follow a connection string. With the search path set at
    // connection, "AList" without a schema name means the table of this test.
    return QStringLiteral(" options='-c search_path=%1'").arg(schema);
}

QString nullIfEmpty(const QString& s)
{
    // A null string is what ServerLink::run() binds as NULL.
    return s.isEmpty() ? QString() : s;
}

class FileLock : public TestLedger::Lock {
public:
    explicit FileLock(const QString& path)
    {
        sqlite3_open(QFile::encodeName(path).constData(), &db_);
        // BEGIN IMMEDIATE takes the write lock at once rather than at the first write. No busy
        // timeout is set, so a lock held elsewhere fails the set-up straight away.
        if (sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK)
            failSetup(QStringLiteral("could not lock the file"));
    }
    ~FileLock() override
    {
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(db_);
    }

private:
    sqlite3* db_ = nullptr;
};

class ServerLock : public TestLedger::Lock {
public:
    // EXCLUSIVE mode blocks writers but still lets a plain SELECT through. The lock lasts as long
    // as the transaction, which ends when link_ closes its connection.
    explicit ServerLock(const QString& info) : link_(info) { link_.exec(QStringLiteral("BEGIN; LOCK TABLE \"AList\" IN EXCLUSIVE MODE")); }

private:
    ServerLink link_;
};

// Tells apart the schemas of one process, as the process ID does those of several: the second one
// of process 4711 is ledger_test_4711_2.
int schemaCount = 0;

}  // namespace

TestLedger::TestLedger(const std::vector<Entry>& entries, bool create, Backend backend) : backend_(backend)
{
    previous_ = QDir::currentPath();
    QDir::setCurrent(dir_.path());
    if (backend_ == Backend::Server) {
        if (testServer().isEmpty())
            failSetup(QString::fromLatin1(kNoServer));
        schema_ = QStringLiteral("ledger_test_%1_%2").arg(QCoreApplication::applicationPid()).arg(++schemaCount);
        ServerLink link(testServer());
        const QString schema = sqlIdentifier(schema_);
        // A process that ended without its destructor may have left a schema of this name, since
        // process IDs are used again.
        link.exec(QStringLiteral("DROP SCHEMA IF EXISTS %1 CASCADE; CREATE SCHEMA %1").arg(schema));
        if (!testServerSecondUser().isEmpty()) {
            const QString other = sqlIdentifier(testServerSecondUser());
            // Default privileges reach only objects made later by the same user, so they must be
            // set before the table is created.
            link.exec(QStringLiteral("GRANT USAGE ON SCHEMA %1 TO %2;"
                                     " ALTER DEFAULT PRIVILEGES IN SCHEMA %1 GRANT ALL ON TABLES TO %2;"
                                     " ALTER DEFAULT PRIVILEGES IN SCHEMA %1 GRANT ALL ON SEQUENCES TO %2")
                          .arg(schema, other));
        }
    }
    // Without `create` there is no table, and `entries` is ignored.
    if (create) {
        // A ledger as another program makes it: the tools' own keep their
        // balance, see keepBalance().
        ledger::create(location(), /*keepBalance=*/false);
        add(entries);
    }
}

TestLedger::~TestLedger()
{
    // dir_ removes the folder after this body, so the process must have left it by then; some
    // systems refuse to delete a working directory.
    QDir::setCurrent(previous_);
    if (backend_ == Backend::Server && !testServer().isEmpty()) {
        ServerLink link(testServer());
        // The drop waits for locks other sessions still hold on the table; the timeout turns an
        // endless wait into a failed test.
        link.exec(QStringLiteral("SET lock_timeout = '10s'; DROP SCHEMA IF EXISTS %1 CASCADE").arg(sqlIdentifier(schema_)));
    }
}

QString TestLedger::path() const
{
    return dir_.filePath(QStringLiteral("LEDGERDB.MDB"));
}

ledger::Location TestLedger::location(const QString& user) const
{
    if (backend_ == Backend::File)
        return ledger::Location();
    QString info = testServer() + searchPathOption(schema_);
    // libpq takes the last value given for a keyword, so this user replaces the one in the test
    // server's string.
    if (!user.isEmpty())
        info += QStringLiteral(" user=") + user;
    return ledger::Location::atServer(info);
}

QString TestLedger::argument() const
{
    return backend_ == Backend::File ? path() : QStringLiteral("pg:") + location().server;
}

QString TestLedger::name() const
{
    if (backend_ == Backend::File)
        return path();
    // Asks a live connection, since the connection string may leave the host, port or database to
    // libpq's defaults.
    ServerLink link(testServer());
    return QStringLiteral("\"%1\" at %2:%3")
        .arg(QString::fromUtf8(PQdb(link.get())), QString::fromUtf8(PQhost(link.get())), QString::fromUtf8(PQport(link.get())));
}

bool TestLedger::exists() const
{
    return ledger::exists(backend_ == Backend::File ? ledger::Location::inFile(path()) : location());
}

namespace {

QString sqlText(const QString& s, bool numeric)
{
    // Empty always becomes NULL, so add() cannot store an empty text. Numbers go in as they stand
    // and must be valid SQL; in text each quote is doubled, so Dad's becomes 'Dad''s'.
    if (s.isEmpty())
        return QStringLiteral("NULL");
    if (numeric)
        return s;
    QString q = s;
    q.replace(u'\'', QStringLiteral("''"));
    return u'\'' + q + u'\'';
}

}  // namespace

void TestLedger::add(const std::vector<Entry>& entries)
{
    if (entries.empty())
        return;
    if (backend_ == Backend::Server) {
        ServerLink link(location().server);
        // The transaction spans the calls below because they share this one connection.
        link.exec(QStringLiteral("BEGIN"));
        for (const Entry& e : entries) {
            // An entry without an ID takes the sequence's next number. A given ID does not move
            // the sequence, hence the setval at the end: after IDs 1 to 4 the next row gets 5.
            link.exec(
                QStringLiteral("INSERT INTO \"AList\" (\"ID\", \"TypeName\", \"Income\", \"Outcome\", \"Balance\", \"ActName\")"
                               " VALUES (coalesce($1::integer, nextval(pg_get_serial_sequence('\"AList\"', 'ID'))), $2, $3, $4, $5, $6)"),
                {e.id ? QString::number(*e.id) : QString(), nullIfEmpty(e.type), nullIfEmpty(e.income), nullIfEmpty(e.outcome),
                 nullIfEmpty(e.balance), nullIfEmpty(e.name)});
        }
        // As the file does, number later rows past the highest given.
        link.exec(QStringLiteral("SELECT setval(pg_get_serial_sequence('\"AList\"', 'ID'), max(\"ID\")) FROM \"AList\"; COMMIT"));
        return;
    }
    QStringList sql;
    for (const Entry& e : entries) {
        // The values are written into the SQL itself, as exec() binds no parameters; sqlText()
        // does the quoting.
        sql << QStringLiteral("INSERT INTO AList (ID, TypeName, Income, Outcome, Balance, ActName) VALUES (%1,%2,%3,%4,%5,%6);")
                   .arg(e.id ? QString::number(*e.id) : QStringLiteral("NULL"), sqlText(e.type, false), sqlText(e.income, true),
                        sqlText(e.outcome, true), sqlText(e.balance, true), sqlText(e.name, false));
    }
    // One transaction: a commit each would sync the file each time.
    exec(QStringLiteral("BEGIN;\n") + sql.join(u'\n') + QStringLiteral("\nCOMMIT;"));
}

void TestLedger::exec(const QString& sql) const
{
    if (backend_ == Backend::Server) {
        ServerLink(location().server).exec(sql);
        return;
    }
    sqlite3* db = nullptr;
    // Opened without SQLITE_OPEN_CREATE, so a missing ledger is an error and not a new empty file.
    sqlite3_open_v2(QFile::encodeName(path()).constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
    // Waits up to five seconds for another connection's lock before the statement fails as busy.
    sqlite3_busy_timeout(db, 5000);
    char* error = nullptr;
    const int rc = sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &error);
    // Copied before sqlite3_free() releases SQLite's own text.
    const QString message = error ? QString::fromUtf8(error) : QString();
    sqlite3_free(error);
    sqlite3_close(db);
    if (rc != SQLITE_OK)
        failSetup(QStringLiteral("SQL failed: %1 (%2)").arg(message, sql));
}

QString TestLedger::attempt(const QString& sql, const QString& user) const
{
    if (backend_ == Backend::Server) {
        // Does not use ServerLink, whose run() would fail the test on the very SQL errors this
        // method is meant to return. Failing to connect still fails the test.
        PGconn* conn = PQconnectdb(location(user).server.toUtf8().constData());
        PQsetNoticeProcessor(
            conn, [](void*, const char*) {}, nullptr);
        QString error;
        if (PQstatus(conn) != CONNECTION_OK) {
            failSetup(QStringLiteral("cannot reach the test server: %1").arg(QString::fromUtf8(PQerrorMessage(conn))));
        } else {
            PGresult* r = PQexec(conn, sql.toUtf8().constData());
            const ExecStatusType status = PQresultStatus(r);
            if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK)
                error = QString::fromUtf8(PQresultErrorField(r, PG_DIAG_MESSAGE_PRIMARY));
            PQclear(r);
        }
        PQfinish(conn);
        return error;
    }
    sqlite3* db = nullptr;
    sqlite3_open_v2(QFile::encodeName(path()).constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
    sqlite3_busy_timeout(db, 5000);
    char* message = nullptr;
    const int rc = sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &message);
    // SQLite may leave `message` null on an error; the connection's own text is then used, which
    // must be read before the close below.
    const QString error = rc == SQLITE_OK ? QString() : QString::fromUtf8(message ? message : sqlite3_errmsg(db));
    sqlite3_free(message);
    sqlite3_close(db);
    return error;
}

void TestLedger::makeTable(const QString& columns) const
{
    if (backend_ == Backend::Server) {
        exec(QStringLiteral("CREATE TABLE AList (%1)").arg(columns));
        return;
    }
    QFile file(path());
    // NewOnly refuses a file that exists. The file is made here because exec() does not create
    // one, and SQLite takes an empty file as an empty database.
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        failSetup(QStringLiteral("the ledger file is there already"));
    file.close();
    exec(QStringLiteral("CREATE TABLE AList (%1)").arg(columns));
}

void TestLedger::keepBalance() const
{
    ledger::LedgerFile file(location());
    file.engine().inTransaction([&] {
        // The table is locked in the same transaction and before the keeping starts, so that no
        // other program changes rows in between.
        file.engine().lockTable(file.table());
        ledger::startKeeping(file);
    });
}

void TestLedger::keepBalanceInOlderForm() const
{
    // The script is server.sql or file.sql, from a folder fixed at build time, and runs as a whole
    // in one exec().
    QFile sql(QStringLiteral(OLDER_KEEPING_DIR "/%1.sql").arg(backend_ == Backend::Server ? "server" : "file"));
    if (!sql.open(QIODevice::ReadOnly))
        failSetup(QStringLiteral("cannot read %1").arg(sql.fileName()));
    exec(QString::fromUtf8(sql.readAll()));
}

void TestLedger::refuseUpdates(bool refuse) const
{
    if (backend_ == Backend::Server) {
        // The triggers fire for each row, so an update that matches no row still succeeds. Calls
        // must alternate: refusing twice fails as the trigger exists, and so does lifting it when
        // there is none. On the server the trigger is dropped before the function it depends on.
        exec(refuse
                 ? QStringLiteral("CREATE FUNCTION refuse() RETURNS trigger LANGUAGE plpgsql AS $$BEGIN RAISE EXCEPTION 'refused'; END$$;"
                                  " CREATE TRIGGER refuse BEFORE UPDATE ON \"AList\" FOR EACH ROW EXECUTE FUNCTION refuse()")
                 : QStringLiteral("DROP TRIGGER refuse ON \"AList\"; DROP FUNCTION refuse()"));
        return;
    }
    exec(refuse ? QStringLiteral("CREATE TRIGGER refuse BEFORE UPDATE ON AList BEGIN SELECT RAISE(ABORT, 'refused'); END")
                : QStringLiteral("DROP TRIGGER refuse"));
}

std::unique_ptr<TestLedger::Lock> TestLedger::lockByAnotherProgram() const
{
    // Let the lock go before the TestLedger is destroyed: an open ServerLock would keep the
    // destructor's DROP SCHEMA waiting until its timeout.
    if (backend_ == Backend::Server)
        return std::make_unique<ServerLock>(location().server);
    return std::make_unique<FileLock>(path());
}

std::vector<Entry> TestLedger::rows() const
{
    std::vector<Entry> out;
    if (backend_ == Backend::Server) {
        // Checked first because a query on a missing table would fail the test in run().
        if (!exists())
            return out;
        ServerLink link(location().server);
        // trim_scale drops trailing zeros, so 12.50 reads as 12.5 and 13.00 as 13.
        PGresult* r =
            link.run(QStringLiteral("SELECT \"ID\", \"TypeName\", trim_scale(\"Income\"::numeric), trim_scale(\"Outcome\"::numeric),"
                                    " trim_scale(\"Balance\"::numeric), \"ActName\" FROM \"AList\" ORDER BY \"ID\""));
        // NULL gives a null QString, which compares equal to an empty one, so comparing entries
        // does not tell NULL from empty text.
        auto text = [&](int row, int c) {
            // Not QString::fromUtf8, which drops a leading U+FEFF.
            return PQgetisnull(r, row, c) ? QString() : utf8::decodeLossy(PQgetvalue(r, row, c));
        };
        for (int row = 0; row < PQntuples(r); ++row)
            out.push_back(Entry{text(row, 0).toLongLong(), text(row, 1), text(row, 2), text(row, 3), text(row, 4), text(row, 5)});
        PQclear(r);
        return out;
    }
    return rowsOf(path());
}

std::vector<Entry> TestLedger::rowsOf(const QString& path)
{
    std::vector<Entry> out;
    sqlite3* db = nullptr;
    // Read-only, so that looking at a missing file does not create it; the prepare then fails,
    // `stmt` stays null and the result is empty.
    sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(db, "SELECT ID, TypeName, Income, Outcome, Balance, ActName FROM AList ORDER BY ID", -1, &stmt, nullptr);
    auto text = [&](int c) {
        const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt, c));
        // The byte count is asked for after sqlite3_column_text(), so it is the length of that
        // UTF-8 text; passing it along keeps any zero bytes within the text.
        return p ? utf8::decodeLossy(std::string_view(p, std::size_t(sqlite3_column_bytes(stmt, c)))) : QString();
    };
    while (stmt && sqlite3_step(stmt) == SQLITE_ROW)
        out.push_back(Entry{sqlite3_column_int64(stmt, 0), text(1), text(2), text(3), text(4), text(5)});
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return out;
}

std::vector<Entry> sampleEntries()
{
    // The balances follow from the amounts: 100, less 12.5 is 87.5, less 7.25 is 80.25, plus 19.99
    // is 100.24. A changed amount changes every balance from its row on.
    return {
        {1, QStringLiteral("Income"), QStringLiteral("100"), {}, QStringLiteral("100"), QStringLiteral("Salary")},
        {2, QStringLiteral("Outcome"), {}, QStringLiteral("12.5"), QStringLiteral("87.5"), QStringLiteral("Lunch")},
        {3, QStringLiteral("Outcome"), {}, QStringLiteral("7.25"), QStringLiteral("80.25"), QStringLiteral("Bus")},
        {4, QStringLiteral("Income"), QStringLiteral("19.99"), {}, QStringLiteral("100.24"), QStringLiteral("Gift")},
    };
}

std::vector<Entry> manyEntries(int n)
{
    std::vector<Entry> out;
    // Income and balance stay empty and are stored as NULL; the first entry is {1|Outcome||1||row
    // 1}. Zero or a negative `n` gives no entries.
    for (int i = 1; i <= n; ++i)
        out.push_back(Entry{i, QStringLiteral("Outcome"), {}, QString::number(i), {}, QStringLiteral("row %1").arg(i)});
    return out;
}
