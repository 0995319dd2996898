#pragma once

#include "platform/data/ColumnKind.h"

#include <QString>

// The column kind of a PostgreSQL column from its type's name as the server's
// catalog spells it (pg_type.typname: "int4", "numeric", "varchar", ...; a
// domain by the type it is based on). An integer column whose values the
// server numbers itself, serial or identity, is an AutoInc column when it is
// an int4 (a bigserial stays LargeInt).
ColumnKind postgresColumnKind(const QString& typeName, bool generated);
