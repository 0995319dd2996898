#pragma once

#include "platform/data/DatabaseLocation.h"

#include <QString>

// The ledger: one table "AList" of entries, in a file or on a server, and
// where it is kept.
namespace ledger {

// The ledger's file name, found in the working directory.
inline const QString kFileName = QStringLiteral("LEDGERDB.MDB");
inline const QString kTableName = QStringLiteral("AList");

// Where a ledger is kept: a SQLite file, by default LEDGERDB.MDB in the
// working directory, or the table "AList" in a PostgreSQL database, named by a
// libpq connection string or service ("service=ledger").
struct Location : DatabaseLocation {
    Location() : DatabaseLocation(inFile(kFileName)) {}
    // Not explicit: a ledger can be anywhere a database can.
    Location(const DatabaseLocation& where) : DatabaseLocation(where) {}
};

// The companion tool's way of naming a ledger: "pg:CONNECTION" for a server,
// anything else is a file ("./pg:x" for a file of that name).
Location parseLocation(const QString& text);

// A ledger just made, as the tools name it, and the work file a stopped run
// had left and that was removed (empty when none).
struct Created {
    QString name;
    QString removedStaleWork;
};

// Makes an empty ledger: a new file (an existing file is never touched), or
// the table on a server (refused when the database has it already), that
// keeps its balance (see BalanceKeeping.h) unless told not to. Either is made
// whole or not at all (see NewDatabase).
Created create(const Location& where, bool keepBalance = true);
inline Created create(const QString& path, bool keepBalance = true)
{
    return create(Location(DatabaseLocation::inFile(path)), keepBalance);
}

// Whether there is a ledger at `where` to open: the file (or a link of that
// name), or the table on the server.
bool exists(const Location& where);

}  // namespace ledger
