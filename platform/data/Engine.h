#pragma once

#include "platform/data/ColumnKind.h"
#include "platform/data/Failure.h"
#include "platform/data/SqlDialect.h"
#include "platform/data/SqlStatement.h"
#include "platform/data/Value.h"

#include <QString>
#include <chrono>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

// What a table looks like in the database.
struct ColumnInfo {
    QString name;
    QString declaredType;
    ColumnKind kind = ColumnKind::Unknown;
};

struct TableInfo {
    QString name;
    std::vector<ColumnInfo> columns;
    // The column whose integer value names one row for updates and deletes:
    // one of `columns` when keyIsColumn, else an engine's own row number.
    QString key;
    bool keyIsColumn = false;
};

// The rows whose key lies between first and last, both included.
struct KeyRange {
    std::int64_t first = std::numeric_limits<std::int64_t>::min();
    std::int64_t last = std::numeric_limits<std::int64_t>::max();

    static KeyRange only(std::int64_t key) { return {key, key}; }
    static KeyRange after(std::int64_t key)
    {
        return {key == std::numeric_limits<std::int64_t>::max() ? key : key + 1, std::numeric_limits<std::int64_t>::max()};
    }
    bool isAll() const { return first == std::numeric_limits<std::int64_t>::min() && last == std::numeric_limits<std::int64_t>::max(); }
};

// One row of a read, column by column in the order asked for; the row key
// follows the asked columns.
class RowReader {
public:
    virtual ~RowReader() = default;
    virtual bool isNull(int column) const = 0;
    virtual std::int64_t integer(int column) const = 0;
    // Scaled decimal, rounded to `scale` places where the database holds a
    // binary number; nothing when the stored value is not a number or too big.
    virtual std::optional<std::int64_t> decimal(int column, int scale) const = 0;
    // Scaled decimal when the stored value is exactly a number of at most
    // `scale` places, as the database's own text for it says; never rounded.
    // Ask for the column as text, so that no database rounds it on the way.
    virtual std::optional<std::int64_t> exactDecimal(int column, int scale) const = 0;
    // The same, and whether the value is null (then nothing), from one look
    // at the value where the engine can: for a loop that reads many.
    virtual std::optional<std::int64_t> exactDecimalOrNull(int column, int scale, bool& null) const
    {
        null = isNull(column);
        return null ? std::nullopt : exactDecimal(column, scale);
    }
    // UTF-8 text; valid until the next row.
    virtual std::string_view text(int column) const = 0;
    // The columns `first` to `first + count - 1` as exactDecimalOrNull gives
    // them, in one call, for a loop that reads many rows: column first + i
    // in units[i] and null[i]. False where any of them needs a closer look
    // than this (the caller then asks column by column, which says why).
    virtual bool exactDecimalsOrNull(int first, int count, int scale, std::int64_t* units, bool* null) const
    {
        (void)first, (void)count, (void)scale, (void)units, (void)null;
        return false;
    }
};

// Reads made meanwhile of the snapshot that Engine::readSnapshot is reading:
// rows of the same moment as those it reads, read on its thread, from within
// its eachRow, until it returns.
class SnapshotReads {
public:
    // The first `limit` rows whose key lies in `range` or, `fromEnd`, the
    // last `limit` of them; in key order either way, each read as
    // readSnapshot reads its rows.
    virtual void readRange(const KeyRange& range, bool fromEnd, int limit, const std::function<void(const RowReader&)>& eachRow) = 0;

protected:
    ~SnapshotReads() = default;
};

// Adds rows to a table as part of the engine's transaction (it begins one
// when none is open): nothing of them is stored unless finish() is reached
// and the transaction is committed; an appender destroyed before finish()
// leaves the transaction unable to commit. Rows are sent on as they come:
// the appender holds a few of them at most.
class RowAppender {
public:
    virtual ~RowAppender() = default;
    // One row, its values in the order of the appender's columns. A row whose
    // key is not among the columns, or is null, is numbered by the database.
    virtual void add(const std::vector<Value>& values) = 0;
    // Hands every row added to the database; returns how many it stored.
    virtual std::int64_t finish() = 0;
};

