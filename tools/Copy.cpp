#include "tools/Copy.h"

#include "ledger/LedgerCopy.h"
#include "tools/Keeping.h"

namespace tool {

namespace {

int runCopy(const Arguments& args)
{
    const ledger::Copied copied = ledger::copy(ledger::parseLocation(args.operand(0)), ledger::parseLocation(args.operand(1)));
    say(QStringLiteral("Copied %1 from %2 to %3\n").arg(counted(copied.entries, "entry", "entries"), copied.from, copied.to));
    if (copied.wrongBalances > 0)
        say(notKeptNote(copied.wrongBalances, args.operand(1)));
    return kOk;
}

}  // namespace

const Command kCopyCommand{
    "copy",
    "copy FROM TO",
    "copy a ledger between a file and a server",
    "Copies every entry of the ledger FROM into the new ledger TO, IDs kept,\n"
    "in one transaction: TO is a new file, or a server's new or empty table;\n"
    "later entries of TO are numbered past the highest ID copied. FROM and TO\n"
    "are each a file or a server's table, either way. TO keeps its balance\n"
    "itself (see \"ledgerdb help balance\") when every balance copied follows the\n"
    "rule; otherwise the balances are copied as they are, and the tool says so.\n"
    "\n"
    "Options:\n"
    "  -h, --help      show this help and exit\n",
    {},
    2,
    2,
    runCopy,
};

}  // namespace tool
