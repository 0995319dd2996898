#pragma once

#include "platform/data/NewDatabase.h"
#include "platform/data/postgres/PostgresSession.h"

#include <memory>
#include <optional>

class PostgresEngine;

// What is made on a server's database, in one transaction that publish()
// commits; without it, the server undoes all of it, the tables made too.
class PostgresNewDatabase : public NewDatabase {
public:
    PostgresNewDatabase(const QString& connectionString, PostgresSession::Timeouts timeouts);
    ~PostgresNewDatabase() override;

    Engine& engine() override;
    QString name() const override { return name_; }
    QString removedStaleWork() const override { return {}; }
    QString workFile() const override { return {}; }
    QString aboutDatabase(const QString& message) const override { return message; }
    void publish() override;

private:
    std::unique_ptr<PostgresEngine> engine_;
    QString name_;
    std::optional<Engine::Transaction> transaction_;  // ends before the engine
};
