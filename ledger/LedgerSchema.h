#pragma once

#include <QString>

// The ledger file: one table "AList" of entries.
namespace ledger {

// The ledger's file name, found in the working directory.
inline const QString kFileName = QStringLiteral("LEDGERDB.MDB");
inline const QString kTableName = QStringLiteral("AList");

// The table as `create` makes it: "ID" numbered by the database and never
// reused, the texts as Unicode text of at most 50 characters, the amounts as
// decimal numbers, so that any other SQLite program reads 12.5 as 12.5.
extern const char* const kSchemaSql;

// Makes an empty ledger at `path`; refuses to touch an existing file.
void create(const QString& path);

}  // namespace ledger
