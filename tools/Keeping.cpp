#include "tools/Keeping.h"

#include "ledger/BalanceKeeping.h"
#include "ledger/LedgerFile.h"
#include "ledger/LedgerHistory.h"
#include "tools/Command.h"

#include <QCoreApplication>

namespace {

// The context of this file's texts in the translations.
struct Text {
    Q_DECLARE_TR_FUNCTIONS(Keeping)
};

}  // namespace

namespace tool {

QString keepingKind(ledger::LedgerFile& file)
{
    if (!ledger::keepsBalance(file))
        return Text::tr(
            "The ledger does not keep its balance itself; \"ledgerdb balance --keep\" corrects it and makes it "
            "do so from then on.\n");
    return Text::tr(
               "The ledger keeps its balance itself and records every change of an entry (%1 so far; "
               "\"ledgerdb history\" lists them).\n")
        .arg(counted(ledger::History(file).count(), Noun::Change));
}

QString notKeptNote(std::int64_t wrong, const QString& ledger)
{
    return Text::tr(
               "%1 not follow the running balance, so they were kept as they came and the ledger does not keep "
               "its balance itself; \"ledgerdb balance --keep %2\" corrects them and makes it do so.\n")
        .arg(wrong == 1 ? Text::tr("The balance of 1 entry does") : Text::tr("The balances of %1 entries do").arg(wrong), ledger);
}

}  // namespace tool
