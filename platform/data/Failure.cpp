/*
 * Puts a failure into the words the user reads and throws them. raise() calls describe(), which
 * picks a sentence by the failure's kind and fills in the database, the engine's detail and a
 * closing remark that depends on the operation. The helpers return either an empty string or text
 * that brings its own leading space, so the sentences join without gaps or doubled spaces.
 */
#include "platform/data/Failure.h"

#include "platform/data/DataError.h"

#include <QCoreApplication>

namespace {

// The context of this file's texts in the translations.
struct Text {
    Q_DECLARE_TR_FUNCTIONS(Failure)
};

}  // namespace

bool changesData(Operation operation)
{
    // Names the two operations that leave the data alone, so an operation added to the enum counts
    // as a change until it is listed here.
    return operation != Operation::Open && operation != Operation::Read;
}

namespace {

// What a failed change leaves behind, said after the failure itself.
QString notDone(Operation operation)
{
    if (!changesData(operation))
        return {};
    if (operation == Operation::Load)
        return Text::tr(" Nothing was added.");
    return Text::tr(" The change was not stored.");
}

// " (detail)", or nothing when there is no detail.
QString inParentheses(const QString& detail)
{
    return detail.isEmpty() ? QString() : Text::tr(" (%1)").arg(detail);
}

}  // namespace

QString describe(const Failure& f)
{
    const QString& db = f.database;
    const QString nd = notDone(f.operation);
    const QString why = inParentheses(f.detail);
    // Damaged with the detail "page 3" during an Insert reads: "The database X is damaged (page
    // 3). The change was not stored." During a Read without detail it ends after "damaged." Where
    // a sentence takes several texts, one arg() call fills them together, so a "%1" inside a
    // database name or a detail is not taken for a placeholder.
    switch (f.kind) {
        case FailureKind::Locked:
            return Text::tr("The database %1 is locked by another program.%2 Try again in a moment.").arg(db, nd);
        case FailureKind::ReadOnly:
            return Text::tr("The database %1 is read-only.%2").arg(db, nd);
        case FailureKind::NotADatabase:
            return Text::tr("%1 is not a database file that this program can read.").arg(db);
        case FailureKind::Damaged:
            return Text::tr("The database %1 is damaged%2.%3").arg(db, why, nd);
        case FailureKind::DiskFull:
            return Text::tr("The disk holding the database %1 is full.%2").arg(db, nd);
        case FailureKind::CannotOpen:
            return Text::tr("Cannot open the database %1: %2%3.").arg(db, f.reason, why);
        case FailureKind::NoPermission:
            // Open and Read fail for want of the right to read, the other operations for want of
            // the right to change, so the operation picks the sentence.
            if (!changesData(f.operation))
                return Text::tr("Cannot open the database %1: you do not have permission to read it%2.").arg(db, why);
            return Text::tr("You do not have permission to change the database %1%2.%3").arg(db, why, nd);
        // `nd` is not used here: it would state that the change was not stored, which nobody can
        // know once the connection is gone.
        case FailureKind::ConnectionLost:
            // The statement may have reached the server before the connection broke.
            return Text::tr("The connection to the database %1 was lost%2.%3")
                .arg(db, why,
                     changesData(f.operation) ? Text::tr(" The change may or may not have been stored; open the ledger "
                                                         "again to see the rows as they are now.")
                                              : QString());
        case FailureKind::TimedOut:
            return Text::tr("The database %1 took too long to answer%2.%3 Try again in a moment.").arg(db, why, nd);
        case FailureKind::OutOfResources:
            return Text::tr("The server of the database %1 is out of resources%2.%3").arg(db, why, nd);
        case FailureKind::NoSuchTable:
            // With the table's name known the sentence is complete; without it the engine's own
            // detail has to tell which table was meant.
            if (!f.table.isEmpty())
                return Text::tr("The database %1 has no table \"%2\".").arg(db, f.table);
            return Text::tr("The database %1 has no such table%2.%3").arg(db, why, nd);
        case FailureKind::TableExists:
            return Text::tr("The database %1 has that table already%2; it was left as it is.").arg(db, why);
        case FailureKind::Refused:
            return Text::tr("The database refused the row: %1.%2").arg(f.detail, nd);
        // A given `detail` replaces the generic advice and follows a full stop, so it has to be a
        // whole sentence.
        case FailureKind::Conflict:
            return Text::tr("The row was changed or deleted by another program after it was read; %1. %2")
                .arg(f.operation == Operation::Delete ? Text::tr("it was not deleted") : Text::tr("your change was not stored"),
                     f.detail.isEmpty() ? Text::tr("Open the ledger again to see the row as it is now.") : f.detail);
        case FailureKind::NotEmpty:
            return Text::tr("The table \"%1\" in the database %2 already holds rows; nothing was added to it.").arg(f.table, db);
        case FailureKind::NoRowKey:
            // For this kind `detail` is a key's name, not the engine's words, and whether it is
            // empty chooses between two different causes. The "%3" stands twice in the text, and
            // the one argument fills both places.
            if (!f.detail.isEmpty()) {
                // A key the database does not number itself (SQLite's INTEGER
                // PRIMARY KEY DESC): its name in `detail`.
                return Text::tr(
                           "The table \"%1\" in the database %2 has the key \"%3\", but the database does not number "
                           "new rows by it (it is declared DESC or the table WITHOUT ROWID), so a new row would get no "
                           "ID. Make \"%3\" a plain INTEGER PRIMARY KEY.%4")
                    .arg(f.table, db, f.detail, nd);
            }
            return Text::tr(
                       "The table \"%1\" in the database %2 has no primary key of one whole-number column, "
                       "so its rows cannot be told apart.%3")
                .arg(f.table, db, f.operation == Operation::Delete ? Text::tr(" The row was not deleted.") : nd);
        case FailureKind::UnreadableRow:
            return Text::tr("The database %1 sent a row this program cannot read.").arg(db);
        case FailureKind::InputOutput:
            return Text::tr("Reading or writing %1 failed%2.%3").arg(db, why, nd);
        // Leaves the switch for the general sentence below, where `detail` stands without
        // parentheses because it is all there is to tell.
        case FailureKind::Other:
            break;
    }
    return Text::tr("Database error in %1: %2.%3").arg(db, f.detail, nd);
}

void raise(const Failure& failure)
{
    // A conflict gets its own type, so a caller can tell it from other failures without reading
    // the message. Both paths must throw, as the declaration promises that raise() never returns.
    if (failure.kind == FailureKind::Conflict)
        throw ConflictError(describe(failure));
    throw DataError(describe(failure));
}
