/*
 * Makes new ledgers, either empty or filled with a fixed set of entries. Both commands find their
 * target through newLedgerArgument(), which turns an operand or the value of --database into one
 * Location and leaves it to the caller what happens when neither is given. runCreate() hands the
 * whole job to ledger::create(), while runDemo() opens a NewLedger, inserts through its file and
 * then publishes it. In both, changeMade() follows the finished work and precedes the report.
 */
#include "tools/Create.h"

#include "ledger/LedgerSchema.h"
#include "ledger/NewLedger.h"
#include "platform/data/Field.h"

#include <QCoreApplication>

namespace {

// The context of this file's texts in the translations.
struct Text {
    Q_DECLARE_TR_FUNCTIONS(Create)
};

}  // namespace

namespace tool {

namespace {

// The new ledger: FILE or pg:CONNECTION, or --database CONNECTION;
// `fallback` when the command names none.
std::optional<ledger::Location> newLedgerArgument(const Arguments& args, std::optional<ledger::Location> fallback)
{
    // The optional tells an option that was not given from one given with an empty value; the
    // checks below treat the two differently.
    const auto server = args.value("--database");
    if (server && !args.operands.isEmpty())
        throw UsageError(Text::tr("name a file or --database, not both"));
    // Without this check an empty value would go on to atServer() as the connection string.
    if (server && server->isEmpty())
        throw UsageError(Text::tr("--database needs a connection string"));
    // The value is the bare connection string, so it skips parseLocation(), which is for operands,
    // where "pg:" marks a server.
    if (server)
        return ledger::Location::atServer(*server);
    if (!args.operands.isEmpty())
        return ledger::parseLocation(args.operand(0));
    return fallback;
}

int runCreate(const Arguments& args)
{
    // The fallback is a value, so the optional returned holds one and can be dereferenced. The
    // default-built Location stands for the ledger of a command that names none.
    const ledger::Created made = ledger::create(*newLedgerArgument(args, ledger::Location()));
    changeMade();
    if (!made.removedStaleWork.isEmpty())
        sayRemovedWork(made.removedStaleWork);
    say(Text::tr("Made the empty ledger %1\n").arg(made.name));
    return kOk;
}

// One entry as UTF-8 literals, in the form a field's parse() reads. A null pointer marks the side,
// income or outcome, that the entry leaves out.
struct Example {
    const char* type;
    const char* income;
    const char* outcome;
    const char* balance;
    const char* name;
};

// The balances are written out by hand: each is the one before it plus income minus outcome,
// starting from 0. So 2500 - 820.5 = 1679.5, then 1679.5 - 64.3 = 1615.2. Changing an amount or
// the order means recalculating the balances from there on.
const Example kExamples[] = {
    {"Income", "2500", nullptr, "2500", "Salary March"},          {"Outcome", nullptr, "820.5", "1679.5", "Rent"},
    {"Outcome", nullptr, "64.3", "1615.2", "Groceries"},          {"Outcome", nullptr, "12", "1603.2", "午餐"},
    {"Income", "150.75", nullptr, "1753.95", "Sold bicycle"},     {"Outcome", nullptr, "39.99", "1713.96", "Phone bill"},
    {"Outcome", nullptr, "230", "1483.96", "电费 / electricity"}, {"Income", "2500", nullptr, "3983.96", "Salary April"},
};

int runDemo(const Arguments& args)
{
    // The operand minimum of this command is 0, because --database can take the operand's place.
    // Naming no ledger at all therefore has to be caught here, and nullopt makes that case
    // visible.
    const auto where = newLedgerArgument(args, std::nullopt);
    if (!where)
        throw UsageError(Text::tr("name the new ledger: a file, pg:CONNECTION or --database CONNECTION"));
    ledger::NewLedger ledger(*where);
    const ledger::EntryFields& fields = ledger.file().fields();
    // The index picks the field whose parser reads the text, so it has to match the place the
    // result takes in EntryValues. A null pointer is passed on as a null QString, since there is
    // no text to convert.
    auto value = [&](int field, const char* text) { return fields[field].parse(text ? QString::fromUtf8(text) : QString()); };
    for (const Example& e : kExamples) {
        ledger.file().insert(ledger::EntryValues{Value{}, value(ledger::kTypeName, e.type), value(ledger::kIncome, e.income),
                                                 value(ledger::kOutcome, e.outcome), value(ledger::kBalance, e.balance),
                                                 value(ledger::kActName, e.name)});
    }
    // Comes after the last insert. An exception from parsing or inserting leaves the function
    // before this call, and so before anything is reported as made.
    ledger.publish();
    changeMade();
    // The count follows the array, but the help text below spells out "eight" and has to be
    // changed along with it.
    say(Text::tr("Made the example ledger %1 with %2\n").arg(ledger.name(), counted(qint64(std::size(kExamples)), Noun::Entry)));
    return kOk;
}

}  // namespace

const Command kCreateCommand{
    "create",
    "create [LEDGER | --database CONNECTION]",
    QT_TRANSLATE_NOOP("Command", "make an empty ledger"),
    QT_TRANSLATE_NOOP("Command",
                      "Makes an empty ledger LEDGER (default: LEDGERDB.MDB in the working\n"
                      "directory): a new file, or the table \"AList\" on a server. An existing file\n"
                      "or table is never touched. The ledger keeps its balance itself and records\n"
                      "every change of an entry (see \"ledgerdb help balance\").\n"
                      "\n"
                      "Options:\n"
                      "  --database CONNECTION\n"
                      "                  the same as LEDGER pg:CONNECTION: the ledger's table on\n"
                      "                  a PostgreSQL server\n"
                      "  -h, --help      show this help and exit\n"),
    {{"--database", true}},
    0,
    1,
    runCreate,
};

// Takes the same option and operand range as create; the difference, that a ledger must be named,
// is enforced in runDemo() and not by these numbers.
const Command kDemoCommand{
    "demo",
    "demo LEDGER | demo --database CONNECTION",
    QT_TRANSLATE_NOOP("Command", "make a new ledger holding a few example entries"),
    QT_TRANSLATE_NOOP("Command",
                      "Makes the new ledger LEDGER holding eight example entries, with Chinese\n"
                      "texts among them, in one transaction: a new file (an existing one is never\n"
                      "touched), or on a server the table \"AList\", made when it is not there,\n"
                      "else it must hold no entries. A new ledger keeps its balance itself.\n"
                      "\n"
                      "Options:\n"
                      "  --database CONNECTION\n"
                      "                  the same as LEDGER pg:CONNECTION: the ledger's table on\n"
                      "                  a PostgreSQL server\n"
                      "  -h, --help      show this help and exit\n"),
    {{"--database", true}},
    0,
    1,
    runDemo,
};

}  // namespace tool
