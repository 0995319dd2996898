/*
 * Maps a column's declared type to a column kind in three stages. The name is first reduced to
 * upper case without its size, then looked up whole in a table, and only then searched for the
 * fragments SQLite uses to choose an affinity. The first match decides, so the order of the stages
 * and of the fragment tests is part of the result.
 */
#include "platform/data/sqlite/SqliteTypes.h"

#include <array>
#include <utility>

namespace {

// Declared type names, upper case and without their size in parentheses.
// SQLite itself accepts any name; these are the ones other programs write.
constexpr std::array<std::pair<const char*, ColumnKind>, 37> kDeclaredTypes{{
    {"INTEGER", ColumnKind::Integer},
    {"INT", ColumnKind::Integer},
    {"LONG", ColumnKind::Integer},
    {"MEDIUMINT", ColumnKind::Integer},
    {"SMALLINT", ColumnKind::SmallInt},
    {"INT2", ColumnKind::SmallInt},
    {"SHORT", ColumnKind::SmallInt},
    {"TINYINT", ColumnKind::Word},
    {"BYTE", ColumnKind::Word},
    {"BIGINT", ColumnKind::LargeInt},
    {"INT8", ColumnKind::LargeInt},
    {"COUNTER", ColumnKind::AutoInc},
    {"AUTOINCREMENT", ColumnKind::AutoInc},
    {"TEXT", ColumnKind::WideString},
    {"NVARCHAR", ColumnKind::WideString},
    {"NCHAR", ColumnKind::WideString},
    {"NATIVE CHARACTER", ColumnKind::WideString},
    {"VARCHAR", ColumnKind::String},
    {"CHAR", ColumnKind::String},
    {"CHARACTER", ColumnKind::String},
    {"VARYING CHARACTER", ColumnKind::String},
    {"CLOB", ColumnKind::Memo},
    {"MEMO", ColumnKind::WideMemo},
    {"LONGTEXT", ColumnKind::WideMemo},
    {"REAL", ColumnKind::Float},
    {"DOUBLE", ColumnKind::Float},
    {"DOUBLE PRECISION", ColumnKind::Float},
    {"FLOAT", ColumnKind::Float},
    {"MONEY", ColumnKind::Currency},
    {"CURRENCY", ColumnKind::Currency},
    {"DECIMAL", ColumnKind::BCD},
    {"NUMERIC", ColumnKind::BCD},
    {"BOOLEAN", ColumnKind::Boolean},
    {"DATE", ColumnKind::Date},
    {"TIME", ColumnKind::Time},
    {"DATETIME", ColumnKind::DateTime},
    {"BLOB", ColumnKind::Blob},
}};

}  // namespace

ColumnKind sqliteColumnKind(const QString& declaredType, bool autoIncrement)
{
    QString name = declaredType;
    // Everything from the parenthesis on is dropped, so "int(10) unsigned" is looked up as "INT".
    const qsizetype paren = name.indexOf(u'(');
    if (paren >= 0)
        name.truncate(paren);
    // Also joins runs of spaces, so "double   precision" matches the table's two-word entry.
    name = name.simplified().toUpper();
    if (autoIncrement)
        return ColumnKind::AutoInc;
    if (name.isEmpty())
        return ColumnKind::Blob;  // no declared type: SQLite stores values as given
    // Whole names go first because fragments are coarser: "BIGINT" is LargeInt here but would be
    // Integer by its "INT".
    for (const auto& [declared, kind] : kDeclaredTypes) {
        if (name == QLatin1String(declared))
            return kind;
    }
    // Other names get the kind of the affinity SQLite gives them.
    if (name.contains(u"INT"))
        return ColumnKind::Integer;
    // Tested after "INT", as SQLite does. "VARCHAR2" is not in the table and ends here as
    // WideString, though "VARCHAR" is String.
    if (name.contains(u"CHAR") || name.contains(u"CLOB") || name.contains(u"TEXT"))
        return ColumnKind::WideString;
    if (name.contains(u"BLOB"))
        return ColumnKind::Blob;
    if (name.contains(u"REAL") || name.contains(u"FLOA") || name.contains(u"DOUB"))
        return ColumnKind::Float;
    // A name such as "STRING" holds none of the fragments.
    return ColumnKind::Unknown;
}
