#include "platform/data/sqlite/SqliteDialect.h"

#include <limits>

const SqliteDialect& SqliteDialect::instance()
{
    static const SqliteDialect dialect;
    return dialect;
}

QString SqliteDialect::parameter(int number) const
{
    return QStringLiteral("?%1").arg(number);
}

QString SqliteDialect::parameter(int number, SqlType) const
{
    // A value is stored as it is given; there is nothing to convert it to.
    return parameter(number);
}

QString SqliteDialect::typeName(SqlType type) const
{
    switch (type) {
        case SqlType::Integer:
            return QStringLiteral("INTEGER");
        case SqlType::Number:
            return QStringLiteral("NUMERIC");
        case SqlType::Text:
        case SqlType::Time:
            return QStringLiteral("TEXT");
    }
    return {};
}

QString SqliteDialect::textType(int length) const
{
    return QStringLiteral("NVARCHAR(%1)").arg(length);
}

QString SqliteDialect::decimalType(int precision, int scale) const
{
    return QStringLiteral("DECIMAL(%1,%2)").arg(precision).arg(scale);
}

QString SqliteDialect::numberedKeyType(bool) const
{
    // SQLite's row number, 64 bits whatever it is declared; AUTOINCREMENT
    // keeps the highest number it ever gave.
    return QStringLiteral("INTEGER PRIMARY KEY AUTOINCREMENT");
}

std::int64_t SqliteDialect::largestInteger(ColumnKind) const
{
    // Every whole number SQLite stores has 64 bits, whatever its column declares.
    return std::numeric_limits<std::int64_t>::max();
}

QString SqliteDialect::now() const
{
    return QStringLiteral("strftime('%Y-%m-%d %H:%M:%f', 'now')");
}

QString SqliteDialect::timeText(const QString& column) const
{
    return column;
}

QString SqliteDialect::timeValue(const QDateTime& moment) const
{
    return moment.toUTC().toString(kSqlTimeFormat);
}

SqlStatement SqliteDialect::triggersOn(const QString& table) const
{
    return SqlStatement{QStringLiteral("SELECT name FROM sqlite_schema WHERE type = 'trigger' AND tbl_name = ?1 COLLATE NOCASE"),
                        {SqlParameter{ColumnSpec{{}, ValueType::Text, 0}, Value::ofText(table)}}};
}
