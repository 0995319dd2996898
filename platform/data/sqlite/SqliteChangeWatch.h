#pragma once

#include "platform/data/Engine.h"

#include <cstdint>

class SqliteSession;

// Notices other connections' commits to the file by SQLite's own counter,
// PRAGMA data_version: it moves when any other connection, of this process
// or another, commits to the file, never for this connection's own commits,
// and reading it reads no table. It watches the whole file: a change of
// another table counts too.
class SqliteChangeWatch : public ChangeWatch {
public:
    explicit SqliteChangeWatch(const SqliteSession& session);
    bool changedElsewhere() override;

private:
    std::int64_t version() const;

    const SqliteSession& session_;
    std::int64_t seen_;
};
