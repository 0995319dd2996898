/*
 * Keeps two stacks of steps, one to undo and one to redo, where a step holds the history numbers
 * that one transaction recorded. A store passes through writing(), written() and ended(); an undo
 * or redo passes through change() and ended(). Both paths leave their numbers in recorded_ and
 * their kind in doing_, and the stacks move only in ended(), after a commit. A transaction that
 * rolls back therefore leaves both stacks as they were.
 */
#include "ledger/OwnLedgerChanges.h"

#include "ledger/LedgerFields.h"
#include "ledger/LedgerFile.h"
#include "ledger/LedgerHistory.h"
#include "ledger/LedgerSql.h"
#include "platform/data/DataError.h"
#include "platform/data/DataSet.h"
#include "platform/data/Field.h"

#include <QCoreApplication>
#include <algorithm>
#include <utility>

namespace {

// The context of this file's texts in the translations.
struct Text {
    Q_DECLARE_TR_FUNCTIONS(OwnLedgerChanges)
};

SqlParameter integerParameter(std::int64_t n)
{
    return SqlParameter{ColumnSpec{{}, ValueType::Integer, 0}, Value::ofNumber(n)};
}

}  // namespace

namespace ledger {

OwnLedgerChanges::OwnLedgerChanges(DataSet& table) : QObject(&table), table_(table)
{
    table.addLink(this);
    table.setOwnChanges(this);
}

// A ledger that keeps its balance records every change: the table then
// computes the balance across rows (see LedgerStore).
bool OwnLedgerChanges::recordsWrites() const
{
    const Field* balance = table_.findField(fieldName(kBalance));
    return balance && balance->isComputedAcrossRows();
}

// Notes the latest change number before the store, so that written() can ask for those after it:
// with 41 here, a store that records 42 and 43 leaves {42, 43} in recorded_. last_ stays 0 when
// the query gives no row.
void OwnLedgerChanges::writing(Engine& engine)
{
    doing_ = Doing::Write;
    recorded_.clear();
    last_ = 0;
    engine.query(SqlStatement{LedgerSql::of(engine)->lastChange(table_.tableInfo().name), {}},
                 [&](const RowReader& r) { last_ = r.integer(0); });
}

void OwnLedgerChanges::written(Engine& engine)
{
    engine.query(SqlStatement{LedgerSql::of(engine)->changesOfThisTransaction(table_.tableInfo().name), {integerParameter(last_)}},
                 [&](const RowReader& r) { recorded_.push_back(r.integer(0)); });
}

void OwnLedgerChanges::requireChange(Direction direction) const
{
    if (!recordsWrites()) {
        throw DataError(
            Text::tr("There is nothing to undo: this ledger does not keep its balance, so it records no changes that "
                     "could be undone. \"ledgerdb balance --keep\" makes it keep its balance and record every change "
                     "from then on."));
    }
    const std::vector<Step>& steps = direction == Direction::Undo ? done_ : undone_;
    if (steps.empty())
        throw DataError(direction == Direction::Undo ? Text::tr("There is nothing to undo.") : Text::tr("There is nothing to redo."));
}

std::vector<std::int64_t> OwnLedgerChanges::change(Engine& engine, Direction direction)
{
    requireChange(direction);
    // A copy, left on its stack: ended() pops it once the transaction has committed.
    const Step step = stack(direction).back();
    LedgerFile file(engine);
    History history(file);
    // Another program's change of the entry since stands in the way; this
    // window's own, and their undoing, put it back as it was.
    for (const std::int64_t n : step) {
        const std::optional<Change> c = history.change(n);
        if (!c)
            throw DataError(Text::tr("The ledger's history no longer holds change %1 (it was pruned), so it cannot be undone.")
                                .arg(QString::number(n)));
        for (const Change& later : history.changes(c->id)) {
            // With step {42}, a later change 45 of the same entry passes if own_ holds it;
            // otherwise the whole step is refused before anything is restored.
            if (later.number > n && !own_.contains(later.number)) {
                throw DataError(direction == Direction::Undo
                                    ? Text::tr("The entry with ID %1 was changed by another program since; it was not undone. "
                                               "F5 shows it as it is now.")
                                          .arg(QString::number(c->id))
                                    : Text::tr("The entry with ID %1 was changed by another program since; it was not changed "
                                               "again. F5 shows it as it is now.")
                                          .arg(QString::number(c->id)));
            }
        }
    }
    const Restored restored = restoreChanges(file, step, own_);
    // Set only after the restore has returned, so that an exception above leaves ended() no undo
    // or redo to book.
    doing_ = direction == Direction::Undo ? Doing::Undo : Doing::Redo;
    recorded_ = restored.recorded;
    std::vector<std::int64_t> keys;
    for (const Change& c : restored.undone) {
        // Each entry is named once, in order of first appearance: changes of entries 7, 9 and 7
        // give 7, 9.
        if (std::find(keys.begin(), keys.end(), c.id) == keys.end())
            keys.push_back(c.id);
    }
    return keys;
}

void OwnLedgerChanges::ended(bool committed)
{
    // Both are reset before the outcome is looked at, so a rollback leaves nothing for the next
    // transaction.
    const Doing doing = std::exchange(doing_, Doing::Nothing);
    Step recorded = std::exchange(recorded_, {});
    if (!committed)
        return;
    // Must come before the switch, which moves the numbers out of `recorded`.
    own_.insert(recorded.begin(), recorded.end());
    switch (doing) {
        case Doing::Nothing:
            return;
        case Doing::Write:
            // A store that changed nothing the ledger records is nothing to undo.
            if (recorded.empty())
                return;
            done_.push_back(std::move(recorded));
            // A new store ends the chance to redo what was undone before it.
            undone_.clear();
            return;
        case Doing::Undo:
            done_.pop_back();
            // A redo undoes the undo: if a store recorded 42 and its undo 43, {43} goes here; the
            // redo restores 43, records 44, and {44} becomes the next step to undo.
            undone_.push_back(std::move(recorded));
            return;
        case Doing::Redo:
            undone_.pop_back();
            done_.push_back(std::move(recorded));
            return;
    }
}

void OwnLedgerChanges::dataSetClosed()
{
    done_.clear();
    undone_.clear();
    // own_ can go too, as no step is left to be checked against it.
    own_.clear();
}

}  // namespace ledger
