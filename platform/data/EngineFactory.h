#pragma once

#include "platform/data/DatabaseLocation.h"
#include "platform/data/Engine.h"
#include "platform/data/NewDatabase.h"

#include <QString>
#include <chrono>
#include <memory>

// The one place that chooses an engine: from where the database is kept.

// How an engine is opened, besides where.
struct EngineSettings {
    // How long a change waits for another program's lock before it fails.
    std::chrono::milliseconds lockTimeout = kDefaultLockTimeout;
};

// Opens the database at `where` with the engine that keeps it: an existing
// file (none is made here), or a server's database. Raises a DataError that
// says in plain words why it can't.
std::unique_ptr<Engine> openEngine(const DatabaseLocation& where, const EngineSettings& settings = {});

// Starts a new database at `where` (see NewDatabase). A file is made under
// the work name `where.file` + `workSuffix` (see WorkFile): refused when a
// file of its own name is there, or another program is making it now.
std::unique_ptr<NewDatabase> createDatabase(const DatabaseLocation& where, const QString& workSuffix, const EngineSettings& settings = {});

// Raises a DataError when `where` cannot name a database, as far as can be
// told without reaching it: a server's connection string that can't be read
// or that holds a password (the message never repeats the string).
void checkLocation(const DatabaseLocation& where);

// Raises a DataError when no new database can be made at `where`, as far as
// can be told without reaching a server: there is a file of its name.
void checkNewLocation(const DatabaseLocation& where);

// Whether there is a database at `where` to open for the table `table`: a
// file (or a link of that name), whatever it holds, since a new one is never
// made over it; on a server, whose database is always there, the table.
bool holdsTable(const DatabaseLocation& where, const QString& table);
