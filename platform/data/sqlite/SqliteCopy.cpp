// The copy between two SQLite files: one INSERT ... SELECT over the source
// attached, every row checked by a function of ours: on its way in, or, where
// SQLite can move the stored rows over as they are, in the copy afterwards.
#include "platform/data/SqlIdentifier.h"
#include "platform/data/sqlite/SqliteAffinity.h"
#include "platform/data/sqlite/SqliteEngine.h"
#include "platform/data/sqlite/SqliteRowReader.h"
#include "platform/data/sqlite/SqliteStatement.h"

#include <sqlite3.h>
#include <QFile>
#include <QStringList>

#include <exception>

namespace {

// The function of ours that a copy's SELECT calls with every row, the
// columns and the key as arguments: it hands the row to the caller's check
// and gives the first column back to be stored. What the check raises is
// kept here, SQLite told only that the statement failed.
struct CopyCheck {
    static constexpr const char* kName = "copy_rows_check";
    SqliteRowReader<StoredValues> reader;
    const std::function<void(const RowReader&)>& eachRow;
    std::exception_ptr failure;

    static void call(sqlite3_context* context, int, sqlite3_value** values)
    {
        auto* self = static_cast<CopyCheck*>(sqlite3_user_data(context));
        try {
            self->reader.values().take(values);
            self->eachRow(self->reader);
        } catch (...) {
            self->failure = std::current_exception();
            sqlite3_result_error(context, "the copied row was refused", -1);
            return;
        }
        sqlite3_result_value(context, values[0]);
    }
};

// Whether `from` and `table` have the same columns in the same places, each
// of the same affinity, the key too, all of them copied in their order, and
// `table` no trigger: then "INSERT INTO table SELECT * FROM from" stores
// every value as it is stored in `from`, and SQLite moves each stored row
// over whole, without taking it apart (its transfer optimization).
bool sameShape(const SqliteSession& session, const TableInfo& from, const std::vector<ColumnSpec>& fromColumns, const TableInfo& table,
               const std::vector<ColumnSpec>& columns)
{
    if (!from.keyIsColumn || !table.keyIsColumn || from.columns.size() != table.columns.size() ||
        fromColumns.size() != from.columns.size() || columns.size() != table.columns.size())
        return false;
    for (std::size_t i = 0; i < columns.size(); ++i) {
        const ColumnInfo &a = from.columns[i], &b = table.columns[i];
        if (a.name != fromColumns[i].name || b.name != columns[i].name || affinityOf(a.declaredType) != affinityOf(b.declaredType) ||
            (a.name == from.key) != (b.name == table.key))
            return false;
    }
    SqliteStatement triggers(session, QStringLiteral("SELECT 1 FROM main.sqlite_schema WHERE type = 'trigger' AND tbl_name = ?1"),
                             Operation::Load);
    const QByteArray name = table.name.toUtf8();
    sqlite3_bind_text(triggers.get(), 1, name.constData(), int(name.size()), SQLITE_TRANSIENT);
    const int rc = sqlite3_step(triggers.get());
    if (rc != SQLITE_ROW && rc != SQLITE_DONE)
        session.fail(rc, Operation::Load);
    return rc == SQLITE_DONE;
}

}  // namespace

