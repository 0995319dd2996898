#pragma once

#include <QString>

// The ledger: one table "AList" of entries, in a file or on a server.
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

// The table as `create` makes it: "ID" numbered by the database and never
// reused, the texts as Unicode text of at most 50 characters, the amounts as
// decimal numbers, so that any other SQLite program reads 12.5 as 12.5.
extern const char* const kSchemaSql;
// The same table on a PostgreSQL server: "ID" an identity column the server
// numbers, amounts NUMERIC(10,2), texts VARCHAR(50).
extern const char* const kServerSchemaSql;

// Makes an empty ledger: a new file (an existing file is never touched), or
// the table on a server (refused when the database has it already). Returns
// the ledger's name as messages show it.
QString create(const Location& where);
inline QString create(const QString& path) { return create(Location::inFile(path)); }

// Copies every entry of the ledger `from` into a new or empty ledger `to`, in
// one transaction, IDs kept: a file is made, a server's table is made when it
// is not there. Later entries of `to` are numbered past the highest ID copied.
// Returns the number of entries copied.
int copy(const Location& from, const Location& to);

}  // namespace ledger
