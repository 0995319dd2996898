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

BackedUp backup(const Location& from, const QString& to, BackupCheck check)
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
        whole->backUpInto(work, check);
        // Counted in the copy before it is named: the entries it holds,
        // whatever came after, every page of their table read back on the
        // way, so that a copy whose entries cannot be read is never named.
        try {
            LedgerFile copy(DatabaseLocation::inFile(work.path()));
            done.entries = copy.entryCount();
        } catch (const DataError& e) {
            throw DataError(Text::tr("Cannot write the copy \"%1\": its entries cannot be read back. %2 Nothing was written.")
                                .arg(shownPath(to), e.message()));
        }
        work.publish();
    }
    done.to = shownPath(to);
    return done;
}

}  // namespace ledger
