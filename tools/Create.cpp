#include "tools/Create.h"

#include "ledger/LedgerFile.h"
#include "ledger/LedgerSchema.h"
#include "platform/data/Field.h"
#include "platform/data/Connection.h"
#include "platform/data/Engine.h"
#include "tools/NewLedger.h"

namespace tool {

namespace {

// --database CONNECTION, or nothing when the ledger is a file.
std::optional<QString> serverArgument(const Arguments& args)
{
    const auto server = args.value("--database");
    if (server && !args.operands.isEmpty())
        throw UsageError(QStringLiteral("name a file or --database, not both"));
    if (server && server->isEmpty())
        throw UsageError(QStringLiteral("--database needs a connection string"));
    return server;
}

int runCreate(const Arguments& args)
{
    if (const auto server = serverArgument(args)) {
        const QString name = ledger::create(ledger::Location::onServer(*server));
        say(QStringLiteral("Made the empty ledger %1\n").arg(name));
        return kOk;
    }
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

const Example kExamples[] = {
        {"Income", "2500", nullptr, "2500", "Salary March"},
        {"Outcome", nullptr, "820.5", "1679.5", "Rent"},
        {"Outcome", nullptr, "64.3", "1615.2", "Groceries"},
        {"Outcome", nullptr, "12", "1603.2", "午餐"},
        {"Income", "150.75", nullptr, "1753.95", "Sold bicycle"},
        {"Outcome", nullptr, "39.99", "1713.96", "Phone bill"},
        {"Outcome", nullptr, "230", "1483.96", "电费 / electricity"},
        {"Income", "2500", nullptr, "3983.96", "Salary April"},
};

// The examples on a server: its new table, one transaction for each entry.
int demoOnServer(const QString& server)
{
    const QString name = ledger::create(ledger::Location::onServer(server));
    Connection connection;
    connection.setConnectionString(ledger::Location::onServer(server).connectionString());
    connection.open();
    Engine& engine = connection.engine();
    const TableInfo table = engine.describeTable(ledger::kTableName);
    const ledger::EntryFields fields;
    std::vector<ColumnSpec> columns;
    for (int f : {ledger::kTypeName, ledger::kIncome, ledger::kOutcome, ledger::kBalance, ledger::kActName})
        columns.push_back(ColumnSpec{fields[f].fieldName(), fields[f].valueType(), fields[f].scale()});
    auto value = [&](int field, const char* text) { return fields[field].parse(text ? QString::fromUtf8(text) : QString()); };
    for (const Example& e : kExamples) {
        engine.insertRow(table, columns,
                         {value(ledger::kTypeName, e.type), value(ledger::kIncome, e.income),
                          value(ledger::kOutcome, e.outcome), value(ledger::kBalance, e.balance),
                          value(ledger::kActName, e.name)});
    }
    say(QStringLiteral("Made the example ledger %1 with %2 entries\n").arg(name).arg(std::size(kExamples)));
    return kOk;
}

int runDemo(const Arguments& args)
{
    if (const auto server = serverArgument(args))
        return demoOnServer(*server);
    if (args.operands.size() != 1)
        throw UsageError(QStringLiteral("name the new file, or --database and a connection string"));
    const QString path = args.operand(0);
    const auto& examples = kExamples;
    NewLedger ledger(path);
    const ledger::EntryFields& fields = ledger.file().fields();
    auto value = [&](int field, const char* text) { return fields[field].parse(text ? QString::fromUtf8(text) : QString()); };
    ledger.file().engine().inTransaction([&] {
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

#define LEDGERDB_SERVER_HELP \
    "  --database CONNECTION\n" \
    "                  the ledger's table on a PostgreSQL server instead: a\n" \
    "                  libpq connection string or service, e.g. \"service=ledger\".\n" \
    "                  It never holds a password: keep that in ~/.pgpass, a\n" \
    "                  service file or PGPASSWORD.\n"

const Command kCreateCommand{
    "create",
    "create [FILE | --database CONNECTION]",
    "make an empty ledger",
    "Makes an empty ledger FILE (default: LEDGERDB.MDB in the working\n"
    "directory), or the table \"AList\" on a server. An existing file or table\n"
    "is never touched.\n"
    "\n"
    "Options:\n"
    LEDGERDB_SERVER_HELP
    "  -h, --help      show this help and exit\n",
    {{"--database", true}},
    0,
    1,
    runCreate,
};

const Command kDemoCommand{
    "demo",
    "demo FILE | demo --database CONNECTION",
    "make a new ledger holding a few example entries",
    "Makes the new ledger FILE (or the table on a server) holding eight example\n"
    "entries, with Chinese texts among them. An existing file is never touched.\n"
    "\n"
    "Options:\n"
    LEDGERDB_SERVER_HELP
    "  -h, --help      show this help and exit\n",
    {{"--database", true}},
    0,
    1,
    runDemo,
};

}  // namespace tool
