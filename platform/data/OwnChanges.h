#pragma once

#include "platform/data/Engine.h"

#include <cstdint>
#include <vector>

// Undoes a data set's own stored changes and does them again, where the
// database records every change (a data set keeps no history of its own).
// Set on a data set (DataSet::setOwnChanges), it is told of each of the data
// set's writes inside the write's transaction, and undoes or redoes them when
// the data set asks, inside a transaction of the data set's.
class OwnChanges {
public:
    enum class Direction { Undo, Redo };

    virtual ~OwnChanges() = default;

    // Whether the database records the data set's writes now: they then run
    // in a transaction that this is told of.
    virtual bool recordsWrites() const = 0;
    // Inside the transaction of one of the data set's writes (of a row, or
    // of many at once): before it, and after it.
    virtual void writing(Engine& engine) = 0;
    virtual void written(Engine& engine) = 0;

    // Raises a DataError that says why there is nothing to undo (or redo):
    // none left, or a database that records no changes. Asked before the
    // transaction.
    virtual void requireChange(Direction direction) const = 0;
    // Inside a transaction: undoes the latest change not undone, or does the
    // latest one undone again; returns the keys of the rows it changed, the
    // one it is about first. Raises a DataError that says why it cannot (the
    // row was changed by another program since), nothing changed.
    virtual std::vector<std::int64_t> change(Engine& engine, Direction direction) = 0;

    // The transaction of the last write or change ended: committed or not.
    virtual void ended(bool committed) = 0;
};
