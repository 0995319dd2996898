// ledgerdb: the cash ledger's companion tool for ledger files.
#include "ledger/LedgerSchema.h"
#include "ledger/LedgerStore.h"
#include "platform/data/DataError.h"
#include "platform/data/SqliteEngine.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStringList>

#include <cstdio>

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
    "  demo FILE       make a new ledger holding a few example entries\n"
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

int create(const QStringList& args)
{
    if (args.size() > 1) {
        print(stderr, QStringLiteral("ledgerdb create: too many arguments\n%1").arg(QLatin1String(kUsageText)));
        return kUsage;
    }
    const QString path = args.isEmpty() ? ledger::kFileName : args.first();
    ledger::create(path);
    print(stdout, QStringLiteral("Made the empty ledger %1\n").arg(shown(path)));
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
    if (args.size() != 1) {
        print(stderr, QStringLiteral("ledgerdb demo: name the new file\n%1").arg(QLatin1String(kUsageText)));
        return kUsage;
    }
    const QString path = args.first();
    ledger::create(path);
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
    auto engine = SqliteEngine::open(path);
    const TableInfo table = engine->describeTable(ledger::kTableName);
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
        engine->insertRow(table, columns,
                          {Value::ofText(QString::fromUtf8(e.type)), amount(e.income), amount(e.outcome),
                           amount(e.balance), Value::ofText(QString::fromUtf8(e.name))});
    }
    print(stdout, QStringLiteral("Made the example ledger %1 with %2 entries\n").arg(shown(path)).arg(std::size(examples)));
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
    } catch (const DataError& e) {
        print(stderr, QStringLiteral("ledgerdb %1: %2\n").arg(command, e.message()));
        return kFailure;
    }
    print(stderr, QStringLiteral("ledgerdb: unknown command \"%1\"\n%2").arg(command, QLatin1String(kUsageText)));
    return kUsage;
}
