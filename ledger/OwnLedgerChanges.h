#pragma once

#include "platform/data/DataLink.h"
#include "platform/data/OwnChanges.h"

#include <QObject>
#include <cstdint>
#include <set>
#include <vector>

class DataSet;

namespace ledger {

// The changes the window stored in its ledger, undone and done again through
// the ledger's history as "ledgerdb restore" does it, each as a change of its
// own. Each store, insert or delete finds the changes the ledger recorded of
// it in the store's own transaction; an undo refuses when another program
// changed the entry since (its own changes and their undoing do not count).
// Only a ledger that keeps its balance records changes: in another, there is
// nothing to undo, and it says how to make the ledger keep it.
//
// It lives as long as the window's table, as its child, and forgets the
// changes when the table closes; F5 keeps them.
class OwnLedgerChanges : public QObject, public OwnChanges, private DataLink {
public:
    // Undoes the changes of `table`, which it is set on.
    explicit OwnLedgerChanges(DataSet& table);

    bool recordsWrites() const override;
    void writing(Engine& engine) override;
    void written(Engine& engine) override;
    void requireChange(Direction direction) const override;
    std::vector<std::int64_t> change(Engine& engine, Direction direction) override;
    void ended(bool committed) override;

private:
    void dataSetClosed() override;

    // The changes the ledger recorded of one store, undo or redo.
    using Step = std::vector<std::int64_t>;
    std::vector<Step>& stack(Direction direction) { return direction == Direction::Undo ? done_ : undone_; }

    DataSet& table_;
    std::vector<Step> done_;      // undone by the next undo, last first
    std::vector<Step> undone_;    // done again by the next redo
    std::set<std::int64_t> own_;  // every change this window recorded

    // The transaction under way.
    enum class Doing { Nothing, Write, Undo, Redo } doing_ = Doing::Nothing;
    std::int64_t last_ = 0;  // the latest change before the write's
    Step recorded_;
};

}  // namespace ledger
