#include "ledger/FileLedgerSql.h"

#include "platform/data/Decimal.h"
#include "platform/data/SqlIdentifier.h"

namespace ledger {

namespace {

// The ledger's SQL in SQLite's words, for a ledger file. Amounts are worked
// in whole cents, round(x * 100) of what the column holds, and written back
// as cents / 100.0: the column's numeric affinity then keeps 12.5 as REAL
// 12.5 and 12.0 as INTEGER 12, exactly what the program itself writes. The
// triggers run entry by entry, a bulk append too.
class FileLedgerSql : public LedgerSql {
public:
    explicit FileLedgerSql(const SqlDialect& dialect) : LedgerSql(dialect) {}

    QStringList keepingTriggers(const QString& table) const override { return triggersOf(table) << named(table, "_keep_entry"); }
    QStringList olderKeepingTriggers(const QString& table) const override { return triggersOf(table); }
    // Whatever the column declares, the work is done in whole cents.
    bool keepsExactBalanceIn(const ColumnInfo&) const override { return true; }

    // Triggers on the balance column are left out on purpose: any trigger on
    // UPDATE OF "Balance" makes SQLite run the shift of every later balance
    // below row by row through trigger frames, at twice the cost. So the shift is
    // not seen by any trigger, and a program that writes "Balance" alone is not
    // overridden.
    //
    // What SQLite lets a program do past plain triggers is refused here:
    // - renumbering an entry by any of the ID's names: "UPDATE OF" fires when
    //   the statement's SET names a column of its list, and rowid, oid and
    //   _rowid_ are other names of the ID (harmless where a column is so named:
    //   the trigger's WHEN then finds the ID unchanged);
    // - replacing an entry (REPLACE, INSERT OR REPLACE, a table made with ON
    //   CONFLICT REPLACE): SQLite deletes the old row without its delete
    //   triggers unless the writer turned recursive_triggers on. The BEFORE
    //   INSERT, which runs for every insert whether it goes ahead, is ignored or
    //   becomes an UPSERT's update, notes the entry of that ID already there;
    //   the AFTER INSERT, which runs only when the row went in, refuses when
    //   it took that entry's place. (SQLite gives an entry it numbers itself
    //   the ID -1 in a BEFORE INSERT, which is no entry's once it is stored.)
    // - an amount that the program would not read as one: SQLite stores text
    //   that is not a number as text, and a number as it comes. The value must
    //   be an INTEGER within eight digits, or a REAL within the limit whose
    //   text (SQLite's own, 15 digits, as every program shows it) has at most
    //   two decimals: exactly what the program reads as an amount.
    QString keeping(const LedgerNames& names) const override
    {
        const Script s(names);
        const QString t = s.table(), id = s.column(kId), balance = s.column(kBalance);
        const QString limit = QString::number(decimal::maxScaled(kAmountPrecision));
        const QString work = s.object("_keeping");
        auto cents = [](const QString& value) { return QStringLiteral("round(coalesce(%1, 0) * 100)").arg(value); };
        auto delta = [&](const char* row) {
            return QStringLiteral("(%1 - %2)").arg(cents(s.of(row, kIncome)), cents(s.of(row, kOutcome)));
        };
        // The entry's own balance, from the one before it.
        auto own = [&](const char* row) {
            const QString value =
                QStringLiteral("coalesce((SELECT round(%1 * 100) FROM %2 WHERE %3 < %4 ORDER BY %3 DESC LIMIT 1), 0) + %5")
                    .arg(balance, t, id, s.of(row, kId), delta(row));
            return QStringLiteral("UPDATE %1 SET %2 = CASE WHEN abs(%3) > %4 THEN RAISE(ABORT, '%5') ELSE (%3) / 100.0 END WHERE %6 = %7;")
                .arg(t, balance, value, limit, QLatin1String(kTooLarge), id, s.of(row, kId));
        };
        // Every later balance moved by `by` cents. The amount and its bounds go
        // through the work table first: read from there they are computed once
        // for the statement, where an expression of OLD and NEW would be computed
        // again for every row.
        auto shift = [&](const char* row, const QString& by) {
            auto w = [&](const char* column) { return QStringLiteral("(SELECT \"%1\" FROM %2)").arg(QLatin1String(column), work); };
            return QStringLiteral(
                       "UPDATE %1 SET \"By\" = %2, \"Low\" = (-%3 - (%2)) / 100.0, \"High\" = (%3 - (%2)) / 100.0;\n"
                       "  UPDATE %4 SET %5 = (round(%5 * 100) + %6) / 100.0 WHERE %7 > %8 AND %6 <> 0"
                       " AND (%5 BETWEEN %9 AND %10 OR %5 IS NULL OR RAISE(ABORT, '%11'));")
                .arg(work, by, limit, t, balance, w("By"), id, s.of(row, kId), w("Low"), w("High"), QLatin1String(kTooLarge));
        };
        // Refuses the row unless both its amounts are amounts.
        auto amountsChecked = [&](const char* row) {
            const QString whole = QString::number(decimal::maxScaled(kAmountPrecision) / decimal::pow10(kAmountScale));
            const QString largest = QString::fromStdString(decimal::formatFixed(decimal::maxScaled(kAmountPrecision), kAmountScale));
            auto right = [&](int field) {
                return QStringLiteral(
                           "(%1 IS NULL OR CASE typeof(%1) WHEN 'integer' THEN %1 BETWEEN -%2 AND %2"
                           " WHEN 'real' THEN %1 BETWEEN -%3 AND %3 AND CAST(%1 AS TEXT) = CAST(round(%1, %4) AS TEXT) ELSE 0 END)")
                    .arg(s.of(row, field), whole, largest, QString::number(kAmountScale));
            };
            return QStringLiteral("SELECT RAISE(ABORT, '%1') WHERE NOT (%2 AND %3);")
                .arg(quoted(kNotAnAmount), right(kIncome), right(kOutcome));
        };
        const QString amounts = QStringLiteral("%1,%2").arg(s.column(kIncome), s.column(kOutcome));
        QString sql = history(s, dialect_.typeName(SqlType::Time) + QStringLiteral(" NOT NULL"));
        sql += QStringLiteral(
                   "CREATE TABLE %1 (\"By\" INTEGER, \"Low\" REAL, \"High\" REAL, \"Replaced\" INTEGER);\n"
                   "INSERT INTO %1 VALUES (0, 0, 0, NULL);\n")
                   .arg(work);
        sql += QStringLiteral(
                   "CREATE TRIGGER %1 BEFORE UPDATE OF %2, rowid, oid, _rowid_ ON %3 WHEN OLD.%2 IS NOT NEW.%2\n"
                   "BEGIN SELECT RAISE(ABORT, '%4'); END;\n")
                   .arg(s.object("_keep_ids"), id, t, quoted(kFileIdChanges));
        sql += QStringLiteral(
                   "CREATE TRIGGER %1 BEFORE INSERT ON %2\nBEGIN\n  %3\n"
                   "  UPDATE %4 SET \"Replaced\" = (SELECT %5 FROM %2 WHERE %5 = NEW.%5);\nEND;\n")
                   .arg(s.object("_keep_entry"), t, amountsChecked("NEW"), work, id);
        sql += QStringLiteral(
                   "CREATE TRIGGER %1 AFTER INSERT ON %2\nBEGIN\n"
                   "  SELECT RAISE(ABORT, '%3') FROM %4 WHERE \"Replaced\" = NEW.%5;\n  %6\n  %7\nEND;\n")
                   .arg(s.object("_keep_balance_insert"), t, quoted(kReplaced), work, id, own("NEW"), shift("NEW", delta("NEW")));
        sql += QStringLiteral(
                   "CREATE TRIGGER %1 AFTER UPDATE OF %2 ON %3 WHEN OLD.%4 IS NOT NEW.%4 OR OLD.%5 IS NOT NEW.%5\n"
                   "BEGIN\n  %6\n  %7\n  %8\nEND;\n")
                   .arg(s.object("_keep_balance_update"), amounts, t, s.column(kIncome), s.column(kOutcome), amountsChecked("NEW"),
                        own("NEW"), shift("NEW", delta("NEW") + QStringLiteral(" - ") + delta("OLD")));
        sql += QStringLiteral("CREATE TRIGGER %1 AFTER DELETE ON %2 WHEN %3 <> 0\nBEGIN\n  %4\nEND;\n")
                   .arg(s.object("_keep_balance_delete"), t, delta("OLD"), shift("OLD", u'-' + delta("OLD")));
        // The history: the time in UTC, to the millisecond.
        const QString now = dialect_.now();
        const QString history = s.object("_history");
        sql +=
            QStringLiteral(
                "CREATE TRIGGER %1 AFTER INSERT ON %2\nBEGIN INSERT INTO %3 (\"At\", \"Kind\", \"ID\", %4) VALUES (%5, 'insert', NEW.%6, %7); END;\n")
                .arg(s.object("_record_insert"), t, history, s.recordColumns("New"), now, id, s.recordValues("NEW"));
        sql += QStringLiteral(
                   "CREATE TRIGGER %1 AFTER UPDATE OF %2 ON %3 WHEN %4 IS NOT %5\n"
                   "BEGIN INSERT INTO %6 (\"At\", \"Kind\", \"ID\", %7, %8) VALUES (%9, 'update', NEW.%10, %11, %12); END;\n")
                   .arg(s.object("_record_update"), s.trackedColumns(), t, s.tracked("OLD"), s.tracked("NEW"), history,
                        s.recordColumns("Old"), s.recordColumns("New"), now, id, s.recordValues("OLD"), s.recordValues("NEW"));
        sql +=
            QStringLiteral(
                "CREATE TRIGGER %1 AFTER DELETE ON %2\nBEGIN INSERT INTO %3 (\"At\", \"Kind\", \"ID\", %4) VALUES (%5, 'delete', OLD.%6, %7); END;\n")
                .arg(s.object("_record_delete"), t, history, s.recordColumns("Old"), now, id, s.recordValues("OLD"));
        return sql;
    }