// A change of one row, for Engine::updateRows.
struct RowChange {
    std::int64_t key = 0;
    std::vector<Value> before;
    std::vector<Value> after;
};

class WorkFile;

// How closely a backup is checked before it is named.
enum class BackupCheck {
    // The copy is the database's pages, copied as they are, made durable.
    None,
    // Then read back whole and checked by the engine (SQLite's quick_check:
    // every page of every table and index, and how they fit together), which
    // about doubles the time. The pages were copied byte for byte, so this
    // finds damage that was in the database already.
    EveryPage,
};

// What an engine offers that keeps its database in a file of its own: a copy
// of the whole of it in a new file.
class DatabaseBackup {
public:
    // Writes a copy of the whole database into `work`, a new file claimed for
    // it, that is the database as it was at one moment while other programs
    // go on writing to it, checked as `check` says. The caller gives it its
    // name (WorkFile::publish); when anything fails, nothing is written there.
    virtual void backUpInto(WorkFile& work, BackupCheck check) = 0;

protected:
    ~DatabaseBackup() = default;
};

// How a table's changes by other programs can be noticed, as its owner knows
// it (the engine cannot tell what the triggers on a table do).
struct ChangeNotice {
    // The channel on which the database's triggers announce every change of
    // the table, with the table's own number in the catalog (PostgreSQL's
    // oid) as what they say; empty when they announce nothing.
    QString channel;
    // Whether a write of one row changes others too (triggers that keep a
    // running balance): then counting its own writes tells a connection
    // nothing of what others wrote.
    bool writesReachFurther = false;
};

// Notices, cheaply enough to be asked about once a second, whether other
// connections (other programs, or this one's other connections) have
// committed changes since the watch began. The connection's own changes never
// count. Asked on the thread that uses its engine, outside a transaction.
class ChangeWatch {
public:
    virtual ~ChangeWatch() = default;
    // Whether another connection has committed a change since the watch
    // began or since this last answered true. Raises the engine's error when
    // it cannot ask.
    virtual bool changedElsewhere() = 0;
};

// See Engine::writeMark.
struct WriteMark {
    std::int64_t byOthers = 0;  // others' commits
    std::int64_t own = 0;       // this connection's own changes
    std::int64_t schema = 0;    // changes of the schema, anyone's
    bool operator==(const WriteMark&) const = default;
};

// How long a change waits for another program's lock, unless told otherwise.
inline constexpr std::chrono::milliseconds kDefaultLockTimeout{3000};

// A database that holds tables. Every failure is raised as a DataError whose
// message says in plain words what went wrong (see Failure.h). Each change
// is a transaction of its own, unless it is made inside one (Transaction).
class Engine {
public:
    virtual ~Engine() = default;

    // The database as messages show it, quotes included.
    virtual QString name() const = 0;
    // The database as a report names it on its own: a file by its path,
    // without the quotes of name(); otherwise as name() does.
    virtual QString shownName() const { return name(); }
    // The engine's own answers where the engines' SQL differs.
    virtual const SqlDialect& dialect() const = 0;
    virtual bool isReadOnly() const = 0;
    // The name of the table or view `table` names, matched without letter
    // case (an exact match first); nothing when there is none.
    virtual std::optional<QString> findTable(const QString& table) = 0;
    virtual TableInfo describeTable(const QString& table) = 0;
    // Runs statements that make tables; raises a DataError (TableExists)
    // when one of them is there already.
    virtual void createTables(const QString& schemaSql) = 0;

