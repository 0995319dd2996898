#pragma once

#include "ledger/LedgerFields.h"
#include "platform/data/Engine.h"
#include "platform/data/SqlDialect.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <array>
#include <memory>
#include <optional>

namespace ledger {

class LedgerFile;

// A ledger's table and its columns for the six fields, as the database names them.
struct LedgerNames {
    QString table;
    std::array<QString, kFieldCount> columns;
    // The table "AList" with the fields' own names, as the tools make it.
    static LedgerNames standard();
    static LedgerNames of(const LedgerFile& ledger);
};

// The table that records the changes of the entries of `table`: "AList_history".
QString historyTable(const QString& table);

// The ledger's own SQL, in the words of the engine that keeps it: the table
// of entries, what makes it keep its balance and record its changes (see
// BalanceKeeping.h), the count of wrong balances, the repair after a bulk
// append, and the history's statements. What every engine writes alike is
// written here once, with the engine's dialect; what each writes in its own
// words (the triggers above all) is in FileLedgerSql (SQLite, a ledger file)
// and ServerLedgerSql (PostgreSQL), the one place for each engine's ledger
// SQL. Nothing else asks which engine it talks to.
class LedgerSql {
public:
    // The SQL for the engine's dialect, chosen by the language it says it speaks.
    static std::unique_ptr<LedgerSql> of(const SqlDialect& dialect);
    static std::unique_ptr<LedgerSql> of(const Engine& engine) { return of(engine.dialect()); }
    virtual ~LedgerSql() = default;
    LedgerSql(const LedgerSql&) = delete;
    LedgerSql& operator=(const LedgerSql&) = delete;

    const SqlDialect& dialect() const { return dialect_; }

    // The fields the history records, in the order it holds them on each side.
    static constexpr std::array<int, 4> kTracked{kTypeName, kIncome, kOutcome, kActName};

    // The statement that makes the table "AList" of entries: "ID" numbered by
    // the database and never reused, the texts as Unicode text of at most
    // kTextSize characters, the amounts as decimal numbers, so that any
    // other program reads 12.5 as 12.5.
    QString createTable() const;

    // The statements that make the table keep its balance and record its
    // changes, and those that stop it (they leave the history table and what
    // it holds).
    virtual QString keeping(const LedgerNames& names) const = 0;
    virtual QString stopKeeping(const QString& table) const = 0;
    // The triggers keeping puts on `table`: it keeps its balance when every
    // one of them is there.
    virtual QStringList keepingTriggers(const QString& table) const = 0;
    // Those an earlier version of the program put there. They keep the
    // balance of every write they see, and let through some that today's
    // refuse or keep (see FileLedgerSql and ServerLedgerSql); keeping made
    // again ("ledgerdb balance --keep") puts today's in their place.
    virtual QStringList olderKeepingTriggers(const QString& table) const = 0;
    // The trigger with which keeping makes the database announce every
    // change of an entry on kChangeChannel (see ChangeNotice), among today's
    // keeping triggers: a ledger kept in the older form may have it or not,
    // and gets it when it is kept again. Empty where the engine needs none
    // (a file's readers notice changes by its own counter).
    virtual QString announcingTrigger(const QString& table) const
    {
        (void)table;
        return {};
    }
    static const char* const kChangeChannel;

    // Whether the balance work is exact in the amount column `column`.
    virtual bool keepsExactBalanceIn(const ColumnInfo& column) const = 0;
    // A query of one row and column: how many entries hold a balance that
    // does not follow the rule, or that does not fit an amount; with
    // `emptyIsWrong` false an empty balance is not counted (but one whose
    // rule's balance would not fit an amount is).
    QString wrongBalanceCount(const LedgerNames& names, bool emptyIsWrong = true) const;

    // The balances of every entry from the one with the ID parameter 1 on,
    // set by the rule in one statement (those before it must be right); and
    // a query of one row, true when one of them would not fit an amount.
    virtual QString balancesFrom(const LedgerNames& names) const = 0;
    virtual QString tooLargeFrom(const LedgerNames& names) const = 0;

