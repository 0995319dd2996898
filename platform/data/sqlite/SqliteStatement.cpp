/*
 * Wraps SQLite's C calls: a statement is prepared on construction and finalized on destruction,
 * values are bound to it by their column's type, and text is read back from its current row.
 */
#include "platform/data/sqlite/SqliteStatement.h"

#include "platform/data/Decimal.h"
#include "platform/data/sqlite/SqliteSession.h"

#include <sqlite3.h>

SqliteStatement::SqliteStatement(const SqliteSession& session, const QString& sql, Operation operation)
{
    const QByteArray utf8 = sql.toUtf8();
    const int rc = sqlite3_prepare_v2(session.handle(), utf8.constData(), int(utf8.size()), &stmt_, nullptr);
    // On failure SQLite leaves stmt_ null, so raising from the constructor, which skips the
    // destructor, leaks no statement.
    if (rc != SQLITE_OK)
        session.fail(rc, operation);
}

SqliteStatement::~SqliteStatement()
{
    sqlite3_finalize(stmt_);
}

int bindValue(sqlite3_stmt* stmt, int index, const ColumnSpec& shape, const Value& value)
{
    if (value.null)
        return sqlite3_bind_null(stmt, index);
    switch (shape.type) {
        case ValueType::Integer:
            return sqlite3_bind_int64(stmt, index, value.number);
        case ValueType::Decimal: {
            // Written as decimal text so that the column's numeric affinity stores
            // the number itself (12.5, not 1250), as any other program reads it.
            char text[32];
            const int length = decimal::formatFixedTo(value.number, shape.scale, text);
            // The text sits in a local buffer that dies on return, so SQLITE_TRANSIENT makes
            // SQLite copy it now.
            return sqlite3_bind_text(stmt, index, text, length, SQLITE_TRANSIENT);
        }
        case ValueType::Text: {
            const QByteArray utf8 = value.text.toUtf8();
            return sqlite3_bind_text(stmt, index, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
        }
    }
    return SQLITE_MISUSE;
}

void bindAll(sqlite3_stmt* stmt, const std::vector<SqlParameter>& parameters)
{
    // SQLite numbers parameters from 1, so parameters[0] goes to index 1.
    for (std::size_t i = 0; i < parameters.size(); ++i)
        bindValue(stmt, int(i) + 1, parameters[i].column, parameters[i].value);
}

QString columnText(sqlite3_stmt* stmt, int column)
{
    // An SQL NULL gives a null pointer, which becomes a null QString.
    return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, column)));
}
