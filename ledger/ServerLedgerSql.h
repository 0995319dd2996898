#pragma once

#include "ledger/LedgerSql.h"

namespace ledger {

// The ledger's SQL in PostgreSQL's words: one plpgsql function does the
// balance work for row-level triggers, in numeric. A statement-level trigger
// first takes a lock of the transaction on the table's balance work, before
// the statement locks any row: two writers then never compute from the same
// balance before theirs, and never wait for each other's rows in a circle.
// The functions keep the search path they were made with, so that they find
// the table whatever path the writing program has.
class ServerLedgerSql : public LedgerSql {
public:
    explicit ServerLedgerSql(const SqlDialect& dialect) : LedgerSql(dialect) {}

    QString keeping(const LedgerNames& names) const override;
    QString stopKeeping(const QString& table) const override;
    QStringList keepingTriggers(const QString& table) const override;
    // The work is numeric; a float or money column would have it rounded.
    bool keepsExactBalanceIn(const ColumnInfo& column) const override;
    QString wrongBalanceCount(const LedgerNames& names) const override;
    // The trigger that gives an inserted entry its balance runs after the
    // whole statement, and shifts every later entry, the other new ones too.
    std::optional<BulkAppend> bulkAppend(const LedgerNames& names) const override;

private:
    // The trigger that gives an inserted entry its balance.
    static QString insertTrigger(const Script& s);
};

}  // namespace ledger