std::optional<std::int64_t> SqliteEngine::copyRows(Engine& source, const TableInfo& from, const std::vector<ColumnSpec>& fromColumns,
                                                   const TableInfo& table, const std::vector<ColumnSpec>& columns,
                                                   const std::function<void(const RowReader&)>& eachRow)
{
    auto* other = dynamic_cast<SqliteEngine*>(&source);
    // SQLite attaches a database only outside a transaction.
    if (!other || transactionOpen() || fromColumns.size() != columns.size() || columns.empty())
        return std::nullopt;
    SqliteStatement attach(session_, QStringLiteral("ATTACH ?1 AS copy_source"), Operation::Load);
    const QByteArray file = QFile::encodeName(other->session_.path());
    sqlite3_bind_text(attach.get(), 1, file.constData(), int(file.size()), SQLITE_TRANSIENT);
    if (const int rc = sqlite3_step(attach.get()); rc != SQLITE_DONE)
        session_.fail(rc, Operation::Load);
    struct Detach {
        sqlite3* db;
        ~Detach() { sqlite3_exec(db, "DETACH copy_source", nullptr, nullptr, nullptr); }
    } detach{db()};
    if (sameShape(session_, from, fromColumns, table, columns)) {
        // The rows moved over as they are, then read back in the same
        // transaction and checked as the copy holds them: one pass over the
        // copy. Not BEGIN IMMEDIATE, as below.
        session_.exec("BEGIN", Operation::Load);
        try {
            const std::int64_t copied = change(SqlStatement{QStringLiteral("INSERT INTO main.%1 SELECT * FROM copy_source.%2")
                                                                .arg(sqlIdentifier(table.name), sqlIdentifier(from.name)),
                                                            {}},
                                               Operation::Load);
            if (eachRow) {
                const auto check = [&](const RowReader& r) {
                    eachRow(r);
                    return false;
                };
                if (!readSiftedRows(table, columns, check, [](const RowReader&) {}))
                    readRows(table, columns, eachRow);
            }
            session_.exec("COMMIT", Operation::Load);
            return copied;
        } catch (...) {
            rollbackTransaction();
            throw;
        }
    }
    QStringList to, read;
    std::vector<Affinity> affinities;
    for (std::size_t i = 0; i < columns.size(); ++i) {
        to << sqlIdentifier(columns[i].name);
        read << sqlIdentifier(fromColumns[i].name);
        Affinity a = Affinity::Blob;
        for (const ColumnInfo& c : table.columns) {
            if (c.name == columns[i].name)
                a = affinityOf(c.declaredType);
        }
        affinities.push_back(a);
    }
    const QString key = from.keyIsColumn ? sqlIdentifier(from.key) : from.key;
    // The check runs in the statement, on each row as it is read: one pass.
    // It is called in the first column, so that it sees every row before
    // the row is stored; SQLite works out a row's columns in their order.
    // The key once, when it is among the columns.
    QStringList arguments = read;
    int keyArgument = int(read.size());
    for (std::size_t i = 0; i < fromColumns.size(); ++i) {
        if (from.keyIsColumn && fromColumns[i].name == from.key)
            keyArgument = int(i);
    }
    if (keyArgument == int(read.size())) {
        arguments << key;
        affinities.push_back(Affinity::Integer);
    }
    const int argumentCount = int(arguments.size());
    CopyCheck check{SqliteRowReader<StoredValues>(StoredValues(std::move(affinities), keyArgument)), eachRow, {}};
    QString selected = read.join(u',');
    if (eachRow) {
        if (sqlite3_create_function_v2(db(), CopyCheck::kName, argumentCount, SQLITE_UTF8, &check, &CopyCheck::call, nullptr, nullptr,
                                       nullptr) != SQLITE_OK)
            session_.fail(sqlite3_errcode(db()), Operation::Load);
        QStringList checked = read;
        checked[0] = QStringLiteral("%1(%2)").arg(QLatin1String(CopyCheck::kName), arguments.join(u','));
        selected = checked.join(u',');
    }
    struct Unregister {
        sqlite3* db;
        int arguments;
        bool registered;
        ~Unregister()
        {
            if (registered)
                sqlite3_create_function_v2(db, CopyCheck::kName, arguments, SQLITE_UTF8, nullptr, nullptr, nullptr, nullptr, nullptr);
        }
    } unregister{db(), argumentCount, bool(eachRow)};
    const QString sql = QStringLiteral("INSERT INTO main.%1 (%2) SELECT %3 FROM copy_source.%4 ORDER BY %5")
                            .arg(sqlIdentifier(table.name), to.join(u','), selected, sqlIdentifier(from.name), key);
    // One statement is one transaction of its own. Not BEGIN IMMEDIATE: that
    // would open a write transaction on the source as well, and a commit
    // over two files goes through a super-journal ("-mj...") that a kill at
    // the wrong moment leaves behind.
    try {
        return change(SqlStatement{sql, {}}, Operation::Load);
    } catch (...) {
        if (check.failure)
            std::rethrow_exception(check.failure);
        throw;
    }
}
