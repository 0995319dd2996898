// Stores ledger rows through the program's own data set, endlessly, and says
// on standard output what it has stored; the crash test kills it at random.
//
//   stored ID N     a new row whose amounts are all N and whose name is "row N"
//   updated ID N    row ID now holds N in every amount and "row N" as its name
#include "ledger/LedgerStore.h"
#include "platform/data/Connection.h"
#include "platform/data/DataSet.h"
#include "platform/data/Field.h"

#include <QCoreApplication>
#include <QDir>
#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 3)
        return 2;
    QDir::setCurrent(QString::fromLocal8Bit(argv[1]));
    long long n = QByteArray(argv[2]).toLongLong();
    QObject owner;
    Connection connection(&owner);
    DataSet table(&owner);
    ledger::designConnection(connection);
    ledger::designTable(table, connection);
    const ledger::WindowFields fields = ledger::createFields(&owner, table);
    IntegerField* id = fields.id;
    DecimalField* income = fields.income;
    DecimalField* outcome = fields.outcome;
    DecimalField* balance = fields.balance;
    TextField* name = fields.actName;
    table.open();
    auto fill = [&](long long v) {
        const QString amount = QStringLiteral("%1.%2").arg(v / 100).arg(v % 100, 2, 10, QLatin1Char('0'));
        income->setAsString(amount);
        outcome->setAsString(amount);
        balance->setAsString(amount);
        name->setAsString(QStringLiteral("row %1").arg(v));
    };
    for (;; ++n) {
        if (n % 3 == 2 && table.rowCount() > 0) {
            table.moveTo(int(n % table.rowCount()));
            fill(n);
            table.post();
            std::printf("updated %s %lld\n", qPrintable(id->asString()), n);
        } else {
            table.insert(DataSet::Position::AtEnd);
            fill(n);
            table.post();
            std::printf("stored %s %lld\n", qPrintable(id->asString()), n);
        }
        std::fflush(stdout);
    }
}
