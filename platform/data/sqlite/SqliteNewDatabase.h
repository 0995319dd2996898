#pragma once

#include "platform/data/NewDatabase.h"
#include "platform/data/WorkFile.h"

#include <chrono>
#include <memory>

class SqliteEngine;

// A new database file, made under its work name (see WorkFile) and renamed
// by publish(). Nobody else opens the work file meanwhile, so what is stored
// there needs no transaction around it, and a failure removes the file.
class SqliteNewDatabase : public NewDatabase {
public:
    SqliteNewDatabase(const QString& path, const QString& workSuffix, std::chrono::milliseconds busyTimeout);
    ~SqliteNewDatabase() override;

    Engine& engine() override;
    QString name() const override;
    QString removedStaleWork() const override;
    QString workFile() const override;
    QString aboutDatabase(const QString& message) const override;
    void publish() override;

private:
    WorkFile work_;
    std::unique_ptr<SqliteEngine> engine_;  // closed before the work file goes
};
