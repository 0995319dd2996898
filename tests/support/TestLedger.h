#pragma once

#include "ledger/LedgerSchema.h"

#include <QMetaType>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>
#include <optional>
#include <vector>

// One ledger entry as a test writes or reads it; amounts as decimal text.
struct Entry {
    std::optional<qint64> id;
    QString type;
    QString income;
    QString outcome;
    QString balance;
    QString name;
    friend bool operator==(const Entry&, const Entry&) = default;
};

QString describe(const Entry& e);

// What holds a test's ledger: the file, or the test server.
enum class Backend { File, Server };
Q_DECLARE_METATYPE(Backend)

// The test server's connection string, from LEDGER_TEST_PG ("host=/tmp/x
// dbname=ledgertest user=ledgertest"); empty when it is not set. scripts/test
// starts a server of its own and sets it.
QString testServer();
// The second user of the test server (LEDGER_TEST_PG_USER2).
QString testServerSecondUser();
inline constexpr const char* kNoServer = "LEDGER_TEST_PG is not set: no PostgreSQL server to test against (scripts/test starts one)";

// A test's ledger, made as another program makes it (it does not keep its
// balance). For the file: "LEDGERDB.MDB" in a temporary folder of its own.
// For the server: the table "AList" in a schema of its own on the test
// server, dropped at the end, so that tests may run side by side. Either way
// the temporary folder is the working directory while the object lives.
class TestLedger {
public:
    explicit TestLedger(const std::vector<Entry>& entries = {}, bool create = true, Backend backend = Backend::File);
    ~TestLedger();
    TestLedger(const TestLedger&) = delete;
    TestLedger& operator=(const TestLedger&) = delete;

    Backend backend() const { return backend_; }
    QString dir() const { return dir_.path(); }
    QString path() const;
    // Where the program finds this ledger; on the server as `user` when given.
    ledger::Location location(const QString& user = {}) const;
    // The ledger as ledgerdb takes it: the file's path, or pg:CONNECTION.
    QString argument() const;
    // The ledger as ledgerdb names it: the file's path, or "ledgertest" at HOST:PORT.
    QString name() const;
    // Whether the ledger is there: the file, or the table on the server.
    bool exists() const;

    void add(const std::vector<Entry>& entries);
    // What the ledger holds now, read by a connection of its own; amounts as
    // plain decimals ("12.5", "13"). Nothing when there is no ledger.
    std::vector<Entry> rows() const;
    // What the ledger file at `path` holds.
    static std::vector<Entry> rowsOf(const QString& path);
    // Runs SQL on a connection of its own, as another program would. Write
    // identifiers in double quotes ("AList"), as both engines read them.
    void exec(const QString& sql) const;
    // The same where the SQL may fail: what the database said (its message
    // alone, without "ERROR:"), empty when it did not. On the server as
    // `user` when given. A failed statement leaves the rest of the SQL unrun.
    QString attempt(const QString& sql, const QString& user = {}) const;
    // Makes the table "AList" with these column definitions, in the backend's SQL.
    void makeTable(const QString& columns) const;
    // Makes the ledger keep its balance from now on, as "ledgerdb balance
    // --keep" does (its balances must be right).
    void keepBalance() const;
    // The same with the triggers an earlier ledgerdb made (support/olderkeeping),
    // on a ledger that does not keep its balance yet.
    void keepBalanceInOlderForm() const;
    // Makes every update of the ledger's rows fail with "refused", or no longer.
    void refuseUpdates(bool refuse) const;

    // Another program that holds a write lock on the ledger while it lives.
    class Lock {
    public:
        virtual ~Lock() = default;
    };
    std::unique_ptr<Lock> lockByAnotherProgram() const;

private:
    QTemporaryDir dir_;
    QString previous_;
    Backend backend_;
    QString schema_;
};

// A few entries of both kinds.
std::vector<Entry> sampleEntries();
// `n` outcome entries, numbered from 1 in their ID, amount and name ("row 1").
std::vector<Entry> manyEntries(int n);
