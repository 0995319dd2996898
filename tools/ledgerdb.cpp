// ledgerdb: the cash ledger's companion tool for ledger files and servers.
#include "ledger/LedgerSchema.h"
#include "ledger/LedgerStore.h"
#include "platform/data/Connection.h"
#include "platform/data/DataError.h"
#include "platform/data/PostgresEngine.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStringList>

#include <cstdio>
#include <optional>

namespace {

constexpr int kOk = 0;
constexpr int kFailure = 1;
constexpr int kUsage = 2;

const char* const kUsageText =
    "Usage: ledgerdb COMMAND [ARGUMENTS]\n"
    "\n"
    "Commands:\n"
    "  create [FILE]   make an empty ledger (default: LEDGERDB.MDB in the\n"
    "                  working directory); an existing file is never touched\n"
    "  create --database CONNECTION\n"
    "                  make the ledger's table on a PostgreSQL server\n"
    "  demo FILE       make a new ledger holding a few example entries\n"
    "  demo --database CONNECTION\n"
    "                  the same on a server\n"
    "  copy FROM TO    copy every entry, IDs kept, in one transaction, into a\n"
    "                  new file or a server's new or empty table; FROM and TO\n"
    "                  are each a file or pg:CONNECTION (./pg:x for a file\n"
    "                  named so)\n"
    "\n"
    "CONNECTION is a libpq connection string or service, e.g. \"service=ledger\"\n"
    "or \"host=db.example dbname=ledger user=anna\". It never holds a password:\n"
    "keep that in ~/.pgpass, a service file or PGPASSWORD.\n"
    "\n"
    "Options:\n"
    "  -h, --help      show this help and exit\n"
    "\n"
    "Exit status: 0 when done, 1 when the command failed, 2 for wrong usage.\n";

void print(std::FILE* to, const QString& text)
{
    std::fputs(text.toLocal8Bit().constData(), to);
}

QString shown(const QString& path)
{
    return QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
}

// [FILE] or --database CONNECTION (--database=CONNECTION); nothing when the
// arguments are wrong, after saying so.
std::optional<ledger::Location> locationArgument(const QString& command, const QStringList& args, bool fileRequired)
{
    const QString option = QStringLiteral("--database");
    if (args.size() == 2 && args[0] == option)
        return ledger::Location::onServer(args[1]);
    if (args.size() == 1 && args[0].startsWith(option + u'='))
        return ledger::Location::onServer(args[0].mid(option.size() + 1));
    if (args.size() == 1 && !args[0].startsWith(QLatin1String("--")))
        return ledger::Location::inFile(args[0]);
    if (args.isEmpty() && !fileRequired)
        return ledger::Location();
    print(stderr, QStringLiteral("ledgerdb %1: name one file, or --database and a connection string\n%2")
                      .arg(command, QLatin1String(kUsageText)));
    return std::nullopt;
}

int create(const QStringList& args)
{
    const auto where = locationArgument(QStringLiteral("create"), args, false);
    if (!where)
        return kUsage;
    const QString name = ledger::create(*where);
    print(stdout, QStringLiteral("Made the empty ledger %1\n").arg(where->isServer() ? name : shown(where->file)));
    return kOk;
}

int copy(const QStringList& args)
{
    if (args.size() != 2) {
        print(stderr, QStringLiteral("ledgerdb copy: name the ledger to copy and where to\n%1").arg(QLatin1String(kUsageText)));
        return kUsage;
    }
    const ledger::Location from = ledger::parseLocation(args[0]);
    const ledger::Location to = ledger::parseLocation(args[1]);
    const int rows = ledger::copy(from, to);
    auto name = [](const ledger::Location& l) {
        return l.isServer() ? PostgresEngine::open(l.server)->shownName() : shown(l.file);
    };
    print(stdout, QStringLiteral("Copied %1 entries from %2 to %3\n").arg(rows).arg(name(from), name(to)));
    return kOk;
}

struct Example {
    const char* type;
    const char* income;
    const char* outcome;
    const char* balance;
    const char* name;
};

int demo(const QStringList& args)
{
    const auto where = locationArgument(QStringLiteral("demo"), args, true);
    if (!where)
        return kUsage;
    const QString name = ledger::create(*where);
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
    Connection connection;
    connection.setConnectionString(where->connectionString());
    connection.open();
    Engine& engine = connection.engine();
    const TableInfo table = engine.describeTable(ledger::kTableName);
    const std::vector<ColumnSpec> columns{
        {QStringLiteral("TypeName"), ValueType::Text, 0},   {QStringLiteral("Income"), ValueType::Decimal, 2},
        {QStringLiteral("Outcome"), ValueType::Decimal, 2}, {QStringLiteral("Balance"), ValueType::Decimal, 2},
        {QStringLiteral("ActName"), ValueType::Text, 0},
    };
    auto amount = [](const char* text) {
        if (!text)
            return Value{};
        const QStringList parts = QString::fromLatin1(text).split(u'.');
        const qint64 whole = parts[0].toLongLong() * 100;
        const qint64 cents = parts.size() > 1 ? parts[1].leftJustified(2, u'0').toLongLong() : 0;
        return Value::ofNumber(whole + cents);
    };
    for (const Example& e : examples) {
        engine.insertRow(table, columns,
                          {Value::ofText(QString::fromUtf8(e.type)), amount(e.income), amount(e.outcome),
                           amount(e.balance), Value::ofText(QString::fromUtf8(e.name))});
    }
    print(stdout, QStringLiteral("Made the example ledger %1 with %2 entries\n")
                      .arg(where->isServer() ? name : shown(where->file))
                      .arg(std::size(examples)));
    return kOk;
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    if (args.isEmpty()) {
        print(stderr, QLatin1String(kUsageText));
        return kUsage;
    }
    const QString command = args.takeFirst();
    if (command == QLatin1String("-h") || command == QLatin1String("--help") || command == QLatin1String("help")) {
        print(stdout, QLatin1String(kUsageText));
        return kOk;
    }
    try {
        if (command == QLatin1String("create"))
            return create(args);
        if (command == QLatin1String("demo"))
            return demo(args);
        if (command == QLatin1String("copy"))
            return copy(args);
    } catch (const DataError& e) {
        print(stderr, QStringLiteral("ledgerdb %1: %2\n").arg(command, e.message()));
        return kFailure;
    }
    print(stderr, QStringLiteral("ledgerdb: unknown command \"%1\"\n%2").arg(command, QLatin1String(kUsageText)));
    return kUsage;
}
