#pragma once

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
struct Location {
    QString file = kFileName;
    QString server;  // the connection string; the file is used when empty

    static Location onServer(const QString& connectionString) { return Location{QString(), connectionString}; }
    static Location inFile(const QString& path) { return Location{path, QString()}; }
    bool isServer() const { return !server.isEmpty(); }
    // The connection string a Connection opens it with.
    QString connectionString() const;
    friend bool operator==(const Location&, const Location&) = default;
};

// The companion tool's way of naming a ledger: "pg:CONNECTION" for a server,
// anything else is a file ("./pg:x" for a file of that name).
Location parseLocation(const QString& text);

// Makes an empty ledger: a new file (an existing file is never touched), or
// the table on a server (refused when the database has it already), that
// keeps its balance (see BalanceKeeping.h) unless told not to. Returns the
// ledger's name as messages show it.
QString create(const Location& where, bool keepBalance = true);
inline QString create(const QString& path, bool keepBalance = true)
{
    return create(Location::inFile(path), keepBalance);
}

// Whether there is a ledger at `where` to open: the file (or a link of that
// name), or the table on the server.
bool exists(const Location& where);

}  // namespace ledger
