/*
 * Writes the SQL that reads, counts, adds, changes and deletes a table's rows, with the
 * differences between databases left to the dialect. The reads of rows share the list made by
 * selected(), where the key follows the columns asked for. The changes gather their values through
 * a Builder, which numbers the parameters as they are added. update() and remove() also ask that
 * the row still holds the old values, so one changed meanwhile is not matched.
 */
#include "platform/data/RowStatements.h"

#include "platform/data/Decimal.h"

#include <QStringList>
#include <limits>

namespace {

// The places a column's declared type gives its decimals, "numeric(10,2)" or
// "DECIMAL(10,2)"; -1 when it gives none.
int declaredScale(const TableInfo& table, const QString& column)
{
    for (const ColumnInfo& c : table.columns) {
        if (c.name != column)
            continue;
        const QString& type = c.declaredType;
        const qsizetype open = type.indexOf(u'(');
        if (open < 0 || !type.endsWith(u')'))
            return -1;
        // "numeric(10,2)" gives "10,2)", then "10" and "2", so 2. "numeric(10)" has a single part
        // and counts as giving no places.
        const QStringList sizes = type.mid(open + 1).chopped(1).split(u',');
        bool ok = sizes.size() == 2;
        const int scale = ok ? sizes[1].trimmed().toInt(&ok) : -1;
        return ok ? scale : -1;
    }
    return -1;
}

}  // namespace

// Collects a statement's parameters and writes their marks.
class RowStatements::Builder {
public:
    explicit Builder(const SqlDialect& dialect) : dialect_(dialect) {}

    QString add(const ColumnSpec& column, const Value& value)
    {
        statement.parameters.push_back(SqlParameter{column, value});
        // The mark takes the parameter's place counted from one, so the parameter has to be in the
        // list first.
        return dialect_.parameter(int(statement.parameters.size()));
    }

    // " AND ..." for each column: the row still holds what was read there.
    // Decimals are compared in scaled units (cents), as they were read, so
    // that 12.5 held as a binary float matches 1250.
    QString stillHolds(const std::vector<ColumnSpec>& columns, const std::vector<Value>& before)
    {
        QString sql;
        for (std::size_t i = 0; i < columns.size(); ++i) {
            const ColumnSpec& c = columns[i];
            const QString name = sqlIdentifier(c.name);
            // A plain = with a null on either side is not true in SQL, so a row with an empty
            // field would never match its own old value.
            const QString equal = dialect_.nullSafeEqual();
            if (c.type == ValueType::Decimal) {
                // The old value is a count of scaled units, so its parameter is an Integer of
                // scale 0 although the column is a Decimal.
                const QString mark = add(ColumnSpec{c.name, ValueType::Integer, 0}, before[i]);
                sql += QStringLiteral(" AND round(%1%2 * %3) %4 %5")
                           .arg(name, dialect_.asNumber(), QString::number(decimal::pow10(c.scale)), equal, mark);
            } else {
                sql += QStringLiteral(" AND %1 %2 %3").arg(name, equal, add(c, before[i]));
            }
        }
        return sql;
    }

    SqlStatement statement;

private:
    const SqlDialect& dialect_;
};

QString RowStatements::keyOf(const TableInfo& table)
{
    if (table.keyIsColumn)
        return sqlIdentifier(table.key);
    // A key that is no column goes in as it stands, without sqlIdentifier(). A table with no key
    // gets the constant 0, so that the selected list still has an entry in the key's place.
    return table.key.isEmpty() ? QStringLiteral("0") : table.key;
}

QStringList RowStatements::selected(const TableInfo& table, const std::vector<ColumnSpec>& columns) const
{
    QStringList names;
    for (const ColumnSpec& c : columns) {
        const QString name = sqlIdentifier(c.name);
        // For a column asked for with 2 places, "numeric(10,2)" is read as it is, while
        // "numeric(10,4)" or a type that gives no places is rounded to 2. The 0 stands for columns
        // that need no rounding.
        const int scale = c.type == ValueType::Decimal && dialect_.roundsDecimalsWhenRead() ? declaredScale(table, c.name) : 0;
        if (scale < 0 || scale > c.scale)
            names << QStringLiteral("round(%1%2, %3)").arg(name, dialect_.asNumber(), QString::number(c.scale));
        else
            names << name;
    }
    names << keyOf(table);
    return names;
}

QString RowStatements::selectSifted(const TableInfo& table, const std::vector<ColumnSpec>& columns, const QString& sift) const
{
    const QString names = selected(table, columns).join(u',');
    // The same list is selected and handed to `sift` as its arguments, the key last. All parts go
    // in with one arg() call, since a chained one would also replace a mark such as %2 inside a
    // name.
    return QStringLiteral("SELECT %1 FROM %2 WHERE %3(%1) ORDER BY %4").arg(names, sqlIdentifier(table.name), sift, keyOf(table));
}

QString RowStatements::select(const TableInfo& table, const std::vector<ColumnSpec>& columns, const KeyRange& range) const
{
    const QStringList names = selected(table, columns);
    QString sql = QStringLiteral("SELECT %1 FROM %2").arg(names.join(u','), sqlIdentifier(table.name));
    // The bounds go in as numbers: a COPY takes no parameters.
    if (!range.isAll())
        sql += QStringLiteral(" WHERE %1 BETWEEN %2 AND %3").arg(keyOf(table), QString::number(range.first), QString::number(range.last));
    // Without a key there is no order to ask for, and the rows come as the database gives them.
    if (!table.key.isEmpty())
        sql += QStringLiteral(" ORDER BY ") + keyOf(table);
    return sql;
}

