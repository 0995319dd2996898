#include "ledger/LedgerSchema.h"

#include "platform/data/SqliteEngine.h"

namespace ledger {

const char* const kSchemaSql =
    "CREATE TABLE \"AList\" ("
    " \"ID\" INTEGER PRIMARY KEY AUTOINCREMENT,"
    " \"TypeName\" NVARCHAR(50),"
    " \"Income\" DECIMAL(10,2),"
    " \"Outcome\" DECIMAL(10,2),"
    " \"Balance\" DECIMAL(10,2),"
    " \"ActName\" NVARCHAR(50)"
    ");";

void create(const QString& path)
{
    SqliteEngine::create(path, kSchemaSql);
}

}  // namespace ledger
