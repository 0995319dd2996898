#include "ledger/NewLedger.h"

#include "ledger/LedgerFields.h"
#include "platform/data/DataError.h"
#include "platform/data/ShownPath.h"
#include "platform/data/WorkFile.h"

namespace ledger {

NewLedger::NewLedger(const Location& where) : where_(where)
{
    if (where_.isServer())
        openTable();
    else
        openFile();
}

NewLedger::~NewLedger()
{
    if (!published_)
        discard();
}

void NewLedger::openFile()
{
    name_ = shownPath(where_.file);
    work_ = std::make_unique<WorkFile>(where_.file, kUnfinishedSuffix);
    if (work_->removedStale())
        removedStale_ = shownPath(work_->path());
    try {
        // No transaction around the whole: until publish() the file is the
        // work file, which nobody else opens, and a failure removes it. It is
        // filled without keeping its balance; publish() decides.
        file_.reset(new LedgerFile(Location::inFile(work_->path()), kToolBusyTimeout, LedgerFile::Unbound{}));
        file_->engine().createTables(LedgerSql::of(file_->engine())->createTable());
        file_->bind();
        keeping_.emplace(*file_, /*keepAfterwards=*/true);
    } catch (const DataError& e) {
        discard();
        // The work file's name means nothing to the user: name the file asked for.
        QString message = e.message();
        message.replace(shownPath(where_.file + kUnfinishedSuffix), name_);
        throw DataError(message);
    }
}

void NewLedger::openTable()
{
    file_.reset(new LedgerFile(where_, kToolBusyTimeout, LedgerFile::Unbound{}));
    Engine& engine = file_->engine();
    name_ = engine.name();
    // The table is made inside the transaction: it goes again when the
    // ledger is not completed.
    transaction_.emplace(engine);
    const bool made = !engine.findTable(kTableName);
    if (made)
        engine.createTables(LedgerSql::of(engine)->createTable());
    file_->bind();
    engine.lockTable(file_->table());
    engine.requireEmpty(file_->table());
    // A table made elsewhere is made to keep its balance only when it did.
    keeping_.emplace(*file_, /*keepAfterwards=*/made);
}

void NewLedger::discard()
{
    keeping_.reset();
    transaction_.reset();
    file_.reset();
    work_.reset();
}

void NewLedger::publish(std::optional<std::int64_t> wrongBalances)
{
    // Entries stored with IDs of their own: later ones are numbered past them.
    file_->engine().continueNumbering(file_->table());
    wrongBalances_ = keeping_->resume(wrongBalances);
    keepsBalance_ = keeping_->keeps();
    keeping_.reset();
    if (transaction_) {
        transaction_->commit();
        transaction_.reset();
    }
    file_.reset();
    if (work_)
        work_->publish();
    published_ = true;
}

}  // namespace ledger
