#include "ledger/LedgerBackup.h"

#include "ledger/LedgerCopy.h"
#include "ledger/LedgerFile.h"
#include "platform/data/DataError.h"
#include "platform/data/sqlite/SqliteEngine.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace {

// The context of this file's texts in the translations.
struct Text {
    Q_DECLARE_TR_FUNCTIONS(LedgerBackup)
};

}  // namespace

namespace ledger {

BackedUp backup(const Location& from, const QString& to)
{
    if (from.kind() == DatabaseLocation::Kind::Server) {
        const Copied copied = copy(from, Location(DatabaseLocation::inFile(to)));
        return BackedUp{copied.from, copied.to, copied.entries, true, copied.wrongBalances};
    }
    if (QFileInfo(from.file).absoluteFilePath() == QFileInfo(to).absoluteFilePath())
        throw DataError(Text::tr("A ledger cannot be backed up onto itself."));
    BackedUp done;
    {
        LedgerFile source(from);
        done.from = source.name();
        static_cast<SqliteEngine&>(source.engine()).backup(to);
    }
    // Counted in the copy: the entries it holds, whatever came after.
    LedgerFile copy(Location(DatabaseLocation::inFile(to)));
    done.to = copy.name();
    done.entries = copy.entryCount();
    return done;
}

}  // namespace ledger
