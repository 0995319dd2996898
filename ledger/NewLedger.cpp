#include "ledger/NewLedger.h"

#include "ledger/LedgerSql.h"
#include "platform/data/DataError.h"
#include "platform/data/EngineFactory.h"

namespace ledger {

NewLedger::NewLedger(const Location& where, EmptyBalance empty)
    : made_(createDatabase(where, kUnfinishedSuffix, EngineSettings{kToolBusyTimeout})),
      name_(made_->name()),
      removedStale_(made_->removedStaleWork())
{
    try {
        file_.reset(new LedgerFile(made_->engine(), LedgerFile::Unbound{}));
        Engine& engine = file_->engine();
        // A new file's table is made here; a server's when it is not there,
        // inside the new database's transaction, so that it goes again when
        // the ledger is not completed. Either is filled without keeping its
        // balance; publish() decides.
        const bool made = !engine.findTable(kTableName);
        if (made)
            engine.createTables(LedgerSql::of(engine)->createTable());
        file_->bind();
        engine.lockTable(file_->table());
        engine.requireEmpty(file_->table());
        // A table made elsewhere is made to keep its balance only when it did.
        keeping_.emplace(*file_, /*keepAfterwards=*/made, empty);
    } catch (const DataError& e) {
        // The work file's name means nothing to the user: name the ledger asked for.
        const QString message = made_->aboutDatabase(e.message());
        if (message == e.message())
            throw;
        throw DataError(message);
    }
}

NewLedger::~NewLedger()
{
    if (!published_)
        discard();
}

QString NewLedger::workFile() const
{
    return made_->workFile();
}

void NewLedger::discard()
{
    keeping_.reset();
    file_.reset();
    made_.reset();
}

void NewLedger::publish(std::optional<std::int64_t> wrongBalances)
{
    // Entries stored with IDs of their own: later ones are numbered past them.
    file_->engine().continueNumbering(file_->table());
    wrongBalances_ = keeping_->resume(wrongBalances);
    keepsBalance_ = keeping_->keeps();
    computedBalances_ = keeping_->computed();
    balanceTooLarge_ = keeping_->tooLarge();
    keeping_.reset();
    file_.reset();
    made_->publish();
    published_ = true;
}

}  // namespace ledger
