#include "platform/data/sqlite/SqliteDialect.h"

const SqlDialect& sqliteDialect()
{
    // A value is stored as it is given; a whole number has 64 bits whatever
    // its column declares, the row number too (AUTOINCREMENT keeps the
    // highest number it ever gave); a moment is its text.
    static const SqlDialect dialect(SqlDialect::Words{
        .language = SqlLanguage::SQLite,
        .parameters = {"?", false},
        .types =
            {{"INTEGER", "NUMERIC", "TEXT", "TEXT"}, "NVARCHAR(%1)", "DECIMAL(%1,%2)", "%1 PRIMARY KEY AUTOINCREMENT", "INTEGER", false},
        .time = {"strftime('%Y-%m-%d %H:%M:%f', 'now')", "%1", ""},
        .catalog = {"SELECT name FROM sqlite_schema WHERE type = 'trigger' AND tbl_name = ?1 COLLATE NOCASE", false},
        .rows = {false, false, "IS", ""}});
    return dialect;
}
