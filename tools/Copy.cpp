/*
 * Runs one copy from a first operand to a second and prints what came of it. The command entry at
 * the end binds the texts, one flag and an operand count of exactly two to runCopy(), which leaves
 * the transfer to ledger::copy() and works from the result it returns. Failure travels as an
 * exception, so there is no error branch here and reaching the end means success.
 */
#include "tools/Copy.h"

#include "ledger/LedgerCopy.h"
#include "tools/Keeping.h"

#include <QCoreApplication>

namespace {

// The context of this file's texts in the translations.
struct Text {
    // Adds a static tr() to the struct, which the free functions below call since they have no
    // class of their own. Its argument is the context the translations are looked up by.
    Q_DECLARE_TR_FUNCTIONS(Copy)
};

}  // namespace

namespace tool {

namespace {

int runCopy(const Arguments& args)
{
    ledger::CopyOptions options;
    options.replaceBrokenText = args.has("--replace-broken-text");
    // Both indexes rely on the entry below demanding two operands: for a missing one, operand()
    // would give an empty text instead of failing.
    const ledger::Copied copied = ledger::copy(ledger::parseLocation(args.operand(0)), ledger::parseLocation(args.operand(1)), options);
    // Stands between the copy and the first output. A copy that raises does not get here.
    changeMade();
    if (!copied.removedStaleWork.isEmpty())
        sayRemovedWork(copied.removedStaleWork);
    // One arg() call with three texts fills the places in a single pass, so a path that itself
    // holds "%2" stays as it is; chained calls would substitute inside it.
    say(Text::tr("Copied %1 from %2 to %3\n").arg(counted(copied.entries, Noun::Entry), copied.from, copied.to));
    // Balances that break the rule are a note to the user and not a failure: the status stays kOk.
    if (copied.wrongBalances > 0)
        say(notKeptNote(copied.wrongBalances, args.operand(1)));
    return kOk;
}

}  // namespace

const Command kCopyCommand{
    "copy",
    "copy FROM TO [--replace-broken-text]",
    QT_TRANSLATE_NOOP("Command", "copy a ledger between a file and a server"),
    QT_TRANSLATE_NOOP("Command",
                      "Copies every entry of the ledger FROM into the new ledger TO, IDs kept,\n"
                      "in one transaction: TO is a new file, or a server's new or empty table;\n"
                      "later entries of TO are numbered past the highest ID copied. FROM and TO\n"
                      "are each a file or a server's table, either way. The entries go over as\n"
                      "they are read, one at a time. A new file is made as TO.ledgerdb-unfinished\n"
                      "and renamed to TO once complete; a copy that is stopped leaves no TO (on a\n"
                      "server: no table, or the empty table as it was), and the next copy to TO\n"
                      "removes the unfinished file.\n"
                      "\n"
                      "A stored amount that is not an exact amount of at most two decimals, a\n"
                      "stored text that is not UTF-8, or an ID larger than TO can hold (a\n"
                      "server's ID column stops at 2147483647) stops the copy, naming the entry;\n"
                      "nothing is copied then.\n"
                      "\n"
                      "TO keeps its balance itself (see \"ledgerdb help balance\") when every\n"
                      "balance copied follows the rule; otherwise the balances are copied as they\n"
                      "are, and the tool says so.\n"
                      "\n"
                      "Options:\n"
                      "  --replace-broken-text\n"
                      "                  copy bytes of a stored text that are not UTF-8 as U+FFFD,\n"
                      "                  instead of stopping\n"
                      "  -h, --help      show this help and exit\n"),
    {{"--replace-broken-text", false}},
    2,
    2,
    runCopy,
};

}  // namespace tool
