#pragma once

#include "platform/data/ColumnKind.h"

#include <QString>

// The column kind of a SQLite column from its declared type, e.g.
// "DECIMAL(10,2)" is BCD and "VARCHAR(50)" is String. An INTEGER PRIMARY KEY
// declared AUTOINCREMENT is an AutoInc column.
ColumnKind sqliteColumnKind(const QString& declaredType, bool autoIncrement);
