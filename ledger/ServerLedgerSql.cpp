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

// The ledger's SQL in PostgreSQL's words. The balance work and the history
// are done once for each statement, by statement-level triggers that see the
// statement's rows in their transition tables (PostgreSQL 10 and later): a
// statement that changed one entry moves every later balance once, one that
// changed several sets every balance from the first of them on in one
// UPDATE, so that a bulk insert, update or delete costs one pass over the
// later entries, however many it changed. The work is done in numeric.
//
// The balances that function writes fire the UPDATE triggers again, one
// trigger level down. A setting of the transaction, cashledger.keeping,
// holds the level of the function that writes, and a trigger skips only when
// it runs exactly one level below it: a writer's own statement always runs
// its triggers at level 1, where nothing is skipped, whatever the writer set.
//
// A statement-level trigger first takes a lock of the transaction on the
// table's balance work, before the statement locks any row: two writers then
// never compute from the same balance before theirs, and never wait for each
// other's rows in a circle. The functions keep the search path they were made
// with, so that they find the table whatever path the writing program has.
//
// The history is written by triggers of its own, after the balance work and
// never inside the EXCEPTION block that words its overflow: a subtransaction
// would give the history's rows another transaction number (xmin), by which
// a window finds the changes of its own stores (OwnLedgerChanges). A
// statement trigger announces each writer's statement that changed entries
// to the windows that show the ledger (see announcing).
//
// An entry's ID cannot change (a row trigger refuses it, as before);
// TRUNCATE, which runs no row's triggers and could not be recorded with
// RESTART IDENTITY, is refused; an insert that brought IDs above the counter
// of new IDs moves it past them, so that the next entry without one comes
// last; NaN, which numeric takes, is refused as no amount. numeric(10,2)
// rounds a third decimal before any trigger sees it: what is stored is an
// amount, and the balance and the history follow it.
class ServerLedgerSql : public LedgerSql {
public:
    explicit ServerLedgerSql(const SqlDialect& dialect) : LedgerSql(dialect) {}

