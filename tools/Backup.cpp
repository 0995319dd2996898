/*
 * Runs "ledgerdb backup": works out which operand is the source and which the target, has
 * ledger::backup do the copying, and words its result. runBackup refuses a target that is not a
 * file before any copying starts. What it prints afterwards comes from the BackedUp it gets back,
 * which tells a ledger backed up as a file from one rebuilt as a new ledger file. kBackupCommand
 * ties the name, help and operand limits to runBackup.
 */
#include "tools/Backup.h"

#include "ledger/LedgerBackup.h"
#include "platform/data/DataError.h"
#include "tools/Keeping.h"

#include <QCoreApplication>

namespace {

// The context of this file's texts in the translations.
struct Text {
    Q_DECLARE_TR_FUNCTIONS(Backup)
};

}  // namespace

namespace tool {

namespace {

int runBackup(const Arguments& args)
{
    // With one operand that operand is TO, so ledgerOperand must not be asked then: it would take
    // the target for the source.
    const bool named = args.operands.size() == 2;
    const ledger::Location from = named ? ledgerOperand(args, 0) : ledger::Location();
    const QString to = args.operand(named ? 1 : 0);
    // pg:service=ledger is refused here, while ./pg:x passes as a file of that name.
    if (!ledger::parseLocation(to).isFile(to))
        throw UsageError(Text::tr("a backup is a file; \"ledgerdb copy\" puts a ledger on a server"));
    const ledger::BackedUp done = ledger::backup(from, to, args.has("--check") ? BackupCheck::EveryPage : BackupCheck::None);
    changeMade();
    if (!done.removedStaleWork.isEmpty())
        sayRemovedWork(done.removedStaleWork);
    if (!done.copied) {
        say(Text::tr("Backed up %1 to %2 (%3)\n").arg(done.from, done.to, counted(done.entries, Noun::Entry)));
        return kOk;
    }
    say(Text::tr("Backed up %1 of %2 to the new ledger file %3\n").arg(counted(done.entries, Noun::Entry), done.from, done.to));
    if (done.wrongBalances > 0)
        say(notKeptNote(done.wrongBalances, to));
    return kOk;
}

}  // namespace

// The texts are only marked here; helpText and summaryText translate them later, in the same
// "Command" context.
const Command kBackupCommand{
    "backup",
    "backup [LEDGER] TO [--check]",
    QT_TRANSLATE_NOOP("Command", "write a consistent copy of a ledger to a new file"),
    QT_TRANSLATE_NOOP("Command",
                      "Writes a copy of LEDGER (default: LEDGERDB.MDB in the working directory) to\n"
                      "the new file TO. The copy is the ledger as it was at one moment, even while\n"
                      "other programs go on writing to it: a ledger file is copied whole, with what\n"
                      "keeping its balance adds and the history, by SQLite's online backup, and\n"
                      "its entries are counted in the copy, every page of their table read back;\n"
                      "a ledger on a server becomes a ledger file as \"ledgerdb copy\" makes one,\n"
                      "every entry checked. An existing file is never written over, and when\n"
                      "anything fails nothing of the copy is left.\n"
                      "\n"
                      "Options:\n"
                      "  --check         also read the whole copy of a ledger file back and check\n"
                      "                  it with SQLite's quick_check (every table and index):\n"
                      "                  about as long again; it finds damage the ledger had\n"
                      "  -h, --help      show this help and exit\n"),
    {{"--check", false}},
    1,
    2,
    runBackup,
};

}  // namespace tool