QString RowStatements::selectSome(const TableInfo& table, const std::vector<ColumnSpec>& columns, const KeyRange& range, bool fromEnd,
                                  int limit) const
{
    const QString limited = QStringLiteral(" LIMIT ") + QString::number(limit);
    // From the end, the inner query reads downwards and the outer one turns the rows round: of
    // keys 1 to 9 with a limit of 3, it takes 9, 8, 7 and gives 7, 8, 9. DESC is added straight
    // after the text of select(), so that must end with its ORDER BY, which takes a table with a
    // key.
    if (!fromEnd)
        return select(table, columns, range) + limited;
    // The key comes after the columns: the last of them, counted from one.
    return QStringLiteral("SELECT * FROM (%1 DESC%2) AS r ORDER BY %3")
        .arg(select(table, columns, range), limited, QString::number(columns.size() + 1));
}

QString RowStatements::count(const TableInfo& table) const
{
    return QStringLiteral("SELECT count(*) FROM %1").arg(sqlIdentifier(table.name));
}

// With no key above the bound, both results are null.
QString RowStatements::keysAbove(const TableInfo& table) const
{
    // The bound is 64-bit whatever the key's type; a server would read it as
    // the key's type, and refuse one out of its range.
    return QStringLiteral("SELECT min(%1), max(%1) FROM %2 WHERE %1 > %3")
        .arg(keyOf(table), sqlIdentifier(table.name), dialect_.parameter(1, SqlType::Integer));
}

QString RowStatements::keySpan(const TableInfo& table) const
{
    // Two subqueries: min() and max() together in one would read every row.
    const QString key = keyOf(table), name = sqlIdentifier(table.name);
    // An empty table gives two nulls, which rowsInKeySpan() counts as no rows.
    return QStringLiteral("SELECT (SELECT min(%1) FROM %2), (SELECT max(%1) FROM %2)").arg(key, name);
}

// The most rows the span can hold, not the number there are: keys 1 and 100 give 100 even if
// nothing lies between them.
std::int64_t rowsInKeySpan(std::optional<std::int64_t> lowest, std::optional<std::int64_t> highest)
{
    if (!lowest || !highest || *highest < *lowest)
        return 0;
    // Keys at both ends of the 64-bit range span more than it holds.
    const std::uint64_t span = std::uint64_t(*highest) - std::uint64_t(*lowest);
    // The unsigned difference holds where a signed one would overflow: keys -2 and 3 give 5, so 6
    // rows. A span of the signed maximum or more is cut to that maximum, as adding 1 would not
    // fit.
    return span >= std::uint64_t(std::numeric_limits<std::int64_t>::max()) ? std::numeric_limits<std::int64_t>::max()
                                                                           : std::int64_t(span) + 1;
}

SqlStatement RowStatements::insert(const TableInfo& table, const std::vector<ColumnSpec>& columns, const std::vector<Value>& values) const
{
    Builder b(dialect_);
    QStringList names, marks;
    for (std::size_t i = 0; i < columns.size(); ++i) {
        names << sqlIdentifier(columns[i].name);
        marks << b.add(columns[i], values[i]);
    }
    // Standard SQL allows no empty column list, so a row with no values given is asked for by
    // DEFAULT VALUES.
    b.statement.text =
        columns.empty()
            ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(sqlIdentifier(table.name))
            : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(sqlIdentifier(table.name), names.join(u','), marks.join(u','));
    if (dialect_.insertReturnsKey() && table.keyIsColumn)
        b.statement.text += QStringLiteral(" RETURNING ") + keyOf(table);
    // A member of a local variable is not moved by a plain return, so without std::move the text
    // and the parameters would be copied.
    return std::move(b.statement);
}

SqlStatement RowStatements::update(const TableInfo& table, std::int64_t key, const std::vector<ColumnSpec>& columns,
                                   const std::vector<Value>& before, const std::vector<Value>& after) const
{
    Builder b(dialect_);
    QStringList sets;
    // `before` and `after` are read by the index of `columns`, so each needs a value for every
    // column. With no columns, nothing would follow SET and the statement would not be valid.
    for (std::size_t i = 0; i < columns.size(); ++i)
        sets << sqlIdentifier(columns[i].name) + QStringLiteral(" = ") + b.add(columns[i], after[i]);
    // The add() calls follow the order of the marks in the text: with two columns, the new values
    // are 1 and 2, the key 3 and the old values 4 and 5.
    const QString keyMark = b.add(ColumnSpec{table.key, ValueType::Integer, 0}, Value::ofNumber(key));
    // When the row has changed since it was read, the statement succeeds but touches no row, so
    // only the number of rows changed tells the caller.
    const QString checks = b.stillHolds(columns, before);
    b.statement.text =
        QStringLiteral("UPDATE %1 SET %2 WHERE %3 = %4%5").arg(sqlIdentifier(table.name), sets.join(u','), keyOf(table), keyMark, checks);
    return std::move(b.statement);
}

SqlStatement RowStatements::remove(const TableInfo& table, std::int64_t key, const std::vector<ColumnSpec>& columns,
                                   const std::vector<Value>& before) const
{
    Builder b(dialect_);
    const QString keyMark = b.add(ColumnSpec{table.key, ValueType::Integer, 0}, Value::ofNumber(key));
    // With no columns this is empty, and the key alone decides which row goes.
    const QString checks = b.stillHolds(columns, before);
    b.statement.text = QStringLiteral("DELETE FROM %1 WHERE %2 = %3%4").arg(sqlIdentifier(table.name), keyOf(table), keyMark, checks);
    return std::move(b.statement);
}
