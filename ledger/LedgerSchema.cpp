#include "ledger/LedgerSchema.h"

#include "ledger/BalanceKeeping.h"
#include "ledger/LedgerFields.h"
#include "ledger/NewLedger.h"
#include "platform/data/Connection.h"
#include "platform/data/ShownPath.h"
#include "platform/data/sqlite/SqliteEngine.h"

#include <QDir>
#include <QFileInfo>

namespace ledger {

QString Location::connectionString() const
{
    if (isServer())
        return QStringLiteral("Provider=PostgreSQL;Data Source=") + Connection::quoteValue(server);
    return QStringLiteral("Provider=SQLite;Data Source=") + Connection::quoteValue(file);
}

Location parseLocation(const QString& text)
{
    if (text.startsWith(QLatin1String("pg:")))
        return Location::onServer(text.mid(3));
    return Location::inFile(text);
}

QString create(const Location& where, bool keepBalance)
{
    if (!where.isServer()) {
        // A file is made whole, in one step, or not at all.
        if (keepBalance) {
            // Through the work file, so that a stopped run leaves nothing
            // under the name; a new ledger's empty balances follow the rule.
            NewLedger ledger(where);
            ledger.publish();
            return ledger.name();
        }
        SqliteEngine::create(where.file, LedgerSql::of(SqliteDialect::instance())->createTable());
        return shownPath(where.file);
    }
    Connection server;
    server.setConnectionString(where.connectionString());
    server.open();
    const auto sql = LedgerSql::of(server.engine());
    server.engine().createTables(sql->createTable() + u'\n' + (keepBalance ? sql->keeping(LedgerNames::standard()) : QString()));
    return server.engine().name();
}

bool exists(const Location& where)
{
    if (!where.isServer())
        return QFileInfo::exists(where.file) || QFileInfo(where.file).isSymLink();
    Connection server;
    server.setConnectionString(where.connectionString());
    server.open();
    return server.engine().findTable(kTableName).has_value();
}

}  // namespace ledger
