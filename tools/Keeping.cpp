/*
 * Puts into translated words how a ledger stands with its running balance. One function asks the
 * open ledger and its history; the other two work only from counts, flags and names the caller
 * passes, so they need no open ledger. All three just return text for the caller to print, and the
 * texts end in a newline.
 */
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
    const ledger::KeepingForm form = ledger::keepingForm(file);
    // Answered before ledger::History is made, so the recorded changes are counted only for a
    // ledger that keeps its balance in one form or the other.
    if (form == ledger::KeepingForm::None)
        return Text::tr(
            "The ledger does not keep its balance itself; \"ledgerdb balance --keep\" corrects it and makes it "
            "do so from then on.\n");
    QString text = Text::tr(
                       "The ledger keeps its balance itself and records every change of an entry (%1 so far; "
                       "\"ledgerdb history\" lists them).\n")
                       .arg(counted(ledger::History(file).count(), Noun::Change));
    // The older form adds a second line to the first and does not replace it: such a ledger keeps
    // its balance too, so the count of changes still holds.
    if (form == ledger::KeepingForm::Older)
        text += Text::tr(
            "It does so in the older form of an earlier ledgerdb, which lets a few statements of other programs past "
            "(REPLACE of an entry, a change of rowid, an amount that is not a number; on a server TRUNCATE), and on a "
            "server makes a change of many entries at once slow; \"ledgerdb balance --keep\" brings it up to date, "
            "keeping what it recorded.\n");
    return text;
}

QString notKeptNote(std::int64_t wrong, const QString& ledger)
{
    // The subject is built first because its verb changes with the number: 1 gives "The balance of
    // 1 entry does", 4 gives "The balances of 4 entries do". Zero would read as a plural, so call
    // this only when some balance is wrong.
    return Text::tr(
               "%1 not follow the running balance, so they were kept as they came and the ledger does not keep "
               "its balance itself; \"ledgerdb balance --keep %2\" corrects them and makes it do so.\n")
        .arg(wrong == 1 ? Text::tr("The balance of 1 entry does") : Text::tr("The balances of %1 entries do").arg(wrong), ledger);
}

QString importedBalancesNote(std::int64_t wrong, std::int64_t computed, bool tooLarge, const QString& from, const QString& ledger)
{
    // tooLarge matters only together with a wrong balance. This text leaves out the "balance
    // --keep" hint of the next two, since the running balance itself would not fit.
    if (wrong > 0 && tooLarge)
        return Text::tr(
                   "The running balance of the entries %1 brought (the balance before plus Income minus Outcome) would be "
                   "more than an amount can hold (99999999.99 either way), so every balance was kept as the file brought "
                   "it and the ledger does not keep its balance itself.\n")
            .arg(from);
    if (wrong == 1)
        return Text::tr(
                   "The balance %1 brought for 1 entry does not follow the running balance (the balance before plus Income "
                   "minus Outcome), so every balance was kept as the file brought it and the ledger does not keep its "
                   "balance itself; \"ledgerdb balance --keep %2\" corrects them and makes it do so.\n")
            .arg(from, ledger);
    // The count is turned into a string so that one arg() call fills all three places in a single
    // pass; a "%2" inside a file's name then stays as it is.
    if (wrong > 1)
        return Text::tr(
                   "The balances %1 brought for %2 entries do not follow the running balance (the balance before plus "
                   "Income minus Outcome), so every balance was kept as the file brought it and the ledger does not keep "
                   "its balance itself; \"ledgerdb balance --keep %3\" corrects them and makes it do so.\n")
            .arg(from, QString::number(wrong), ledger);
    // Reached when no balance is wrong: 3 computed ones give a sentence, 0 gives the empty text.
    if (computed > 0)
        return Text::tr("%1 brought no balance for %2: the ledger computed them, and keeps its balance itself.\n")
            .arg(from, counted(computed, Noun::Entry));
    return {};
}

}  // namespace tool
