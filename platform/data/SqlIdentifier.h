#pragma once

#include <QString>

// Quotes an identifier for SQL: "Name", with inner quotes doubled. Both
// engines quote every table and column name they put into a statement.
inline QString sqlIdentifier(const QString& name)
{
    QString quoted = name;
    quoted.replace(u'"', QStringLiteral("\"\""));
    return u'"' + quoted + u'"';
}
