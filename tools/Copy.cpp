#include "tools/Copy.h"

#include "ledger/LedgerSchema.h"
#include "platform/data/postgres/PostgresEngine.h"

namespace tool {

namespace {

QString nameOf(const ledger::Location& where)
{
    return where.isServer() ? PostgresEngine::open(where.server)->shownName() : shown(where.file);
}

int runCopy(const Arguments& args)
{
    const ledger::Location from = ledger::parseLocation(args.operand(0));
    const ledger::Location to = ledger::parseLocation(args.operand(1));
    const int rows = ledger::copy(from, to);
    say(QStringLiteral("Copied %1 from %2 to %3\n").arg(counted(rows, "entry", "entries"), nameOf(from), nameOf(to)));
    return kOk;
}

}  // namespace

const Command kCopyCommand{
    "copy",
    "copy FROM TO",
    "copy a ledger between a file and a server",
    "Copies every entry of the ledger FROM into TO, IDs kept, in one\n"
    "transaction: TO is a new file, or a server's new or empty table; the\n"
    "server then numbers new entries past the highest ID copied. FROM and TO\n"
    "are each a file, or pg:CONNECTION for a PostgreSQL server (./pg:x for a\n"
    "file of that name). CONNECTION is a libpq connection string or service\n"
    "and never holds a password: keep that in ~/.pgpass, a service file or\n"
    "PGPASSWORD.\n"
    "\n"
    "Options:\n"
    "  -h, --help      show this help and exit\n",
    {},
    2,
    2,
    runCopy,
};

}  // namespace tool
