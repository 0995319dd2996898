#include "ledger/ServerLedgerSql.h"

#include "platform/data/Decimal.h"
#include "platform/data/SqlIdentifier.h"

namespace ledger {

namespace {

// The first of the two keys of the server's lock on a ledger's balance work
// ("cash"); the second is the table's own number.
const char* const kLockKey = "1667330920";

// The largest amount, as the server writes a numeric: "99999999.99".
QString amountLimit()
{
    return QString::fromStdString(decimal::formatFixed(decimal::maxScaled(kAmountPrecision), kAmountScale));
}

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

    QString keeping(const LedgerNames& names) const override
    {
        const Script s(names);
        const QString t = s.table(), id = s.column(kId), balance = s.column(kBalance);
        const QString limit = amountLimit();
        auto delta = [&](const char* row) {
            return QStringLiteral("(coalesce(%1::numeric, 0) - coalesce(%2::numeric, 0))").arg(s.of(row, kIncome), s.of(row, kOutcome));
        };
        const QString tooLarge =
            QStringLiteral("RAISE EXCEPTION USING ERRCODE = 'numeric_value_out_of_range', MESSAGE = '%1';").arg(QLatin1String(kTooLarge));
        const char* const function = "RETURNS trigger LANGUAGE plpgsql SET search_path FROM CURRENT AS $body$\n";
        QString sql = history(s, dialect_.typeName(SqlType::Time) + QStringLiteral(" NOT NULL DEFAULT ") + dialect_.now());
        sql +=
            QStringLiteral(
                "CREATE OR REPLACE FUNCTION %1() %2BEGIN\n  PERFORM pg_catalog.pg_advisory_xact_lock(%3, TG_RELID::integer);\n  RETURN NULL;\nEND $body$;\n")
                .arg(s.object("_keep_balance_lock"), QLatin1String(function), QLatin1String(kLockKey));
        sql +=
            QStringLiteral(
                "CREATE OR REPLACE FUNCTION %1() %2BEGIN\n  RAISE EXCEPTION USING ERRCODE = 'integrity_constraint_violation', MESSAGE = '%3';\nEND $body$;\n")
                .arg(s.object("_keep_ids"), QLatin1String(function), QString::fromLatin1(kIdChanges).replace(u'\'', QStringLiteral("''")));
        sql += QStringLiteral(
                   "CREATE OR REPLACE FUNCTION %1() %2DECLARE\n  entry bigint;\n  own numeric;\n  shift numeric;\nBEGIN\n"
                   "  IF TG_OP = 'DELETE' THEN\n    entry := OLD.%3;\n    shift := -%4;\n"
                   "  ELSE\n    entry := NEW.%3;\n    shift := %5;\n"
                   "    own := coalesce((SELECT %6::numeric FROM %7 WHERE %3 < entry ORDER BY %3 DESC LIMIT 1), 0) + shift;\n"
                   "    IF abs(own) > %8 THEN\n      %9\n    END IF;\n"
                   "    UPDATE %7 SET %6 = own WHERE %3 = entry AND %6 IS DISTINCT FROM own;\n"
                   "    IF TG_OP = 'UPDATE' THEN\n      shift := shift - %4;\n    END IF;\n  END IF;\n"
                   "  IF shift <> 0 THEN\n    BEGIN\n      UPDATE %7 SET %6 = %6::numeric + shift WHERE %3 > entry;\n"
                   "    EXCEPTION WHEN numeric_value_out_of_range THEN\n      %9\n    END;\n  END IF;\n"
                   "  RETURN NULL;\nEND $body$;\n")
                   .arg(s.object("_keep_balance"), QLatin1String(function), id, delta("OLD"), delta("NEW"), balance, t, limit, tooLarge);
        sql += QStringLiteral(
                   "CREATE OR REPLACE FUNCTION %1() %2BEGIN\n"
                   "  IF TG_OP = 'INSERT' THEN\n    INSERT INTO %3 (\"Kind\", \"ID\", %4) VALUES ('insert', NEW.%5, %6);\n"
                   "  ELSIF TG_OP = 'UPDATE' THEN\n    INSERT INTO %3 (\"Kind\", \"ID\", %7, %4) VALUES ('update', NEW.%5, %8, %6);\n"
                   "  ELSE\n    INSERT INTO %3 (\"Kind\", \"ID\", %7) VALUES ('delete', OLD.%5, %8);\n  END IF;\n"
                   "  RETURN NULL;\nEND $body$;\n")
                   .arg(s.object("_record_change"), QLatin1String(function), s.object("_history"), s.recordColumns("New"), id,
                        s.recordValues("NEW"), s.recordColumns("Old"), s.recordValues("OLD"));
        const QString amounts = QStringLiteral("%1,%2").arg(s.column(kIncome), s.column(kOutcome));
        sql += QStringLiteral(
                   "CREATE TRIGGER %1 BEFORE INSERT OR UPDATE OR DELETE ON %2 FOR EACH STATEMENT"
                   " WHEN (pg_catalog.pg_trigger_depth() < 1) EXECUTE FUNCTION %1();\n")
                   .arg(s.object("_keep_balance_lock"), t);
        sql += QStringLiteral(
                   "CREATE TRIGGER %1 BEFORE UPDATE OF %2 ON %3 FOR EACH ROW WHEN (OLD.%2 IS DISTINCT FROM NEW.%2)"
                   " EXECUTE FUNCTION %1();\n")
                   .arg(s.object("_keep_ids"), id, t);
        const QString keep = s.object("_keep_balance");
        sql += insertTrigger(s);
        sql += QStringLiteral(
                   "CREATE TRIGGER %1 AFTER UPDATE OF %2 ON %3 FOR EACH ROW"
                   " WHEN (OLD.%4 IS DISTINCT FROM NEW.%4 OR OLD.%5 IS DISTINCT FROM NEW.%5) EXECUTE FUNCTION %6();\n")
                   .arg(s.object("_keep_balance_update"), amounts, t, s.column(kIncome), s.column(kOutcome), keep);
        sql += QStringLiteral("CREATE TRIGGER %1 AFTER DELETE ON %2 FOR EACH ROW EXECUTE FUNCTION %3();\n")
                   .arg(s.object("_keep_balance_delete"), t, keep);
        const QString record = s.object("_record_change");
        sql += QStringLiteral("CREATE TRIGGER %1 AFTER INSERT ON %2 FOR EACH ROW EXECUTE FUNCTION %3();\n")
                   .arg(s.object("_record_insert"), t, record);
        sql += QStringLiteral(
                   "CREATE TRIGGER %1 AFTER UPDATE OF %2 ON %3 FOR EACH ROW WHEN (%4 IS DISTINCT FROM %5)"
                   " EXECUTE FUNCTION %6();\n")
                   .arg(s.object("_record_update"), s.trackedColumns(), t, s.tracked("OLD"), s.tracked("NEW"), record);
        sql += QStringLiteral("CREATE TRIGGER %1 AFTER DELETE ON %2 FOR EACH ROW EXECUTE FUNCTION %3();\n")
                   .arg(s.object("_record_delete"), t, record);
        sql += announcing(s);
        return sql;
    }