    QString keeping(const LedgerNames& names) const override
    {
        const Script s(names);
        const QString t = s.table(), id = s.column(kId), balance = s.column(kBalance);
        const QString income = s.column(kIncome), outcome = s.column(kOutcome);
        const QString limit = amountLimit();
        auto delta = [&](const QString& row) {
            const QString prefix = row.isEmpty() ? QString() : row + u'.';
            return QStringLiteral("(coalesce(%1%2::numeric, 0) - coalesce(%1%3::numeric, 0))").arg(prefix, income, outcome);
        };
        const QString tooLarge =
            QStringLiteral("RAISE EXCEPTION USING ERRCODE = 'numeric_value_out_of_range', MESSAGE = '%1';").arg(quoted(kTooLarge));
        const QString notAnAmount = QStringLiteral(
                                        "IF EXISTS (SELECT FROM new_rows WHERE %1 = 'NaN' OR %2 = 'NaN') THEN\n"
                                        "      RAISE EXCEPTION USING ERRCODE = 'invalid_parameter_value', MESSAGE = '%3';\n    END IF;")
                                        .arg(income, outcome, quoted(kNotAnAmount));
        // The level of the balance work's own writes, where nothing is to be done.
        const QString ownWrite = QStringLiteral(
            "IF pg_catalog.pg_trigger_depth() > 1 AND pg_catalog.current_setting('cashledger.keeping', true) = "
            "(pg_catalog.pg_trigger_depth() - 1)::text THEN\n    RETURN NULL;\n  END IF;");
        // The balance of the entry before `first`.
        const QString before =
            QStringLiteral("coalesce((SELECT %1::numeric FROM %2 WHERE %3 < first ORDER BY %3 DESC LIMIT 1), 0)").arg(balance, t, id);
        const char* const function = "RETURNS trigger LANGUAGE plpgsql SET search_path FROM CURRENT AS $body$\n";
        QString sql = history(s, dialect_.typeName(SqlType::Time) + QStringLiteral(" NOT NULL DEFAULT ") + dialect_.now());
        sql +=
            QStringLiteral(
                "CREATE OR REPLACE FUNCTION %1() %2BEGIN\n  PERFORM pg_catalog.pg_advisory_xact_lock(%3, TG_RELID::integer);\n  RETURN NULL;\nEND $body$;\n")
                .arg(s.object("_keep_balance_lock"), QLatin1String(function), QLatin1String(kLockKey));
        sql +=
            QStringLiteral(
                "CREATE OR REPLACE FUNCTION %1() %2BEGIN\n  RAISE EXCEPTION USING ERRCODE = 'integrity_constraint_violation', MESSAGE = '%3';\nEND $body$;\n")
                .arg(s.object("_keep_ids"), QLatin1String(function), quoted(kIdChanges));
        sql +=
            QStringLiteral(
                "CREATE OR REPLACE FUNCTION %1() %2BEGIN\n  RAISE EXCEPTION USING ERRCODE = 'object_in_use', MESSAGE = '%3';\nEND $body$;\n")
                .arg(s.object("_keep_truncate"), QLatin1String(function), quoted(kTruncated));
        // Moves the counter of new IDs to `top`, or without it to the highest
        // ID, never back. It runs as the table's owner: a writer needs no
        // right on the counter to insert, and has none to move it. Whoever
        // calls it can do no more than that. The counter is found once, as
        // keeping starts (a table without one gets a function that does
        // nothing): looking it up by name for every insert would cost more
        // than the rest of the insert's balance work.
        {
            // Made by format() with the counter's name (%L), so that a percent
            // sign of the table's or the column's name is format's own %%.
            auto formatted = [](QString text) { return text.replace(u'%', QStringLiteral("%%")); };
            const QString counter = QStringLiteral("%L::regclass");
            sql += QStringLiteral("DO $do$\nDECLARE\n  c text := pg_catalog.pg_get_serial_sequence('") + quotedText(t) +
                   QStringLiteral("', '") + quotedText(names.columns[kId]) +
                   QStringLiteral("');\nBEGIN\n  EXECUTE pg_catalog.format($f$CREATE OR REPLACE FUNCTION ") +
                   formatted(s.object("_keep_numbering")) +
                   QStringLiteral(
                       "(top bigint) RETURNS void LANGUAGE plpgsql SECURITY DEFINER SET search_path FROM CURRENT AS $body$\nBEGIN\n"
                       "  IF ") +
                   counter + QStringLiteral(" IS NULL THEN\n    RETURN;\n  END IF;\n  top := coalesce(top, (SELECT max(") + formatted(id) +
                   QStringLiteral(") FROM ") + formatted(t) +
                   QStringLiteral("));\n  IF top > coalesce(pg_catalog.pg_sequence_last_value(") + counter +
                   QStringLiteral("), 0) THEN\n    PERFORM pg_catalog.setval(") + counter +
                   QStringLiteral(", top);\n  END IF;\nEND $body$$f$, c, c, c);\nEND $do$;\n");
        }
        sql +=
            QStringLiteral(
                "CREATE OR REPLACE FUNCTION %1() %2DECLARE\n  changed bigint;\n  first bigint;\n  top bigint;\n  own numeric;\n  shift numeric;\nBEGIN\n"
                "  %3\n"
                "  IF TG_OP = 'INSERT' THEN\n"
                "    %4\n"
                "    SELECT count(*), min(%5), max(%5), sum(%6) INTO changed, first, top, shift FROM new_rows;\n"
                "    PERFORM %7(top);\n"
                "    own := shift;\n"
                "  ELSIF TG_OP = 'DELETE' THEN\n"
                "    SELECT count(*), min(%5), -sum(%6) INTO changed, first, shift FROM old_rows WHERE %6 <> 0;\n"
                "  ELSE\n"
                "    %4\n"
                "    SELECT count(*), min(n.%5), sum(%8 - %9), sum(%8) INTO changed, first, shift, own\n"
                "      FROM new_rows AS n JOIN old_rows AS o USING (%5)\n"
                "      WHERE (n.%10, n.%11, n.%12) IS DISTINCT FROM (o.%10, o.%11, o.%12);\n"
                "  END IF;\n"
                "  IF first IS NULL THEN\n    RETURN NULL;\n  END IF;\n"
                "  PERFORM pg_catalog.set_config('cashledger.keeping', pg_catalog.pg_trigger_depth()::text, true);\n"
                "  IF changed = 1 THEN\n"
                "    -- One entry: its own balance, and every later one moved by the change.\n"
                "    IF TG_OP <> 'DELETE' THEN\n"
                "      own := %13 + own;\n"
                "      IF abs(own) > %14 THEN\n        %15\n      END IF;\n"
                "      UPDATE %16 SET %12 = own WHERE %5 = first AND %12 IS DISTINCT FROM own;\n"
                "    END IF;\n"
                "    -- (The block that words an overflow costs a subtransaction:\n"
                "    -- not for an entry that has none after it. max() and not EXISTS:\n"
                "    -- the plan kept for every value of first would read the table.)\n"
                "    IF shift <> 0 AND first < (SELECT max(%5) FROM %16) THEN\n"
                "      BEGIN\n"
                "        UPDATE %16 SET %12 = %12::numeric + shift WHERE %5 > first;\n"
                "      EXCEPTION WHEN numeric_value_out_of_range THEN\n        %15\n      END;\n"
                "    END IF;\n"
                "  ELSE\n"
                "    -- Several: every balance from the first changed entry on, once.\n"
                "    BEGIN\n"
                "      UPDATE %16 AS a SET %12 = w.b FROM (SELECT %5, %13 + sum(%6) OVER (ORDER BY %5 ROWS UNBOUNDED PRECEDING) AS b\n"
                "        FROM %16 WHERE %5 >= first) AS w WHERE a.%5 = w.%5 AND a.%12 IS DISTINCT FROM w.b;\n"
                "    EXCEPTION WHEN numeric_value_out_of_range THEN\n      %15\n    END;\n"
                "  END IF;\n"
                "  PERFORM pg_catalog.set_config('cashledger.keeping', '', true);\n"
                "  RETURN NULL;\nEND $body$;\n")
                .arg(s.object("_keep_balance"), QLatin1String(function), ownWrite, notAnAmount, id, delta(QString()),
                     s.object("_keep_numbering"), delta(QStringLiteral("n")), delta(QStringLiteral("o")), income, outcome, balance, before,
                     limit, tooLarge, t);
        const QString history = s.object("_history");
        sql += QStringLiteral(
                   "CREATE OR REPLACE FUNCTION %1() %2BEGIN\n"
                   "  IF TG_OP = 'INSERT' THEN\n"
                   "    INSERT INTO %3 (\"Kind\", \"ID\", %4) SELECT 'insert', %5, %6 FROM new_rows ORDER BY %5;\n"
                   "  ELSIF TG_OP = 'UPDATE' THEN\n"
                   "    %7\n"
                   "    INSERT INTO %3 (\"Kind\", \"ID\", %8, %4) SELECT 'update', n.%5, %9, %10\n"
                   "      FROM old_rows AS o JOIN new_rows AS n USING (%5) WHERE %11 IS DISTINCT FROM %12 ORDER BY n.%5;\n"
                   "  ELSE\n"
                   "    INSERT INTO %3 (\"Kind\", \"ID\", %8) SELECT 'delete', %5, %6 FROM old_rows ORDER BY %5;\n"
                   "  END IF;\n"
                   "  RETURN NULL;\nEND $body$;\n")
                   .arg(s.object("_record_change"), QLatin1String(function), history, s.recordColumns("New"), id, s.trackedColumns(),
                        ownWrite, s.recordColumns("Old"), s.recordValues("o"), s.recordValues("n"), s.tracked("o"), s.tracked("n"));
        sql += QStringLiteral(
                   "CREATE TRIGGER %1 BEFORE INSERT OR UPDATE OR DELETE ON %2 FOR EACH STATEMENT"
                   " WHEN (pg_catalog.pg_trigger_depth() < 1) EXECUTE FUNCTION %1();\n")
                   .arg(s.object("_keep_balance_lock"), t);
        sql += QStringLiteral(
                   "CREATE TRIGGER %1 BEFORE UPDATE OF %2 ON %3 FOR EACH ROW WHEN (OLD.%2 IS DISTINCT FROM NEW.%2)"
                   " EXECUTE FUNCTION %1();\n")
                   .arg(s.object("_keep_ids"), id, t);
        sql += QStringLiteral("CREATE TRIGGER %1 BEFORE TRUNCATE ON %2 FOR EACH STATEMENT EXECUTE FUNCTION %1();\n")
                   .arg(s.object("_keep_truncate"), t);
        // The balance work before the history: triggers of one event run in the order of their names.
        for (const auto& [suffix, work] :
             {std::pair{"_keep_balance", s.object("_keep_balance")}, {"_record", s.object("_record_change")}}) {
            sql += QStringLiteral(
                       "CREATE TRIGGER %1 AFTER INSERT ON %2 REFERENCING NEW TABLE AS new_rows FOR EACH STATEMENT EXECUTE FUNCTION %3();\n"
                       "CREATE TRIGGER %4 AFTER UPDATE ON %2 REFERENCING OLD TABLE AS old_rows NEW TABLE AS new_rows FOR EACH STATEMENT"
                       " EXECUTE FUNCTION %3();\n"
                       "CREATE TRIGGER %5 AFTER DELETE ON %2 REFERENCING OLD TABLE AS old_rows FOR EACH STATEMENT EXECUTE FUNCTION %3();\n")
                       .arg(sqlIdentifier(named(names.table, suffix) + QStringLiteral("_insert")), t, work,
                            sqlIdentifier(named(names.table, suffix) + QStringLiteral("_update")),
                            sqlIdentifier(named(names.table, suffix) + QStringLiteral("_delete")));
        }
        sql += announcing(s);
        return sql;
    }

