#include "platform/data/postgres/PostgresTypes.h"

#include <array>
#include <utility>

namespace {

// Every type the server knows by another name is listed by its catalog name;
// "character varying(50)" is "varchar", "double precision" is "float8".
constexpr std::array<std::pair<const char*, ColumnKind>, 24> kTypes{{
    {"int2", ColumnKind::SmallInt},      {"int4", ColumnKind::Integer},
    {"int8", ColumnKind::LargeInt},      {"oid", ColumnKind::LargeInt},
    {"bool", ColumnKind::Boolean},       {"float4", ColumnKind::Float},
    {"float8", ColumnKind::Float},       {"money", ColumnKind::Currency},
    {"numeric", ColumnKind::BCD},        {"varchar", ColumnKind::WideString},
    {"text", ColumnKind::WideString},    {"bpchar", ColumnKind::WideString},
    {"name", ColumnKind::WideString},    {"citext", ColumnKind::WideString},
    {"char", ColumnKind::String},  // the one-byte "char" of the catalogs
    {"json", ColumnKind::WideMemo},      {"jsonb", ColumnKind::WideMemo},
    {"xml", ColumnKind::WideMemo},       {"date", ColumnKind::Date},
    {"time", ColumnKind::Time},          {"timetz", ColumnKind::Time},
    {"timestamp", ColumnKind::DateTime}, {"timestamptz", ColumnKind::DateTime},
    {"bytea", ColumnKind::Blob},
}};

}  // namespace

ColumnKind postgresColumnKind(const QString& typeName, bool generated)
{
    const QString name = typeName.trimmed().toLower();
    if (generated && name == QLatin1String("int4"))
        return ColumnKind::AutoInc;
    for (const auto& [known, kind] : kTypes) {
        if (name == QLatin1String(known))
            return kind;
    }
    return ColumnKind::Unknown;  // arrays, ranges, geometry, uuid, ...
}