    QString stopKeeping(const QString& table) const override
    {
        QString sql;
        for (const QString& trigger : keepingTriggers(table))
            sql += QStringLiteral("DROP TRIGGER IF EXISTS %1 ON %2;\n").arg(sqlIdentifier(trigger), sqlIdentifier(table));
        for (const char* f : {"_keep_balance", "_keep_balance_lock", "_keep_ids", "_record_change"})
            sql += QStringLiteral("DROP FUNCTION IF EXISTS %1();\n").arg(sqlIdentifier(named(table, f)));
        sql += stopAnnouncing(table);
        return sql;
    }

    QString announcingTrigger(const QString& table) const override { return named(table, "_announce_change"); }

    QStringList keepingTriggers(const QString& table) const override { return triggersOf(table) << named(table, "_keep_balance_lock"); }

    // The work is numeric; a float or money column would have it rounded.
    bool keepsExactBalanceIn(const ColumnInfo& column) const override { return column.declaredType.startsWith(QLatin1String("numeric")); }

    // The trigger that gives an inserted entry its balance runs after the
    // whole statement, and shifts every later entry, the other new ones too.
    std::optional<BulkAppend> bulkAppend(const LedgerNames& names) const override
    {
        const Script s(names);
        auto c = [&](int field) { return s.column(field); };
        // The balances from the first new entry on, as a running sum from the
        // balance before it: what the trigger would have given each of them.
        const QString balances =
            QStringLiteral(
                "SELECT %1 AS id, coalesce((SELECT %2::numeric FROM %3 WHERE %1 < $1 ORDER BY %1 DESC LIMIT 1), 0)"
                " + sum(coalesce(%4::numeric, 0) - coalesce(%5::numeric, 0)) OVER (ORDER BY %1 ROWS UNBOUNDED PRECEDING) AS b"
                " FROM %3 WHERE %1 >= $1")
                .arg(c(kId), c(kBalance), s.table(), c(kIncome), c(kOutcome));
        BulkAppend append;
        append.pause = QStringLiteral("DROP TRIGGER %1 ON %2;\n").arg(s.object("_keep_balance_insert"), s.table());
        append.tooLarge = QStringLiteral("SELECT EXISTS (SELECT 1 FROM (%1) AS w WHERE abs(b) > %2)").arg(balances, amountLimit());
        append.balances = QStringLiteral("UPDATE %1 SET %2 = w.b FROM (%3) AS w WHERE %1.%4 = w.id AND %1.%2 IS DISTINCT FROM w.b")
                              .arg(s.table(), c(kBalance), balances, c(kId));
        append.resume = insertTrigger(s);
        return append;
    }

protected:
    // The rows the open transaction wrote carry its own transaction number
    // (the recording is never done in a subtransaction).
    QString recordedByThisTransaction() const override
    {
        return QStringLiteral(" AND xmin::text = (pg_catalog.txid_current() % 4294967296)::text");
    }

