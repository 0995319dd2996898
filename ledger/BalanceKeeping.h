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
// In a file that is eight triggers on the table, its history table
// "AList_history" and a one-row table "AList_keeping" the triggers work in;
// on a server, ten triggers and seven functions (one of each announces the
// changes to the windows that show the ledger), and the history table.
// The balance work is exact (whole cents in the file, numeric on a server),
// and a balance that would not fit an amount makes the change fail whole.
// On a server it is serialized: two writers never compute from the same
// balance before theirs, and done once for each statement, however many
// entries it changed. Every statement the database takes either keeps the
// balances and the history right or is refused, saying why and what to do
// instead: an entry's ID cannot change, by any of its names; an entry cannot
// be replaced by an insert (REPLACE); an amount must be one the program reads
// as an amount; a server's table cannot be truncated. One thing is left, in a
// file: a program that writes "Balance" alone is not overridden (the balance
// command finds that; a trigger to catch it would double the cost of every
// shift). The SQL of all of it, in each engine's words, is in FileLedgerSql
// and ServerLedgerSql (see LedgerSql).
namespace ledger {

class LedgerFile;

// How a table keeps its balance: not at all; with the triggers an earlier
// version of the program made, which keep it but let some statements past
// that today's refuse or keep (LedgerSql::olderKeepingTriggers), until
// "ledgerdb balance --keep" makes them again; or with today's. Only asked:
// nothing of a ledger changes unless its user asks for it.
enum class KeepingForm { None, Older, Current };
KeepingForm keepingForm(Engine& engine, const TableInfo& table);
KeepingForm keepingForm(LedgerFile& ledger);

// Whether the table keeps its balance, in either form.
bool keepsBalance(Engine& engine, const TableInfo& table);
bool keepsBalance(LedgerFile& ledger);

// What an empty balance of an entry that comes into a new or empty ledger
// is: wrong, as any other that does not follow the rule (a copy, which is
// to be what its source is); or one for the ledger to give the entry (an
// import: a bank's file brings none).
enum class EmptyBalance { Wrong, Computed };

// How others' changes of the table can be noticed: a ledger that keeps its
// balance changes later balances with each write, and announces its changes
// where its triggers do (see LedgerSql::announcingTrigger).
ChangeNotice changeNotice(Engine& engine, const TableInfo& table);

// How many entries hold a balance that does not follow the rule, or that
// does not fit an amount; counted by the database in one pass.
std::int64_t wrongBalanceCount(LedgerFile& ledger, EmptyBalance empty = EmptyBalance::Wrong);

// Moves the database's counter of new IDs past the highest ID the ledger
// holds, never back: entries stored with IDs of their own above it (by
// another program, while the ledger kept its balance or not) do not move it
// on a server. On a server that keeps its balance in today's form this runs
// as the table's owner, so that any writer may.
void continueNumbering(LedgerFile& ledger);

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
// balance then follows the rule. With EmptyBalance::Computed the entries
// that came without a balance get theirs from the rule first, and only one
// brought that does not follow it leaves the ledger not keeping its
// balance, every balance as it came. Use inside the transaction that stores
// them.
class KeepingPause {
public:
    explicit KeepingPause(LedgerFile& ledger, bool keepAfterwards = false, EmptyBalance empty = EmptyBalance::Wrong);
    // How many balances do not follow the rule, empty ones as `empty` says
    // (the ledger then does not keep its balance); 0 when it keeps it, or was
    // not to keep it. With `counted`, the balances that do not follow the
    // rule have been counted already, as `empty` says (BalanceWalk), and are
    // not counted again.
    std::int64_t resume(std::optional<std::int64_t> counted = std::nullopt);
    bool keeps() const { return keeps_; }
    // How many empty balances resume() gave their entries.
    std::int64_t computed() const { return computed_; }
    // Whether the balances did not follow the rule because the running
    // balance would be more than an amount can hold somewhere (then no
    // balance brought or computed could be right).
    bool tooLarge() const { return tooLarge_; }

private:
    LedgerFile& ledger_;
    bool keep_;
    EmptyBalance empty_;
    bool keeps_ = false;
    std::int64_t computed_ = 0;
    bool tooLarge_ = false;
};

// Adds many entries at once to a ledger that keeps its balance, each
// recorded in the history as usual. Today's triggers do the balance work
// once for the statement that adds them (a COPY on a server), and a file's
// run entry by entry, at the end: nothing is needed for them. A server's
// triggers of the older form give each inserted entry its balance after the
// whole statement, and shift every later entry, the other new ones too: a
// COPY of n entries would cost n² row updates. While this lives on such a
// ledger that trigger is off; finish() gives the entries from `firstId` on
// their balances in one statement and turns it on again. Use inside the
// transaction that stores them, the table locked.
class KeptAppend {
public:
    explicit KeptAppend(LedgerFile& ledger);
    // `firstId`: the first new entry's; nothing when none was added.
    void finish(std::optional<std::int64_t> firstId);

private:
    LedgerFile& ledger_;
    std::optional<LedgerSql::BulkAppend> paused_;  // while the trigger is off
};

}  // namespace ledger