    // Calls eachRow once for every row of the table, in key order. Inside a
    // transaction eachRow may change rows already read through this engine
    // (updateRow, updateRows): the read goes on.
    virtual void readRows(const TableInfo& table, const std::vector<ColumnSpec>& columns,
                          const std::function<void(const RowReader&)>& eachRow) = 0;
    // Reads the rows as readRows does, in key order, each handed first to
    // `sift` inside the engine's own loop over the table, where a row costs
    // far less than one handed out; only the rows `sift` returns true for
    // reach `eachRow`, each right after its `sift` and before the next row's.
    // An exception from either stops the read and comes out of here. Returns
    // false, having read nothing, where the engine has no such loop (or
    // cannot keep the key order in it): the caller then reads the rows itself.
    virtual bool readSiftedRows(const TableInfo& table, const std::vector<ColumnSpec>& columns,
                                const std::function<bool(const RowReader&)>& sift, const std::function<void(const RowReader&)>& eachRow)
    {
        (void)table, (void)columns, (void)sift, (void)eachRow;
        return false;
    }
    virtual std::int64_t rowCount(const TableInfo& table) = 0;
    // The same for the rows whose key lies in `range` only.
    virtual void readRowRange(const TableInfo& table, const std::vector<ColumnSpec>& columns, const KeyRange& range,
                              const std::function<void(const RowReader&)>& eachRow) = 0;

    // A statement of the caller's own, in the engine's SQL: a query whose
    // rows go to eachRow, its columns read as the reader reads them; or a
    // change, which returns how many rows it changed. Parameters are marked
    // as the dialect marks them (SqlDialect::parameter).
    virtual void query(const SqlStatement& statement, const std::function<void(const RowReader&)>& eachRow) = 0;
    virtual std::int64_t execute(const SqlStatement& statement, Operation operation) = 0;
    // Runs several statements without parameters, such as those that make
    // or drop triggers, as one transaction (or as part of the open one).
    virtual void runScript(const QString& sql, Operation operation) = 0;
    // Reads every row, in key order, in one read transaction of its own (or
    // in the one that is open), so that all of them are of one moment
    // whatever other programs store meanwhile. Before the first row,
    // `estimated` is told about how many rows there are, in that same
    // transaction, without reading them all: from the span of the keys, which
    // is too high where rows were deleted or keys lie far apart. A table
    // without a key of its own is counted. Where the engine can read other
    // rows of the snapshot meanwhile (SnapshotReads), in a read of its own
    // transaction, of a table with a key, `meanwhile` is told how, before the
    // first row.
    virtual void readSnapshot(const TableInfo& table, const std::vector<ColumnSpec>& columns,
                              const std::function<void(std::int64_t)>& estimated, const std::function<void(const RowReader&)>& eachRow,
                              const std::function<void(SnapshotReads&)>& meanwhile) = 0;

    // Stores a new row and returns its key, given by the database.
    virtual std::int64_t insertRow(const TableInfo& table, const std::vector<ColumnSpec>& columns, const std::vector<Value>& values) = 0;

    // Writes `after` over the row `key`, provided the row still holds
    // `before` in those columns; raises ConflictError otherwise.
    virtual void updateRow(const TableInfo& table, std::int64_t key, const std::vector<ColumnSpec>& columns,
                           const std::vector<Value>& before, const std::vector<Value>& after) = 0;

    // Removes the row `key`, provided it still holds `before`; raises
    // ConflictError otherwise.
    virtual void deleteRow(const TableInfo& table, std::int64_t key, const std::vector<ColumnSpec>& columns,
                           const std::vector<Value>& before) = 0;

    // Writes many rows' changes, each as updateRow does, with as few round
    // trips as the engine can; raises ConflictError when any row no longer
    // holds its `before`. Call inside a transaction: then nothing is stored
    // when one of them conflicts.
    virtual void updateRows(const TableInfo& table, const std::vector<ColumnSpec>& columns, const std::vector<RowChange>& changes) = 0;

    // Inside a transaction: keeps other programs from changing the table
    // until it ends (they may go on reading it), so that what the work reads
    // stays as it was read. Waits for their locks as a change does.
    virtual void lockTable(const TableInfo& table) = 0;

