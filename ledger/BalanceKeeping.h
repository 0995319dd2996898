#pragma once

#include "ledger/LedgerFields.h"
#include "ledger/LedgerSql.h"
#include "platform/data/Engine.h"

#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <optional>

// A ledger that keeps its balance: the database itself keeps every entry's
// "Balance" equal to the balance of the entry before it in ID order plus its
// "Income" minus its "Outcome" (an empty amount counts 0, the first entry
// starts from 0), whichever program adds, changes or deletes entries, and
// records every change of an entry in a history table of its own.
//
// In a file that is seven triggers on the table, its history table
// "AList_history" and a one-row table "AList_keeping" the triggers work in;
// on a server, triggers and four trigger functions, and the history table.
// The balance work is exact (whole cents in the file, numeric on a server),
// and a balance that would not fit an amount makes the change fail whole.
// On a server it is serialized: two writers never compute from the same
// balance before theirs. An entry's ID cannot change while the ledger keeps
// its balance; a program that writes "Balance" alone is not overridden (the
// balance command finds that). The SQL of all of it, in each engine's words,
// is in FileLedgerSql and ServerLedgerSql (see LedgerSql).
namespace ledger {

class LedgerFile;

// Whether the table keeps its balance: every one of the triggers is there.
bool keepsBalance(Engine& engine, const TableInfo& table);
bool keepsBalance(LedgerFile& ledger);

// How others' changes of the table can be noticed: a ledger that keeps its
// balance changes later balances with each write, and announces its changes
// where its triggers do (see LedgerSql::announcingTrigger).
ChangeNotice changeNotice(Engine& engine, const TableInfo& table);

// How many entries hold a balance that does not follow the rule, or that
// does not fit an amount; counted by the database in one pass.
std::int64_t wrongBalanceCount(LedgerFile& ledger);

// Makes the ledger keep its balance from now on (what a partly kept ledger
// has of it is made again). Its balances must be right. Call inside a
// transaction, the table locked, so that no change comes in between.
void startKeeping(LedgerFile& ledger);
// The ledger no longer keeps its balance nor records changes; what it
// recorded stays.
void stopKeeping(LedgerFile& ledger);

// Fills a ledger with entries that bring their own balances: while it lives
// a ledger that keeps its balance does not, so that they are stored exactly
// as they come (and not recorded one by one); resume() makes it keep its
// balance again, or for the first time when `keepAfterwards`, provided every
// balance then follows the rule. Use inside the transaction that stores them.
class KeepingPause {
public:
    explicit KeepingPause(LedgerFile& ledger, bool keepAfterwards = false);
    // How many balances do not follow the rule (the ledger then does not
    // keep its balance); 0 when it keeps it, or was not to keep it.
    // With `counted`, the balances that do not follow the rule have been
    // counted already (BalanceWalk) and are not counted again.
    std::int64_t resume(std::optional<std::int64_t> counted = std::nullopt);
    bool keeps() const { return keeps_; }

private:
    LedgerFile& ledger_;
    bool keep_;
    bool keeps_ = false;
};

// Adds many entries at once to a ledger that keeps its balance, each
// recorded in the history as usual. On a server the trigger that gives an
// inserted entry its balance runs after the whole statement, and shifts every
// later entry, the other new ones too: a COPY of n entries would cost n²
// row updates. While this lives that trigger is off; finish() gives the
// entries from `firstId` on their balances in one statement and turns it on
// again. A file runs its triggers entry by entry and needs none of this. Use
// inside the transaction that stores them, the table locked.
class KeptAppend {
public:
    explicit KeptAppend(LedgerFile& ledger);
    void finish(std::int64_t firstId);

private:
    LedgerFile& ledger_;
    std::optional<LedgerSql::BulkAppend> paused_;  // while the trigger is off
};

}  // namespace ledger