    QString stopKeeping(const QString& table) const override
    {
        QString sql;
        for (const QString& trigger : keepingTriggers(table))
            sql += QStringLiteral("DROP TRIGGER IF EXISTS %1 ON %2;\n").arg(sqlIdentifier(trigger), sqlIdentifier(table));
        for (const char* f : {"_keep_balance", "_keep_balance_lock", "_keep_ids", "_record_change", "_keep_truncate"})
            sql += QStringLiteral("DROP FUNCTION IF EXISTS %1();\n").arg(sqlIdentifier(named(table, f)));
        sql += QStringLiteral("DROP FUNCTION IF EXISTS %1(bigint);\n").arg(sqlIdentifier(named(table, "_keep_numbering")));
        sql += stopAnnouncing(table);
        return sql;
    }

    QString announcingTrigger(const QString& table) const override { return named(table, "_announce_change"); }

    QStringList keepingTriggers(const QString& table) const override
    {
        return olderKeepingTriggers(table) << named(table, "_keep_truncate") << announcingTrigger(table);
    }
    QStringList olderKeepingTriggers(const QString& table) const override
    {
        return triggersOf(table) << named(table, "_keep_balance_lock");
    }

    // The work is numeric; a float or money column would have it rounded.
    bool keepsExactBalanceIn(const ColumnInfo& column) const override { return column.declaredType.startsWith(QLatin1String("numeric")); }

