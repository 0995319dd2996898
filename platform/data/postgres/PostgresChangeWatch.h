#pragma once

#include "platform/data/Engine.h"

#include <QByteArray>
#include <cstdint>

class PostgresEngine;

// Notices the changes other connections commit to one table of the server,
// in one of two ways:
//
// - announced: the table's triggers notify a channel of every change, with
//   the table's oid. The watch listens on its engine's connection and reads
//   what has come on the socket, without a round trip; the connection's own
//   notifications (its backend's pid) do not count.
// - counted: the server's statistics of the table's inserted, updated and
//   deleted rows, less the rows the engine wrote itself, in one small query.
//   A backend hands its counts to the statistics at the latest some seconds
//   after its transaction, so others' changes show that much later, and the
//   engine's own never count as theirs. This needs writes that change only
//   their own row: with triggers that change others there is no watch.
class PostgresChangeWatch : public ChangeWatch {
public:
    PostgresChangeWatch(PostgresEngine& engine, const TableInfo& table, const ChangeNotice& notice);
    bool changedElsewhere() override;

private:
    void listen();
    bool announced();
    std::int64_t counted();
    bool countedElsewhere();

    PostgresEngine& engine_;
    QByteArray channel_;           // empty: counted
    QByteArray table_;             // its oid, as text
    int listening_ = 0;            // the backend that listens
    std::int64_t start_ = 0;       // the count when the watch began counting
    std::int64_t ownAtStart_ = 0;  // the engine's own writes then
    std::int64_t last_ = 0;        // the count last read
    std::int64_t others_ = 0;      // others' rows told so far
};
