/*
 * Fills an engine's words into pieces of SQL: templates take lengths, digits, key types or column
 * names at %1 and %2, and parameter marks take their number. The methods are const and read
 * nothing but those words and their arguments, so they can be called in whatever order.
 */
#include "platform/data/SqlDialect.h"

#include "platform/data/SqlIdentifier.h"

#include <limits>

QString SqlDialect::parameter(int number) const
{
    return QLatin1String(w_.parameters.mark) + QString::number(number);
}

QString SqlDialect::parameter(int number, SqlType type) const
{
    if (!w_.parameters.cast)
        return parameter(number);
    return parameter(number) + QStringLiteral("::") + typeName(type);
}

QString SqlDialect::typeName(SqlType type) const
{
    return QLatin1String(w_.types.names[std::size_t(type)]);
}

QString SqlDialect::textType(int length) const
{
    return QString::fromLatin1(w_.types.text).arg(length);
}

QString SqlDialect::decimalType(int precision, int scale) const
{
    return QString::fromLatin1(w_.types.decimal).arg(precision).arg(scale);
}

QString SqlDialect::numberedKeyType(bool wide) const
{
    return QString::fromLatin1(w_.types.numberedKey).arg(wide ? typeName(SqlType::Integer) : QLatin1String(w_.types.narrowKey));
}

std::int64_t SqlDialect::largestInteger(ColumnKind kind) const
{
    // Without sized integers even a SmallInt column gets the 64-bit limit; with them SmallInt ends
    // at 32767, Integer and AutoInc at 2147483647.
    if (w_.types.sizedIntegers) {
        switch (kind) {
            case ColumnKind::SmallInt:
                return std::numeric_limits<std::int16_t>::max();
            case ColumnKind::Integer:
            case ColumnKind::AutoInc:
                return std::numeric_limits<std::int32_t>::max();
            default:
                break;
        }
    }
    return std::numeric_limits<std::int64_t>::max();
}

QString SqlDialect::timeText(const QString& column) const
{
    return QString::fromLatin1(w_.time.text).arg(column);
}

QString SqlDialect::timeValue(const QDateTime& moment) const
{
    // Converted to UTC first, as the format carries no zone: 01:30 at +02:00 is written as 23:30
    // of the day before.
    return moment.toUTC().toString(kSqlTimeFormat) + QLatin1String(w_.time.valueSuffix);
}

SqlStatement SqlDialect::triggersOn(const QString& table) const
{
    return SqlStatement{
        QLatin1String(w_.catalog.triggers),
        {SqlParameter{ColumnSpec{{}, ValueType::Text, 0}, Value::ofText(w_.catalog.quotesTable ? sqlIdentifier(table) : table)}}};
}
