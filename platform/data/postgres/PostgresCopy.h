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
void readCopy(PostgresSession& session, const QByteArray& copy, int columns, const std::function<void(const RowReader&)>& eachRow);

// Adds rows to a table with COPY ... FROM STDIN, in the engine's transaction,
// under the long time limit of a load. A row whose key is among the columns
// but null is stored on its own, numbered by the server, between two COPYs:
// the rows keep their order.
class PostgresAppender : public RowAppender {
public:
    PostgresAppender(PostgresEngine& engine, const TableInfo& table, const std::vector<ColumnSpec>& columns);
    ~PostgresAppender() override;

    void add(const std::vector<Value>& values) override;
    std::int64_t finish() override;

private:
    // numbered: the key column left out, for the table to number the rows.
    void startCopy(bool numbered);
    void endCopy();
    // Ends the COPY without storing anything.
    void abandon() noexcept;
    void appendText(const ColumnSpec& column, const QString& text);
    void flush();

    PostgresEngine& engine_;
    PostgresSession& session_;
    TableInfo table_;
    std::vector<ColumnSpec> columns_;
    int keyColumn_ = -1;  // the key's place among the columns, if it is one
    std::optional<Engine::Transaction> transaction_;
    QByteArray buffer_;
    bool copying_ = false;
    bool numbered_ = false;  // the COPY under way leaves the key out
    std::int64_t stored_ = 0;
};
