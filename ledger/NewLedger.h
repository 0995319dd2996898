#pragma once

#include "ledger/BalanceKeeping.h"
#include "ledger/LedgerFile.h"
#include "ledger/LedgerSchema.h"
#include "platform/data/Engine.h"

#include <QString>
#include <memory>
#include <optional>

class NewDatabase;

namespace ledger {

// What the tools add to a file's name while they make it:
// "NEW.MDB.ledgerdb-unfinished" (and SQLite's "NEW.MDB.ledgerdb-unfinished-journal").
inline const QString kUnfinishedSuffix = QStringLiteral(".ledgerdb-unfinished");

// A new ledger, filled in one transaction and there for others only once it
// is complete. A file is made under its work name, NAME.ledgerdb-unfinished
// in the same folder (see WorkFile), and renamed by publish(), which never
// replaces a file; until then, or when publish() is never called, no file of
// that name exists and the work file is removed again. A work file that a
// killed run left behind is removed when the next one claims the name. The
// work file's changes need no transaction of their own around them: each
// store is one, as always. On a server the table is made when it is not
// there, or taken when it holds no entries, and everything up to publish()
// is one transaction: without publish() nothing is left, not even the table.
//
// The entries keep the balances they come with. A ledger made here (or a
// server's empty table that kept its balance) keeps its balance from
// publish() on (see BalanceKeeping.h) when all of those follow the rule;
// when some do not, it is left as they are, and wrongBalances() says how many.
// With EmptyBalance::Computed (an import), an entry that came without a
// balance gets it from the rule, and only a balance brought that does not
// follow it is wrong.
class NewLedger {
public:
    // Refuses, with a DataError, a file that exists and a table that holds
    // entries.
    explicit NewLedger(const Location& where, EmptyBalance empty = EmptyBalance::Wrong);
    ~NewLedger();
    NewLedger(const NewLedger&) = delete;
    NewLedger& operator=(const NewLedger&) = delete;

    LedgerFile& file() { return *file_; }
    // The ledger as the tools name it (the file's name, not the work file's).
    QString name() const { return name_; }
    // The work file a stopped run had left behind and that was removed; empty
    // when there was none.
    QString removedStaleWork() const { return removedStale_; }
    // The file the ledger is made in until publish(), as messages show it;
    // empty where it is made in place (on a server, in its transaction).
    QString workFile() const;
    // Stores everything, gives the ledger its name and closes it. With
    // `wrongBalances`, the caller counted the balances that do not follow the
    // rule as the entries went in (BalanceWalk): not counted again.
    void publish(std::optional<std::int64_t> wrongBalances = std::nullopt);
    // After publish(): whether the ledger keeps its balance, and how many of
    // its balances do not follow the rule, and how many empty ones it gave
    // their entries.
    bool keepsBalance() const { return keepsBalance_; }
    std::int64_t wrongBalances() const { return wrongBalances_; }
    std::int64_t computedBalances() const { return computedBalances_; }
    // Whether they did not because the running balance would not fit an
    // amount (see KeepingPause::tooLarge).
    bool balanceTooLarge() const { return balanceTooLarge_; }

private:
    void discard();

    std::unique_ptr<NewDatabase> made_;
    QString name_;
    QString removedStale_;
    std::unique_ptr<LedgerFile> file_;
    std::optional<KeepingPause> keeping_;
    bool published_ = false;
    bool keepsBalance_ = false;
    std::int64_t wrongBalances_ = 0;
    std::int64_t computedBalances_ = 0;
    bool balanceTooLarge_ = false;
};

}  // namespace ledger
