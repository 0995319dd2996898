#include "platform/data/sqlite/SqliteFailure.h"

#include <sqlite3.h>
#include <QCoreApplication>

#include <array>
#include <utility>

namespace {

// The context of this file's texts in the translations: the engine's.
struct Text {
    Q_DECLARE_TR_FUNCTIONS(SqliteEngine)
};

}  // namespace

namespace {

// The kind of failure of each of SQLite's primary result codes that says one.
constexpr std::array<std::pair<int, FailureKind>, 11> kKinds{{
    {SQLITE_BUSY, FailureKind::Locked},
    {SQLITE_LOCKED, FailureKind::Locked},
    {SQLITE_READONLY, FailureKind::ReadOnly},
    {SQLITE_NOTADB, FailureKind::NotADatabase},
    {SQLITE_CORRUPT, FailureKind::Damaged},
    {SQLITE_FULL, FailureKind::DiskFull},
    {SQLITE_CANTOPEN, FailureKind::CannotOpen},
    {SQLITE_PERM, FailureKind::CannotOpen},
    {SQLITE_AUTH, FailureKind::CannotOpen},
    {SQLITE_IOERR, FailureKind::InputOutput},
    {SQLITE_CONSTRAINT, FailureKind::Refused},
}};

}  // namespace

Failure sqliteFailure(int rc, Operation operation, const QString& database, const QString& message)
{
    Failure f{FailureKind::Other, operation, database, message, {}, {}};
    for (const auto& [code, kind] : kKinds) {
        if ((rc & 0xff) == code)
            f.kind = kind;
    }
    if (f.kind == FailureKind::Damaged) {
        f.detail.clear();  // SQLite only says "malformed" again
    } else if (f.kind == FailureKind::CannotOpen) {
        f.reason = Text::tr("you do not have permission, or the file is gone");
        f.detail.clear();
    } else if ((rc & 0xff) == SQLITE_ERROR && operation == Operation::Create && f.detail.contains(QLatin1String("already exists"))) {
        f.kind = FailureKind::TableExists;
    }
    return f;
}