    QString stopKeeping(const QString& table) const override
    {
        QString sql;
        for (const QString& trigger : keepingTriggers(table))
            sql += QStringLiteral("DROP TRIGGER IF EXISTS %1;\n").arg(sqlIdentifier(trigger));
        sql += QStringLiteral("DROP TABLE IF EXISTS %1;\n").arg(sqlIdentifier(named(table, "_keeping")));
        return sql;
    }

    QString balancesFrom(const LedgerNames& names) const override
    {
        const Script s(names);
        return QStringLiteral("UPDATE %1 SET %2 = w.b / 100.0 FROM (%3) AS w WHERE %1.%4 = w.id AND %1.%2 IS NOT w.b / 100.0")
            .arg(s.table(), s.column(kBalance), runningCents(s), s.column(kId));
    }

    QString tooLargeFrom(const LedgerNames& names) const override
    {
        return QStringLiteral("SELECT EXISTS (SELECT 1 FROM (%1) AS w WHERE abs(b) > %2)")
            .arg(runningCents(Script(names)), QString::number(decimal::maxScaled(kAmountPrecision)));
    }

protected:
    QString worked(const QString& amount) const override { return QStringLiteral("round(%1 * 100)").arg(amount); }
    QString workedLimit() const override { return QString::number(decimal::maxScaled(kAmountPrecision)); }

private:
    // The balances in whole cents from the entry with the ID parameter 1 on,
    // as a running sum from the balance before it: what the rule gives them.
    QString runningCents(const Script& s) const
    {
        auto c = [&](int field) { return s.column(field); };
        const QString from = dialect_.parameter(1);
        return QStringLiteral(
                   "SELECT %1 AS id, coalesce((SELECT round(%2 * 100) FROM %3 WHERE %1 < %4 ORDER BY %1 DESC LIMIT 1), 0)"
                   " + sum(round(coalesce(%5, 0) * 100) - round(coalesce(%6, 0) * 100)) OVER (ORDER BY %1 ROWS UNBOUNDED PRECEDING) AS b"
                   " FROM %3 WHERE %1 >= %4")
            .arg(c(kId), c(kBalance), s.table(), from, c(kIncome), c(kOutcome));
    }
};

}  // namespace

std::unique_ptr<LedgerSql> fileLedgerSql(const SqlDialect& dialect)
{
    return std::make_unique<FileLedgerSql>(dialect);
}

}  // namespace ledger
