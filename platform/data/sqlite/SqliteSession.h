#pragma once

#include "platform/data/Failure.h"

#include <QElapsedTimer>
#include <QString>
#include <chrono>

struct sqlite3;

// One SQLite database file, open: how it is opened, how long a statement
// waits for another program's lock, its statements without parameters and
// what SQLite's failures mean.
//
// The file keeps the journal mode it has (rollback journal for files this
// program makes): the mode is stored in the file, so changing it would change
// it for every other program that shares the ledger, and WAL does not work on
// network folders. Every commit is made with synchronous=FULL.
class SqliteSession {
public:
    // Opens an existing file for reading and writing (read-only when the file
    // can't be written); never creates one. Raises a DataError saying in plain
    // words why it can't: no such file, not a regular file, no permission, a
    // database of another kind (ForeignFormatError), not a database.
    SqliteSession(const QString& path, std::chrono::milliseconds busyTimeout);
    ~SqliteSession();
    SqliteSession(const SqliteSession&) = delete;
    SqliteSession& operator=(const SqliteSession&) = delete;

    sqlite3* handle() const { return db_; }
    const QString& path() const { return path_; }
    // The file as messages show it: its path, and in name() quoted.
    QString shownName() const;
    QString name() const;

    [[noreturn]] void fail(int rc, Operation operation) const;
    // Runs SQL without parameters; raises unless it succeeded.
    void exec(const char* sql, Operation operation);

private:
    static int retryWhileLocked(void* self, int tries);

    sqlite3* db_ = nullptr;
    QString path_;
    std::chrono::milliseconds busyTimeout_;
    QElapsedTimer lockedFor_;
};
