#pragma once

#include <QString>

// Where a database is kept, and with it which engine opens it: a SQLite
// file, by its path, or a PostgreSQL database, by a libpq connection string
// or service ("service=ledger"). The engines are chosen from it in one place
// (EngineFactory.h); nothing else asks which one it is.
struct DatabaseLocation {
    enum class Kind { File, Server };

    QString file;
    QString server;  // the connection string; the file is used when empty

    static DatabaseLocation inFile(const QString& path) { return DatabaseLocation{path, QString()}; }
    static DatabaseLocation atServer(const QString& connectionString) { return DatabaseLocation{QString(), connectionString}; }
    // A database named in one word, as a command line names it: "pg:" and a
    // connection string for a server, anything else a file ("./pg:x" for a
    // file of that name); and the word that names it so.
    static DatabaseLocation fromWord(const QString& word);
    QString word() const;

    Kind kind() const { return server.isEmpty() ? Kind::File : Kind::Server; }
    // Whether it is the file `path`, however either names it.
    bool isFile(const QString& path) const;
    // The connection string a Connection opens it with.
    QString connectionString() const;
    friend bool operator==(const DatabaseLocation&, const DatabaseLocation&) = default;
};
