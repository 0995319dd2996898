/*
 * Makes an empty ledger in a work database that is published only once its tables stand, and tells
 * whether one is already there. LedgerSql words the statements for whichever engine the new
 * database has.
 */
#include "ledger/LedgerSchema.h"

#include "ledger/BalanceKeeping.h"
#include "ledger/LedgerSql.h"
#include "ledger/NewLedger.h"
#include "platform/data/DataError.h"
#include "platform/data/EngineFactory.h"

namespace ledger {

Location parseLocation(const QString& text)
{
    return DatabaseLocation::fromWord(text);
}

Created create(const Location& where, bool keepBalance)
{
    const std::unique_ptr<NewDatabase> made = createDatabase(where, kUnfinishedSuffix);
    Engine& engine = made->engine();
    const auto sql = LedgerSql::of(engine);
    try {
        engine.createTables(sql->createTable() + u'\n' + (keepBalance ? sql->keeping(LedgerNames::standard()) : QString()));
    } catch (const DataError& e) {
        const QString message = made->aboutDatabase(e.message());
        // When aboutDatabase leaves the message as it was, the caught error goes on itself; a new
        // DataError is built only for a changed text.
        if (message == e.message())
            throw;
        throw DataError(message);
    }
    Created created{made->name(), made->removedStaleWork()};
    made->publish();
    return created;
}

bool exists(const Location& where)
{
    return holdsTable(where, kTableName);
}

}  // namespace ledger
