#include "tools/Create.h"

#include "ledger/LedgerFile.h"
#include "ledger/LedgerSchema.h"
#include "platform/data/Field.h"
#include "tools/NewLedger.h"

namespace tool {

namespace {

int runCreate(const Arguments& args)
{
    const QString path = args.operand(0, ledger::kFileName);
    ledger::create(path);
    say(QStringLiteral("Made the empty ledger %1\n").arg(shown(path)));
    return kOk;
}

struct Example {
    const char* type;
    const char* income;
    const char* outcome;
    const char* balance;
    const char* name;
};

int runDemo(const Arguments& args)
{
    const QString path = args.operand(0);
    const Example examples[] = {
        {"Income", "2500", nullptr, "2500", "Salary March"},
        {"Outcome", nullptr, "820.5", "1679.5", "Rent"},
        {"Outcome", nullptr, "64.3", "1615.2", "Groceries"},
        {"Outcome", nullptr, "12", "1603.2", "午餐"},
        {"Income", "150.75", nullptr, "1753.95", "Sold bicycle"},
        {"Outcome", nullptr, "39.99", "1713.96", "Phone bill"},
        {"Outcome", nullptr, "230", "1483.96", "电费 / electricity"},
        {"Income", "2500", nullptr, "3983.96", "Salary April"},
    };
    NewLedger ledger(path);
    const ledger::EntryFields& fields = ledger.file().fields();
    auto value = [&](int field, const char* text) { return fields[field].parse(text ? QString::fromUtf8(text) : QString()); };
    ledger.file().engine().inTransaction(QStringLiteral("demo"), [&] {
        for (const Example& e : examples) {
            ledger.file().insert(ledger::EntryValues{Value{}, value(ledger::kTypeName, e.type), value(ledger::kIncome, e.income),
                                                     value(ledger::kOutcome, e.outcome), value(ledger::kBalance, e.balance),
                                                     value(ledger::kActName, e.name)});
        }
    });
    ledger.publish();
    say(QStringLiteral("Made the example ledger %1 with %2 entries\n").arg(shown(path)).arg(std::size(examples)));
    return kOk;
}

}  // namespace

const Command kCreateCommand{
    "create",
    "create [FILE]",
    "make an empty ledger",
    "Makes an empty ledger FILE (default: LEDGERDB.MDB in the working\n"
    "directory). An existing file is never touched.\n"
    "\n"
    "Options:\n"
    "  -h, --help      show this help and exit\n",
    {},
    0,
    1,
    runCreate,
};

const Command kDemoCommand{
    "demo",
    "demo FILE",
    "make a new ledger holding a few example entries",
    "Makes the new ledger FILE holding eight example entries, with Chinese texts\n"
    "among them. An existing file is never touched.\n"
    "\n"
    "Options:\n"
    "  -h, --help      show this help and exit\n",
    {},
    1,
    1,
    runDemo,
};

}  // namespace tool