    // Makes the database give rows stored later keys past the highest one
    // the table holds (rows stored with keys of their own do not move it on
    // every engine), and never a key it gave before.
    virtual void continueNumbering(const TableInfo& table) = 0;

    // Starts adding rows to `table` (see RowAppender), in the engine's
    // transaction. `columns` may hold the key column or leave it out.
    virtual std::unique_ptr<RowAppender> appendRows(const TableInfo& table, const std::vector<ColumnSpec>& columns) = 0;

    // Adds every row of `from`, a table of `source`'s database, to `table`,
    // in key order, each value as it is stored there, when this engine can
    // take them from the other database itself (two SQLite files): the
    // fastest copy there is. Each row is handed to `eachRow`, in key order,
    // as it goes in or once all are in (before the copy is committed), its
    // values as `table` holds them (read as readRows reads `columns`, the key
    // after them); an exception from it stops the copy, nothing of it
    // stored, and comes out of here. Returns how many rows were
    // copied; nothing when it cannot, and then the caller copies row by row.
    // Runs as a transaction of its own, and only when none is open.
    virtual std::optional<std::int64_t> copyRows(Engine& source, const TableInfo& from, const std::vector<ColumnSpec>& fromColumns,
                                                 const TableInfo& table, const std::vector<ColumnSpec>& columns,
                                                 const std::function<void(const RowReader&)>& eachRow)
    {
        (void)source, (void)from, (void)fromColumns, (void)table, (void)columns, (void)eachRow;
        return std::nullopt;
    }

    // The engine's backup of the whole database to a file (see
    // DatabaseBackup); nothing where it keeps none of its own (a server,
    // whose rows a caller copies instead).
    virtual DatabaseBackup* backup() { return nullptr; }

    // Where the database stands as this connection sees it, in the
    // transaction that is open (or, with none open, as it is now): a mark
    // that moves whenever anything is written to it, committed by another
    // connection or done by this one (its own writes count as they are made,
    // whatever becomes of them; a change of the schema counts too). Two equal
    // marks say that nothing was written in between. Nothing when the engine
    // cannot tell.
    virtual std::optional<WriteMark> writeMark() { return std::nullopt; }

    // A watch over the changes others commit to `table` (see ChangeWatch),
    // on this engine's connection; nothing when the engine cannot tell them
    // from its own.
    virtual std::unique_ptr<ChangeWatch> watchChanges(const TableInfo& table, const ChangeNotice& notice)
    {
        (void)table, (void)notice;
        return nullptr;
    }

    // The lowest and the highest key greater than `above`; nothing when the
    // table holds none.
    virtual std::optional<std::pair<std::int64_t, std::int64_t>> keysAbove(const TableInfo& table, std::int64_t above) = 0;

    // One transaction while it lives: every change made meanwhile is stored
    // by commit() or, when the scope ends without it, not at all; a table
    // made meanwhile goes with it. A scope opened inside another joins that
    // transaction, and the outer one decides.
    class Transaction {
    public:
        explicit Transaction(Engine& engine);
        ~Transaction();
        Transaction(const Transaction&) = delete;
        Transaction& operator=(const Transaction&) = delete;
        void commit();

    private:
        Engine& engine_;
        bool outermost_;
        bool open_ = true;
    };

    // Runs `work` as one transaction (see Transaction): all of it or, when
    // it raises, nothing.
    void inTransaction(const std::function<void()>& work);
    bool transactionOpen() const { return depth_ > 0; }

    // Raises NotEmpty unless the table holds no rows.
    void requireEmpty(const TableInfo& table);

protected:
    // The engine's own steps of the outermost transaction. rollbackTransaction
    // never raises: it runs while a failure is on its way out.
    virtual void beginTransaction() = 0;
    virtual void commitTransaction() = 0;
    virtual void rollbackTransaction() noexcept = 0;

private:
    int depth_ = 0;
    bool partFailed_ = false;  // a joined scope ended without its commit
};
