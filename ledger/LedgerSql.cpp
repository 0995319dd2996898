/*
 * Builds the SQL text that both engines word alike: the table of entries, the count of wrong
 * balances, the history table and its queries. LedgerSql::of picks a subclass by the dialect's
 * language, and the shared statements call back into it for what differs, such as worked(),
 * workedLimit() and recordedByThisTransaction(). Nothing here runs a statement. The lists of
 * recorded fields all follow kTracked, which keeps the history's columns and the values put in
 * them in step.
 */
#include "ledger/LedgerSql.h"

#include "ledger/FileLedgerSql.h"
#include "ledger/LedgerFile.h"
#include "ledger/LedgerSchema.h"
#include "ledger/ServerLedgerSql.h"
#include "platform/data/SqlIdentifier.h"

namespace ledger {

// The limit is spelled out here and, as digits, in kNotAnAmount, not derived from kAmountPrecision
// and kAmountScale: changing those means changing both texts.
const char* const LedgerSql::kTooLarge = "a balance would be more than an amount can hold (99999999.99 either way)";
const char* const LedgerSql::kIdChanges =
    "the ledger keeps its balance, so the ID of an entry cannot change: add the entry anew and delete the old one";
const char* const LedgerSql::kFileIdChanges =
    "the ledger keeps its balance, so the ID of an entry cannot change, by any of its names (ID, rowid, oid, _rowid_): "
    "add the entry anew and delete the old one";
const char* const LedgerSql::kNotAnAmount =
    "the ledger keeps its balance, so Income and Outcome must each be empty or a number of at most 8 digits before the "
    "point and 2 after it";
const char* const LedgerSql::kReplaced =
    "the ledger keeps its balance, so an entry cannot be replaced (REPLACE, INSERT OR REPLACE): change it with UPDATE, "
    "or with INSERT ... ON CONFLICT (\"ID\") DO UPDATE";
const char* const LedgerSql::kTruncated =
    "the ledger keeps its balance and records every change, so TRUNCATE is refused: DELETE FROM \"AList\" removes the "
    "entries and records them, or stop keeping first (ledgerdb balance --stop-keeping)";
const char* const LedgerSql::kChangeChannel = "cash_ledger_changes";

LedgerNames LedgerNames::standard()
{
    LedgerNames names{kTableName, {}};
    for (int f = 0; f < kFieldCount; ++f)
        names.columns[std::size_t(f)] = fieldName(f);
    return names;
}

LedgerNames LedgerNames::of(const LedgerFile& ledger)
{
    // The ledger's columns are taken by position, so columns() must hold at least kFieldCount of
    // them in field order; the index is not checked.
    LedgerNames names{ledger.table().name, {}};
    const std::vector<ColumnSpec> columns = ledger.columns();
    for (int f = 0; f < kFieldCount; ++f)
        names.columns[std::size_t(f)] = columns[std::size_t(f)].name;
    return names;
}

QString historyTable(const QString& table)
{
    return table + QLatin1String("_history");
}

std::unique_ptr<LedgerSql> LedgerSql::of(const SqlDialect& dialect)
{
    switch (dialect.language()) {
        case SqlLanguage::SQLite:
            return fileLedgerSql(dialect);
        case SqlLanguage::PostgreSQL:
            return serverLedgerSql(dialect);
    }
    // Reached only when the language is neither of the two above; the file's wording then serves.
    return fileLedgerSql(dialect);
}

QString LedgerSql::createTable() const
{
    QStringList columns;
    for (int f = 0; f < kFieldCount; ++f) {
        QString type;
        switch (fieldShape(f)) {
            case FieldShape::Key:
                type = dialect_.numberedKeyType(/*wide=*/false);
                break;
            case FieldShape::Text:
                type = dialect_.textType(kTextSize);
                break;
            case FieldShape::Amount:
                type = dialect_.decimalType(kAmountPrecision, kAmountScale);
                break;
        }
        columns << QStringLiteral(" %1 %2").arg(sqlIdentifier(fieldName(f)), type);
    }
    return QStringLiteral("CREATE TABLE %1 (%2);").arg(sqlIdentifier(kTableName), columns.join(u','));
}

QString LedgerSql::wrongBalanceCount(const LedgerNames& names, bool emptyIsWrong) const
{
    // Sums income less outcome in ID order and compares each entry's balance with the sum so far.
    // With an income of 10, then an outcome of 3, the sums are 10 and 7, so a second balance of 8
    // counts as wrong. An empty amount adds 0. An empty balance makes "b <> s" NULL, which WHERE
    // drops, hence the separate "b IS NULL" test; the limit looks at s alone and so still counts
    // such a row.
    const Script s(names);
    auto amount = [&](int field) { return QStringLiteral("coalesce(%1, 0)").arg(worked(s.column(field))); };
    return QStringLiteral(
               "SELECT count(*) FROM (SELECT %1 AS b, sum(%2 - %3) OVER (ORDER BY %4 ROWS UNBOUNDED PRECEDING) AS s FROM %5) AS w"
               " WHERE %6b <> s OR abs(s) > %7")
        .arg(worked(s.column(kBalance)), amount(kIncome), amount(kOutcome), s.column(kId), s.table(),
             emptyIsWrong ? QStringLiteral("b IS NULL OR ") : QString(), workedLimit());
}

QString LedgerSql::historyCount(const QString& table) const
{
    return QStringLiteral("SELECT count(*) FROM %1").arg(sqlIdentifier(historyTable(table)));
}

QString LedgerSql::lastChange(const QString& table) const
{
    // max() over an empty history is NULL; the 0 put in its place lets "Change" > 0 match every
    // change recorded later.
    return QStringLiteral("SELECT coalesce(max(\"Change\"), 0) FROM %1").arg(sqlIdentifier(historyTable(table)));
}

QString LedgerSql::changeColumns() const
{
    // A change is read by position: number, time, kind and ID at 0 to 3, the old values at 4 to 7,
    // the new at 8 to 11. Reordering here breaks the reader.
    QString columns = QStringLiteral("\"Change\", %1, \"Kind\", \"ID\"").arg(dialect_.timeText(QStringLiteral("\"At\"")));
    for (const char* side : {"Old", "New"}) {
        for (int f : kTracked)
            columns += QStringLiteral(", \"%1%2\"").arg(QLatin1String(side), fieldName(f));
    }
    return columns;
}

QString LedgerSql::changesBefore(const QString& table, bool ofEntry, int limit) const
{
    // Each page starts below the smallest number of the page before: with changes 1 to 7 and a
    // limit of 3, below 8 gives 7, 6, 5 and below 5 gives 4, 3, 2. An OFFSET would slip when
    // changes are added or pruned between pages.
    QString where = QStringLiteral("\"Change\" < %1").arg(dialect_.parameter(1, SqlType::Integer));
    if (ofEntry)
        where += QStringLiteral(" AND \"ID\" = %1").arg(dialect_.parameter(2, SqlType::Integer));
    return QStringLiteral("SELECT %1 FROM %2 WHERE %3 ORDER BY \"Change\" DESC LIMIT %4")
        .arg(changeColumns(), sqlIdentifier(historyTable(table)), where, QString::number(limit));
}

QString LedgerSql::changes(const QString& table, Changes which) const
{
    const QString columns = changeColumns();
    QString where;
    if (which == Changes::OfEntry)
        where = QStringLiteral(" WHERE \"ID\" = %1").arg(dialect_.parameter(1));
    else if (which == Changes::Numbered)
        where = QStringLiteral(" WHERE \"Change\" = %1").arg(dialect_.parameter(1));
    return QStringLiteral("SELECT %1 FROM %2%3 ORDER BY \"Change\" DESC").arg(columns, sqlIdentifier(historyTable(table)), where);
}

QString LedgerSql::changesOfThisTransaction(const QString& table) const
{
    // The engine's condition follows the parameter directly, so one that is not empty must bring
    // its own leading space and AND.
    return QStringLiteral("SELECT \"Change\" FROM %1 WHERE \"Change\" > %2%3 ORDER BY \"Change\"")
        .arg(sqlIdentifier(historyTable(table)), dialect_.parameter(1), recordedByThisTransaction());
}

SqlStatement LedgerSql::prune(const QString& table, const QDateTime& before) const
{
    // A change made exactly at `before` stays. The time is bound as text in the dialect's own
    // form, and the placeholder is typed as a time.
    return SqlStatement{
        QStringLiteral("DELETE FROM %1 WHERE \"At\" < %2").arg(sqlIdentifier(historyTable(table)), dialect_.parameter(1, SqlType::Time)),
        {SqlParameter{ColumnSpec{{}, ValueType::Text, 0}, Value::ofText(dialect_.timeValue(before))}}};
}

QString LedgerSql::history(const Script& s, const QString& at) const
{
    // Types that take whatever an entry holds, so that recording never
    // refuses a change.
    const QString text = dialect_.typeName(SqlType::Text), amount = dialect_.typeName(SqlType::Number);
    // With IF NOT EXISTS, a ledger that keeps its balance again goes on with the history it
    // already had. The columns are named after the fields, not after the ledger's own columns, so
    // the queries above fit whatever the ledger calls them.
    QString sql = QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (\"Change\" %2, \"At\" %3, \"Kind\" %4 NOT NULL, \"ID\" %5 NOT NULL")
                      .arg(s.object("_history"), dialect_.numberedKeyType(/*wide=*/true), at, text, dialect_.typeName(SqlType::Integer));
    for (const char* side : {"Old", "New"}) {
        for (int f : kTracked) {
            const bool isAmount = f == kIncome || f == kOutcome;
            sql += QStringLiteral(", \"%1%2\" %3").arg(QLatin1String(side), fieldName(f), isAmount ? amount : text);
        }
    }
    sql += QStringLiteral(");\nCREATE INDEX IF NOT EXISTS %1 ON %2 (\"ID\");\n").arg(s.object("_history_ID"), s.object("_history"));
    return sql;
}

QStringList LedgerSql::triggersOf(const QString& table)
{
    // Ledgers already made hold their triggers under these names: a suffix changed here no longer
    // matches what is in them.
    QStringList names;
    for (const char* t : {"_keep_ids", "_keep_balance_insert", "_keep_balance_update", "_keep_balance_delete", "_record_insert",
                          "_record_update", "_record_delete"})
        names << named(table, t);
    return names;
}

QString LedgerSql::named(const QString& table, const char* suffix)
{
    return table + QLatin1String(suffix);
}

QString LedgerSql::quoted(const char* message)
{
    // Doubling keeps an apostrophe from ending the SQL string: can't becomes can''t. Double
    // quotes, as around "ID", need nothing there.
    return QString::fromLatin1(message).replace(u'\'', QStringLiteral("''"));
}

QString LedgerSql::Script::table() const
{
    // Script only refers to the names it was given, so they must outlive it.
    return sqlIdentifier(names_.table);
}

QString LedgerSql::Script::column(int field) const
{
    return sqlIdentifier(names_.columns[std::size_t(field)]);
}

QString LedgerSql::Script::object(const char* suffix) const
{
    // The suffix joins the name before quoting, so both end up inside one pair of quotes.
    return sqlIdentifier(named(names_.table, suffix));
}

QString LedgerSql::Script::of(const char* row, int field) const
{
    // The row's name goes in unquoted, as OLD and NEW are the trigger's words and not identifiers
    // of the ledger.
    return QLatin1String(row) + u'.' + column(field);
}

QString LedgerSql::Script::recordColumns(const char* side) const
{
    // Runs through kTracked as recordValues does, so in an INSERT the nth column gets the nth
    // value.
    QStringList names;
    for (int f : kTracked)
        names << QStringLiteral("\"%1%2\"").arg(QLatin1String(side), fieldName(f));
    return names.join(u',');
}

QString LedgerSql::Script::recordValues(const char* row) const
{
    QStringList values;
    for (int f : kTracked)
        values << of(row, f);
    return values.join(u',');
}

QString LedgerSql::Script::tracked(const char* row) const
{
    return u'(' + recordValues(row) + u')';
}

QString LedgerSql::Script::trackedColumns() const
{
    // These are the ledger's own column names, unlike recordColumns, which gives the history's.
    QStringList columns;
    for (int f : kTracked)
        columns << column(f);
    return columns.join(u',');
}

}  // namespace ledger