    // The older form's trigger that gives an inserted entry its balance runs
    // for each row after the whole statement, and shifts every later entry,
    // the other new ones too: it is switched off while many are added.
    std::optional<BulkAppend> olderBulkAppend(const LedgerNames& names) const override
    {
        const Script s(names);
        const QString trigger = s.object("_keep_balance_insert");
        return BulkAppend{QStringLiteral("ALTER TABLE %1 DISABLE TRIGGER %2;\n").arg(s.table(), trigger),
                          QStringLiteral("ALTER TABLE %1 ENABLE TRIGGER %2;\n").arg(s.table(), trigger)};
    }

    QString balancesFrom(const LedgerNames& names) const override
    {
        const Script s(names);
        return QStringLiteral("UPDATE %1 SET %2 = w.b FROM (%3) AS w WHERE %1.%4 = w.id AND %1.%2 IS DISTINCT FROM w.b")
            .arg(s.table(), s.column(kBalance), runningBalances(s), s.column(kId));
    }

    QString tooLargeFrom(const LedgerNames& names) const override
    {
        return QStringLiteral("SELECT EXISTS (SELECT 1 FROM (%1) AS w WHERE abs(b) > %2)")
            .arg(runningBalances(Script(names)), amountLimit());
    }

    std::optional<QString> numbering(const LedgerNames& names) const override
    {
        return QStringLiteral("SELECT %1(NULL)").arg(Script(names).object("_keep_numbering"));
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
    // once for each statement of a writer's own that changed entries, not
    // for the balances the balance work moves, and not for each entry (a
    // row trigger's call for every entry of a large statement cost half
    // again the DELETE of all of 1,000,000 entries). Whether the statement
    // changed any is what the transaction has changed of the table so far
    // (an earlier statement's announcement is the same one, and PostgreSQL
    // sends it once). A window tells its own announcements by the backend
    // that sent them.
    static QString announcing(const Script& s)
    {
        const QString announce = s.object("_announce_change");
        return QStringLiteral(
                   "CREATE OR REPLACE FUNCTION %1() RETURNS trigger LANGUAGE plpgsql AS $body$\n"
                   "BEGIN\n"
                   "  IF pg_catalog.pg_stat_get_xact_tuples_inserted(TG_RELID) + pg_catalog.pg_stat_get_xact_tuples_updated(TG_RELID)"
                   " + pg_catalog.pg_stat_get_xact_tuples_deleted(TG_RELID) > 0 THEN\n"
                   "    PERFORM pg_catalog.pg_notify('%2', TG_RELID::text);\n"
                   "  END IF;\n"
                   "  RETURN NULL;\nEND $body$;\n"
                   "CREATE TRIGGER %1 AFTER INSERT OR UPDATE OR DELETE ON %3 FOR EACH STATEMENT"
                   " WHEN (pg_catalog.pg_trigger_depth() < 1) EXECUTE FUNCTION %1();\n")
            .arg(announce, QLatin1String(kChangeChannel), s.table());
    }
    static QString stopAnnouncing(const QString& table)
    {
        const QString announce = sqlIdentifier(named(table, "_announce_change"));
        return QStringLiteral("DROP TRIGGER IF EXISTS %1 ON %2;\nDROP FUNCTION IF EXISTS %1();\n").arg(announce, sqlIdentifier(table));
    }

    // The balances from the entry with the ID parameter 1 on, as a running sum
    // from the balance before it: what the rule gives each of them.
    static QString runningBalances(const Script& s)
    {
        auto c = [&](int field) { return s.column(field); };
        return QStringLiteral(
                   "SELECT %1 AS id, coalesce((SELECT %2::numeric FROM %3 WHERE %1 < $1::bigint ORDER BY %1 DESC LIMIT 1), 0)"
                   " + sum(coalesce(%4::numeric, 0) - coalesce(%5::numeric, 0)) OVER (ORDER BY %1 ROWS UNBOUNDED PRECEDING) AS b"
                   " FROM %3 WHERE %1 >= $1::bigint")
            .arg(c(kId), c(kBalance), s.table(), c(kIncome), c(kOutcome));
    }
    // A name as the text of an SQL string.
    static QString quotedText(const QString& text)
    {
        QString q = text;
        return q.replace(u'\'', QStringLiteral("''"));
    }
};

}  // namespace

std::unique_ptr<LedgerSql> serverLedgerSql(const SqlDialect& dialect)
{
    return std::make_unique<ServerLedgerSql>(dialect);
}

}  // namespace ledger
