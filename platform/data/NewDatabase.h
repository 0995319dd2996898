#pragma once

#include "platform/data/Engine.h"

#include <QString>

// A new database, made whole or not at all: what is stored through engine()
// is there for others only once publish() has been called, and without it
// nothing of it is left. Each engine makes it its own way (see
// createDatabase): a file under a work name beside its own, renamed when it
// is complete; on a server, whose database is there already, everything up to
// publish() is one transaction.
class NewDatabase {
public:
    virtual ~NewDatabase() = default;

    virtual Engine& engine() = 0;
    // The database as the tools name it: the file's own name, not its work
    // file's; a server's database as its engine names it.
    virtual QString name() const = 0;
    // The work file a run that was stopped had left under the same work
    // name, and that was removed, as messages show it; empty when there was
    // none, or the engine makes no work file.
    virtual QString removedStaleWork() const = 0;
    // The work file the database is made in until publish(), as messages
    // show it; empty where the engine makes none.
    virtual QString workFile() const = 0;
    // A message that names the work file, made to name the database instead:
    // the work file means nothing to the user.
    virtual QString aboutDatabase(const QString& message) const = 0;
    // Stores everything, gives the database its name, and closes the engine.
    virtual void publish() = 0;
};
