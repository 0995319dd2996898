#pragma once

#include "platform/data/Engine.h"

#include <QByteArray>
#include <functional>
#include <optional>
#include <vector>

class PostgresEngine;
class PostgresSession;

// Rows in COPY's text format, both ways: values separated by tabs, "\N" for
// null, backslash escapes for a backslash and the control characters.

// Streams the rows `copy` ("COPY (SELECT ...) TO STDOUT", `columns` values a
// row) sends to eachRow, one at a time as the server makes them. When
// anything fails, eachRow included, the server is told to stop and what it
// sent meanwhile is let go, so that the connection goes on working.
void readCopy(PostgresSession& session, const QByteArray& copy, int columns,
              const std::function<void(const RowReader&)>& eachRow);

// Fills an empty table: a lock that keeps other writers out, COPY ... FROM
// STDIN for the rows, the key's sequence moved past the highest key, all in
// one transaction of the engine.
class PostgresLoader : public TableLoader {
public:
    PostgresLoader(PostgresEngine& engine, const TableInfo& table, const std::vector<ColumnSpec>& columns);
    ~PostgresLoader() override;

    void add(const std::vector<Value>& values) override;
    void commit() override;

private:
    void start();
    // Ends the COPY without storing anything.
    void abandon() noexcept;
    void appendText(const ColumnSpec& column, const QString& text);
    void flush();

    PostgresEngine& engine_;
    PostgresSession& session_;
    TableInfo table_;
    std::vector<ColumnSpec> columns_;
    std::optional<Engine::Transaction> transaction_;
    QByteArray buffer_;
    bool copying_ = false;
};
