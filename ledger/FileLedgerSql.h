#pragma once

#include "ledger/LedgerSql.h"

namespace ledger {

// The ledger's SQL in SQLite's words, for a ledger file. Amounts are worked
// in whole cents, round(x * 100) of what the column holds, and written back
// as cents / 100.0: the column's numeric affinity then keeps 12.5 as REAL
// 12.5 and 12.0 as INTEGER 12, exactly what the program itself writes. The
// triggers run entry by entry, a bulk append too.
class FileLedgerSql : public LedgerSql {
public:
    explicit FileLedgerSql(const SqlDialect& dialect) : LedgerSql(dialect) {}

    QString keeping(const LedgerNames& names) const override;
    QString stopKeeping(const QString& table) const override;
    QStringList keepingTriggers(const QString& table) const override;
    // Whatever the column declares, the work is done in whole cents.
    bool keepsExactBalanceIn(const ColumnInfo&) const override { return true; }
    QString wrongBalanceCount(const LedgerNames& names) const override;
};

}  // namespace ledger
