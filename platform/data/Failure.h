#pragma once

#include <QString>

// What went wrong in a database, as both engines say it: each engine tells
// which kind of failure its own error code is, and describe() words it, the
// same for every engine.

// What the engine was doing. Whether it changes the database decides what a
// message adds: "The change was not stored." follows from the operation.
enum class Operation {
    Open,
    Read,
    Insert,
    Update,
    Delete,
    Load,    // filling an empty table with many rows at once
    Create,  // making tables
    Write,   // a transaction's own steps: its start and its commit
};

// Whether the operation changes the database.
bool changesData(Operation operation);

enum class FailureKind {
    Locked,  // another program holds the lock, or the server chose this work to give way
    ReadOnly,
    NotADatabase,
    Damaged,
    DiskFull,
    CannotOpen,  // the database can't be reached; `reason` says why
    NoPermission,
    ConnectionLost,
    TimedOut,
    OutOfResources,
    NoSuchTable,
    TableExists,
    Refused,   // a value or a row the database does not take; `detail` says which
    Conflict,  // the row changed or went away since it was read
    NotEmpty,  // a table to be filled holds rows
    NoRowKey,  // nothing names one row of the table for good
    UnreadableRow,
    InputOutput,
    Other,
};

struct Failure {
    FailureKind kind = FailureKind::Other;
    Operation operation = Operation::Read;
    // The database as messages show it, quotes included:
    // "/home/anna/LEDGERDB.MDB" or "ledger" at db.example:5432.
    QString database;
    // The engine's own words for it; shown in parentheses where the plain
    // words need backing, on their own where they are the whole story. For a
    // conflict: how to see the row as it is now, in place of the generic words.
    QString detail;
    // The table concerned (NoSuchTable, NotEmpty, NoRowKey).
    QString table;
    // Why the database can't be opened, in plain words (CannotOpen).
    QString reason;
};

// The message the user reads.
QString describe(const Failure& failure);

// Raises describe(failure): a ConflictError for a conflict, else a DataError.
[[noreturn]] void raise(const Failure& failure);