    // What adding many entries at once takes where the triggers of the
    // older form (olderKeepingTriggers) would shift every later balance for
    // each new entry, n² row updates: `pause` switches the trigger that gives
    // an inserted entry its balance off, `resume` on again. Nothing where the
    // triggers keep up entry by entry.
    struct BulkAppend {
        QString pause;
        QString resume;
    };
    virtual std::optional<BulkAppend> olderBulkAppend(const LedgerNames& names) const
    {
        (void)names;
        return std::nullopt;
    }

    // A query that moves the counter of new IDs past the highest ID, as
    // today's triggers do for every insert, where the engine keeps such a
    // counter apart from the rows, and a writer may have no right to move it
    // itself: nothing where the database numbers past the highest ID anyway.
    virtual std::optional<QString> numbering(const LedgerNames& names) const
    {
        (void)names;
        return std::nullopt;
    }

    // The history of `table`'s entries: how many changes it holds; the
    // number of the latest (0 when none); the changes, newest first, all of
    // them, those of one entry (parameter 1, its ID), or the one numbered by
    // parameter 1; and the removal of those before `before`.
    enum class Changes { All, OfEntry, Numbered };
    QString historyCount(const QString& table) const;
    QString lastChange(const QString& table) const;
    QString changes(const QString& table, Changes which) const;
    // At most `limit` of the changes, newest first, of those numbered below
    // parameter 1; with `ofEntry` only those of the entry parameter 2: one
    // page of a history read a page at a time.
    QString changesBefore(const QString& table, bool ofEntry, int limit) const;
    // The numbers of the changes the open transaction has recorded, oldest
    // first, above the number parameter 1 gives (the latest one before its
    // own changes, read in the same transaction).
    QString changesOfThisTransaction(const QString& table) const;
    SqlStatement prune(const QString& table, const QDateTime& before) const;

    // What the database says when a balance would not fit an amount, when a
    // program tries to renumber an entry (in a file, by any of the ID's
    // names), to store an amount that is not one, to replace an entry by an
    // insert, and to empty the table at once (TRUNCATE, on a server).
    static const char* const kTooLarge;
    static const char* const kIdChanges;
    static const char* const kFileIdChanges;
    static const char* const kNotAnAmount;
    static const char* const kReplaced;
    static const char* const kTruncated;

protected:
    explicit LedgerSql(const SqlDialect& dialect) : dialect_(dialect) {}

    // What tells the history's rows that the open transaction recorded from
    // those others did, as a condition added to a WHERE; empty where
    // nothing needs to (a file's write transaction keeps every other writer
    // out until it ends).
    virtual QString recordedByThisTransaction() const { return {}; }

    // An amount as the balance work computes with it (whole cents in a
    // file, numeric on a server), and the largest balance so computed.
    virtual QString worked(const QString& amount) const = 0;
    virtual QString workedLimit() const = 0;

    // Builds the statements for one table, its names quoted.
    class Script {
    public:
        explicit Script(const LedgerNames& names) : names_(names) {}

        QString table() const;
        QString column(int field) const;
        // What keeping adds to the table, by name: "AList_history".
        QString object(const char* suffix) const;
        // "OLD"."Income" and the like.
        QString of(const char* row, int field) const;
        // The history's columns for one side ("Old", "New"), and the values
        // from "OLD" or "NEW".
        QString recordColumns(const char* side) const;
        QString recordValues(const char* row) const;
        // The recorded fields of a row as one row value, to compare OLD and NEW.
        QString tracked(const char* row) const;
        QString trackedColumns() const;

    private:
        const LedgerNames& names_;
    };

    // The history table and its index, made only when they are not there;
    // the time of a change declared as `at`.
    QString history(const Script& s, const QString& at) const;
    // The names of the triggers both engines put on `table`.
    static QStringList triggersOf(const QString& table);
    // The columns a change is read from, in History's order.
    QString changeColumns() const;
    // `table` with a suffix of what keeping adds.
    static QString named(const QString& table, const char* suffix);
    // A message as an SQL string's text, between its single quotes.
    static QString quoted(const char* message);

    const SqlDialect& dialect_;
};

}  // namespace ledger
