#include "platform/data/sqlite/SqliteSession.h"

#include "platform/data/DataError.h"
#include "platform/data/RegularFile.h"
#include "platform/data/ShownPath.h"
#include "platform/data/sqlite/SqliteFailure.h"
#include "platform/data/sqlite/SqliteFileHeader.h"
#include "platform/data/sqlite/SqlitePathLength.h"

#include <sqlite3.h>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

namespace {

// The context of this file's texts in the translations: the engine's.
struct Text {
    Q_DECLARE_TR_FUNCTIONS(SqliteEngine)
};

}  // namespace

SqliteSession::SqliteSession(const QString& path, std::chrono::milliseconds busyTimeout) : path_(path), busyTimeout_(busyTimeout)
{
    const QFileInfo info(path);
    const QString shown = name();
    auto cannotOpen = [&](const QString& reason) { raise(Failure{FailureKind::CannotOpen, Operation::Open, shown, {}, {}, reason}); };
    if (!info.exists())
        cannotOpen(Text::tr("there is no such file"));
    if (const QString why = whyNotRegularFile(path); !why.isEmpty())
        raise(Failure{FailureKind::CannotOpen, Operation::Open, shown, {}, {}, why});
    if (!info.isReadable())
        raise(Failure{FailureKind::NoPermission, Operation::Open, shown, {}, {}, {}});
    // SQLite would only call such a file "not a database"; say what it is.
    if (const QString kind = foreignDatabaseKind(path); !kind.isEmpty())
        throw ForeignFormatError(Text::tr("%1 is a %2 database, not a SQLite one, and cannot be opened as it is.").arg(shown, kind), kind);

    const QByteArray file = QFile::encodeName(path);
    const int rc = sqlite3_open_v2(file.constData(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
    try {
        if (rc != SQLITE_OK)
            fail(rc, Operation::Open);
        sqlite3_extended_result_codes(db_, 1);
        sqlite3_busy_handler(db_, &SqliteSession::retryWhileLocked, this);
        // The first read tells whether the file is a database at all.
        exec("PRAGMA synchronous = FULL; SELECT count(*) FROM sqlite_schema", Operation::Open);
    } catch (...) {
        // A constructor that throws has no destructor run.
        sqlite3_close_v2(db_);
        throw;
    }
}

SqliteSession::~SqliteSession()
{
    sqlite3_close_v2(db_);
}

QString SqliteSession::shownName() const
{
    return shownPath(path_);
}

QString SqliteSession::name() const
{
    return QStringLiteral("\"%1\"").arg(shownName());
}

void SqliteSession::fail(int rc, Operation operation) const
{
    // SQLite says no more than "unable to open database file".
    if ((rc & 0xff) == SQLITE_CANTOPEN) {
        if (const QString why = sqliteWhyTooLong(path_); !why.isEmpty())
            raise(Failure{FailureKind::CannotOpen, operation, name(), {}, {}, why});
    }
    raise(sqliteFailure(rc, operation, name(), QString::fromUtf8(db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc))));
}

void SqliteSession::exec(const char* sql, Operation operation)
{
    const int rc = sqlite3_exec(db_, sql, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK)
        fail(rc, operation);
}

// SQLite's own busy timeout sleeps longer and longer between tries, up to
// 100 ms, and a reader then keeps missing the short gaps between the commits
// of a program that writes often; trying every millisecond finds them.
int SqliteSession::retryWhileLocked(void* self, int tries)
{
    auto* session = static_cast<SqliteSession*>(self);
    if (tries == 0)
        session->lockedFor_.start();
    if (session->lockedFor_.hasExpired(session->busyTimeout_.count()))
        return 0;
    sqlite3_sleep(1);
    return 1;
}
