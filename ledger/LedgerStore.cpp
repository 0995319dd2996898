#include "ledger/LedgerStore.h"

#include "ledger/LedgerSchema.h"
#include "platform/data/Connection.h"
#include "platform/data/DataSet.h"
#include "platform/data/DataSource.h"
#include "platform/data/Field.h"

namespace ledger {

void designConnection(Connection& connection, const Location& where)
{
    connection.setConnectionString(where.connectionString());
    // The design asks for no login prompt and shares the ledger with every
    // other program (deny none). Neither needs a setting: no engine ever asks
    // for a login (a file has no users; libpq finds a server's password where
    // the user keeps it), and both let other programs read and write the
    // ledger meanwhile, each write whole under the engine's own locking.
    connection.setConnectedAtLoad(true);
    // A ledger kept in a Microsoft Access file is converted by the companion
    // tool; the old file is only read.
    connection.setForeignFormatAdvice(
        QStringLiteral("To use it, convert it into a new ledger with the companion tool: "
                       "ledgerdb import-jet %1 NEW.MDB (the old file is only read), then use NEW.MDB as %1.")
            .arg(kFileName));
}

void designTable(DataSet& table, Connection& connection)
{
    table.setConnection(&connection);
    table.setTableName(kTableName);
    table.setActiveAtLoad(true);
}

IntegerField* createIdField(QObject* owner, DataSet& table)
{
    auto* f = new IntegerField(owner, /*autoIncrement=*/true);
    f->setObjectName(QStringLiteral("ADOTable1ID"));
    f->setFieldName(QStringLiteral("ID"));
    f->setDataSet(&table);
    return f;
}

TextField* createTypeNameField(QObject* owner, DataSet& table)
{
    auto* f = new TextField(owner, kTextSize);
    f->setObjectName(QStringLiteral("ADOTable1TypeName"));
    f->setFieldName(QStringLiteral("TypeName"));
    f->setDataSet(&table);
    return f;
}

DecimalField* createAmountField(QObject* owner, DataSet& table, const char* name)
{
    auto* f = new DecimalField(owner, kAmountPrecision, kAmountScale);
    f->setObjectName(QStringLiteral("ADOTable1") + QLatin1String(name));
    f->setFieldName(QLatin1String(name));
    f->setDataSet(&table);
    return f;
}

TextField* createActNameField(QObject* owner, DataSet& table)
{
    auto* f = new TextField(owner, kTextSize);
    f->setObjectName(QStringLiteral("ADOTable1ActName"));
    f->setFieldName(QStringLiteral("ActName"));
    f->setDataSet(&table);
    return f;
}

void designDataSource(DataSource& source, DataSet& table)
{
    source.setDataSet(&table);
}

}  // namespace ledger
