#include "platform/data/sqlite/SqliteFailure.h"

#include <sqlite3.h>
#include <QCoreApplication>

namespace {

// The context of this file's texts in the translations: the engine's.
struct Text {
    Q_DECLARE_TR_FUNCTIONS(SqliteEngine)
};

}  // namespace

Failure sqliteFailure(int rc, Operation operation, const QString& database, const QString& message)
{
    Failure f{FailureKind::Other, operation, database, message, {}, {}};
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
    return f;
}
