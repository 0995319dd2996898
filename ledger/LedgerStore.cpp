#include "ledger/LedgerStore.h"

#include "ledger/BalanceKeeping.h"
#include "ledger/LedgerSchema.h"
#include "ledger/OwnLedgerChanges.h"
#include "platform/data/Connection.h"
#include "platform/data/DataError.h"
#include "platform/data/DataSet.h"
#include "platform/data/DataSource.h"
#include "platform/data/Field.h"

#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>

namespace {

// The context of this file's texts in the translations.
struct Text {
    Q_DECLARE_TR_FUNCTIONS(LedgerStore)
};

}  // namespace

namespace ledger {

namespace {

// Where the desktop's launcher keeps the ledger unless told otherwise: a
// folder of its own in the documents folder.
QString launcherFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) + QStringLiteral("/Cash Ledger");
}

// Tells the table, each time it opens, whether the ledger keeps its balance:
// then "Balance" is computed by the database across rows, and the table
// reads back what each of its stores and deletes made of the balances. A
// ledger that does not keep its balance costs nothing more than before.
//
// It lives exactly as long as the table, as its child; the table's links
// are gone with the table, so it never removes itself from them.
class KeptBalanceWatch : public QObject, private DataLink {
public:
    explicit KeptBalanceWatch(DataSet& table) : QObject(&table), table_(table) { table.addLink(this); }

private:
    void dataSetOpened() override { takeKeeping(); }
    // The ledger may have been made to keep its balance, or to stop, since
    // the table was read.
    void rowsReloaded() override { takeKeeping(); }

    void takeKeeping()
    {
        Field* balance = table_.findField(fieldName(kBalance));
        if (!balance)
            return;
        bool kept = false;
        try {
            kept = keepsBalance(table_.connection()->engine(), table_.tableInfo());
        } catch (const DataError&) {
            // A ledger whose triggers can't be looked at is shown as it is.
        }
        balance->setComputedAcrossRows(kept);
        // The triggers keep each balance the one before it plus the entry's
        // own amounts, in the order of the IDs.
        balance->setRunningTotal(kept);
    }

    DataSet& table_;
};

}  // namespace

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
    connection.setForeignFormatAdvice(Text::tr("To use it, convert it into a new ledger with the companion tool: "
                                               "ledgerdb import-jet %1 NEW.MDB (the old file is only read), then use NEW.MDB as %1.")
                                          .arg(kFileName));
    // The program never makes a ledger itself: say who does.
    connection.setMissingFileAdvice(Text::tr("To start a ledger here, make one with the companion tool: \"ledgerdb create\" (empty) or "
                                             "\"ledgerdb demo %1\" (with example entries). Started from the desktop menu, Cash Ledger "
                                             "keeps your ledger in \"%2\" and makes it there the first time.")
                                        .arg(kFileName, QDir::toNativeSeparators(launcherFolder())));
}

void designTable(DataSet& table, Connection& connection)
{
    table.setConnection(&connection);
    table.setTableName(kTableName);
    table.setActiveAtLoad(true);
    new KeptBalanceWatch(table);
    // Ctrl+Z and Ctrl+Y undo and redo the window's own stored changes.
    new OwnLedgerChanges(table);
    // The window says when others changed the ledger since it was read.
    table.watchChanges([](Engine& engine, const TableInfo& info) { return changeNotice(engine, info); });
    // The window shows the first rows at once and takes the rest as they
    // come: a large ledger opens as fast as a small one.
    table.setReadInBackground(true);
}

void designDataSource(DataSource& source, DataSet& table)
{
    source.setDataSet(&table);
}

}  // namespace ledger
