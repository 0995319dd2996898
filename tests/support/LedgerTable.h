#pragma once

#include "ledger/LedgerStore.h"
#include "platform/data/Connection.h"
#include "platform/data/DataError.h"
#include "platform/data/DataSet.h"
#include "platform/data/Field.h"

#include <QObject>

// The ledger table with its six fields, as the window has it.
struct Table {
    QObject owner;
    Connection* connection = new Connection(&owner);
    DataSet* table = new DataSet(&owner);
    IntegerField* id;
    TextField* type;
    DecimalField* income;
    DecimalField* outcome;
    DecimalField* balance;
    TextField* name;

    // The ledger at `where`: by default LEDGERDB.MDB in the working directory.
    explicit Table(const ledger::Location& where = ledger::Location())
    {
        table->setObjectName(QStringLiteral("ADOTable1"));
        ledger::designConnection(*connection, where);
        ledger::designTable(*table, *connection);
        const ledger::WindowFields fields = ledger::createFields(&owner, *table);
        id = fields.id;
        type = fields.typeName;
        income = fields.income;
        outcome = fields.outcome;
        balance = fields.balance;
        name = fields.actName;
    }
    // Opens the table and waits for every row: the window's table reads
    // them in the background, and a read that fails fails here.
    void open()
    {
        table->open();
        table->fetchAll();
    }
    // The message of a failed open; empty when the table opened.
    QString openError()
    {
        try {
            open();
        } catch (const DataError& e) {
            return e.message();
        }
        return QString();
    }
    QString text(int row, int field) const { return table->text(row, field); }
    // The value as the window shows it (amounts with both decimals).
    QString shown(int row, int field) const { return table->displayText(row, field); }
};

// The ID the database gives the next entry the window stores at `where`.
inline QString idOfNextEntry(const ledger::Location& where)
{
    Table t(where);
    t.open();
    t.table->insert(DataSet::Position::AtEnd);
    t.name->setAsString(QStringLiteral("next"));
    t.table->post();
    return t.id->asString();
}
