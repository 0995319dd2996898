#include "ledger/LedgerBackup.h"

#include "ledger/LedgerCopy.h"
#include "ledger/LedgerFile.h"
#include "ledger/NewLedger.h"
#include "platform/data/DataError.h"
#include "platform/data/ShownPath.h"
#include "platform/data/WorkFile.h"

#include <QCoreApplication>

namespace {

// The context of this file's texts in the translations.
struct Text {
    Q_DECLARE_TR_FUNCTIONS(LedgerBackup)
};

}  // namespace

namespace ledger {

BackedUp backup(const Location& from, const QString& to)
{
    if (from.isFile(to))
        throw DataError(Text::tr("A ledger cannot be backed up onto itself."));
    const Location target = DatabaseLocation::inFile(to);
    BackedUp done;
    {
        LedgerFile source(from);
        DatabaseBackup* whole = source.engine().backup();
        if (!whole) {
            const Copied copied = copy(source, target);
            return BackedUp{copied.from, copied.to, copied.entries, true, copied.wrongBalances, copied.removedStaleWork};
        }
        done.from = source.name();
        WorkFile work(to, kUnfinishedSuffix);
        if (work.removedStale())
            done.removedStaleWork = shownPath(work.path());
        whole->backUpInto(work);
        work.publish();
    }
    // Counted in the copy: the entries it holds, whatever came after.
    LedgerFile copy(target);
    done.to = copy.name();
    done.entries = copy.entryCount();
    return done;
}

}  // namespace ledger
