// SQLite's online backup of a whole database file into a work file.
#include "platform/data/DataError.h"
#include "platform/data/ShownPath.h"
#include "platform/data/WorkFile.h"
#include "platform/data/sqlite/SqliteEngine.h"
#include "platform/data/sqlite/SqlitePathLength.h"

#include <sqlite3.h>
#include <QCoreApplication>
#include <QFile>

namespace {

// The context of this file's texts in the translations: the engine's.
struct Text {
    Q_DECLARE_TR_FUNCTIONS(SqliteEngine)
};

// The copy's own connection to the work file, closed again on every way out.
struct CopyConnection {
    sqlite3* db = nullptr;
    ~CopyConnection() { sqlite3_close_v2(db); }
    void close()
    {
        sqlite3_close_v2(db);
        db = nullptr;
    }
};

}  // namespace

DatabaseBackup* SqliteEngine::backup()
{
    return this;
}

void SqliteEngine::backUpInto(WorkFile& work, BackupCheck check)
{
    const QString shown = shownPath(work.target());
    auto failed = [&](const QString& why) -> DataError {
        return DataError(Text::tr("Cannot write the copy \"%1\": %2. Nothing was written.").arg(shown, why));
    };
    CopyConnection copy;
    const QByteArray workName = QFile::encodeName(work.path());
    if (sqlite3_open_v2(workName.constData(), &copy.db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK) {
        if (const QString why = sqliteWhyTooLongToMake(work.target(), work.path()); !why.isEmpty())
            throw DataError(why);
        throw failed(QString::fromUtf8(sqlite3_errmsg(copy.db)));
    }
    sqlite3_exec(copy.db, "PRAGMA synchronous = FULL", nullptr, nullptr, nullptr);

    // All pages in one step, inside a read transaction of the source: it
    // stays read-locked meanwhile, so the copy is one moment of it, and a
    // writer waits for the copy as it waits for any reader.
    const bool ownRead = !transactionOpen();
    auto endRead = [&] {
        if (ownRead)
            rollbackTransaction();
    };
    int rc = ownRead ? sqlite3_exec(db(), "BEGIN", nullptr, nullptr, nullptr) : SQLITE_OK;
    if (rc == SQLITE_OK)
        rc = sqlite3_exec(db(), "SELECT count(*) FROM sqlite_schema", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        endRead();
        session_.fail(rc, Operation::Read);
    }
    sqlite3_backup* pages = sqlite3_backup_init(copy.db, "main", db(), "main");
    if (!pages) {
        endRead();
        throw failed(QString::fromUtf8(sqlite3_errmsg(copy.db)));
    }
    rc = sqlite3_backup_step(pages, -1);
    const int finished = sqlite3_backup_finish(pages);
    endRead();
    if (rc != SQLITE_DONE || finished != SQLITE_OK) {
        const int code = rc != SQLITE_DONE ? rc : finished;
        // A failure reading the source is the source's; any other, the copy's.
        if ((code & 0xff) == SQLITE_CORRUPT || (code & 0xff) == SQLITE_NOTADB)
            session_.fail(code, Operation::Read);
        throw failed(QString::fromUtf8(sqlite3_errmsg(copy.db)));
    }
    // The copy is read back from memory (SQLite's cache and the system's),
    // not from the disk: the check says whether the pages fit together, not
    // whether they reached the disk (synchronous=FULL and the publishing see
    // to that).
    if (check == BackupCheck::EveryPage) {
        sqlite3_stmt* quickCheck = nullptr;
        sqlite3_prepare_v2(copy.db, "PRAGMA quick_check", -1, &quickCheck, nullptr);
        const bool whole = quickCheck && sqlite3_step(quickCheck) == SQLITE_ROW &&
                           qstrcmp(reinterpret_cast<const char*>(sqlite3_column_text(quickCheck, 0)), "ok") == 0;
        sqlite3_finalize(quickCheck);
        if (!whole)
            throw failed(Text::tr("the copy did not pass SQLite's check"));
    }
    copy.close();
}