    QString worked(const QString& amount) const override { return amount + QStringLiteral("::numeric"); }
    QString workedLimit() const override { return amountLimit(); }

private:
    // Every change of an entry announced to the windows that show the
    // ledger (LISTEN), with the table's oid, once its transaction commits:
    // the entries a statement names, not those the balance work moves
    // (that would be one call for each later entry). A window tells its own
    // announcements by the backend that sent them.
    static QString announcing(const Script& s)
    {
        const QString announce = s.object("_announce_change");
        return QStringLiteral(
                   "CREATE OR REPLACE FUNCTION %1() RETURNS trigger LANGUAGE plpgsql AS $body$\n"
                   "BEGIN\n  PERFORM pg_catalog.pg_notify('%2', TG_RELID::text);\n  RETURN NULL;\nEND $body$;\n"
                   "CREATE TRIGGER %1 AFTER INSERT OR UPDATE OR DELETE ON %3 FOR EACH ROW"
                   " WHEN (pg_catalog.pg_trigger_depth() < 1) EXECUTE FUNCTION %1();\n")
            .arg(announce, QLatin1String(kChangeChannel), s.table());
    }
    static QString stopAnnouncing(const QString& table)
    {
        const QString announce = sqlIdentifier(named(table, "_announce_change"));
        return QStringLiteral("DROP TRIGGER IF EXISTS %1 ON %2;\nDROP FUNCTION IF EXISTS %1();\n").arg(announce, sqlIdentifier(table));
    }

    // The trigger that gives an inserted entry its balance.
    static QString insertTrigger(const Script& s)
    {
        return QStringLiteral("CREATE TRIGGER %1 AFTER INSERT ON %2 FOR EACH ROW EXECUTE FUNCTION %3();\n")
            .arg(s.object("_keep_balance_insert"), s.table(), s.object("_keep_balance"));
    }
};

}  // namespace

std::unique_ptr<LedgerSql> serverLedgerSql(const SqlDialect& dialect)
{
    return std::make_unique<ServerLedgerSql>(dialect);
}

}  // namespace ledger
