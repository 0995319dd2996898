#pragma once

#include "ledger/LedgerFields.h"
#include "ledger/LedgerSchema.h"
#include "platform/data/DataError.h"
#include "platform/data/Engine.h"
#include "platform/data/Value.h"

#include <QString>
#include <array>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

// A ledger as the companion tool reads and writes it, outside the window but
// with the window's fields and their checks, in a file or on a server.
namespace ledger {

// How long a tool waits for another program's write lock before it gives up.
constexpr std::chrono::milliseconds kToolBusyTimeout{1000};

// A stored value that is not what its field may hold, found while reading:
// an amount of three decimals, a text where a number should be, bytes of a
// text that are not UTF-8. The message names the entry by its ID and says
// what is wrong, in the window's words where it has them.
class StoredValueError : public DataError {
public:
    // "The entry with ID 4 holds a value that is not an amount: Income:
    // 12.345 has more than 2 decimal places."
    static StoredValueError notAnAmount(std::int64_t id, int field, const QString& stored, const QString& reason);
    // "The entry with ID 4 holds a text in ActName that is not UTF-8: ..."
    static StoredValueError notUtf8(std::int64_t id, int field, std::string_view stored);

    std::int64_t id() const { return id_; }
    int field() const { return field_; }
    bool isAmount() const { return field_ != kTypeName && field_ != kActName; }
    // The value as the database gives it in text.
    QString stored() const { return stored_; }

private:
    StoredValueError(const QString& message, std::int64_t id, int field, QString stored)
        : DataError(message), id_(id), field_(field), stored_(std::move(stored))
    {
    }
    std::int64_t id_;
    int field_;
    QString stored_;
};

// One entry as it is read, valid while the call it is handed to runs.
class EntryRow {
public:
    std::int64_t id() const { return id_; }
    // An amount of the entry (kIncome, kOutcome, kBalance), exact: a number
    // of cents, or null.
    const Value& amount(int field) const { return amounts_[std::size_t(field)]; }
    // A text of the entry (kTypeName, kActName) as stored, its bytes
    // unchecked (UTF-8, unless another program stored something else);
    // nothing for no value.
    std::optional<std::string_view> text(int field) const
    {
        if (textNull_[std::size_t(field)])
            return std::nullopt;
        return texts_[std::size_t(field)];
    }
    // The same as text, every character kept (a leading U+FEFF too). Bytes
    // that are not UTF-8 raise a StoredValueError, or with `lossy` become
    // U+FFFD each.
    std::optional<QString> decodedText(int field, bool lossy) const;

private:
    friend class EntryDecoder;
    std::int64_t id_ = 0;
    std::array<Value, kFieldCount> amounts_;
    std::array<std::string_view, kFieldCount> texts_;
    std::array<bool, kFieldCount> textNull_{};
};

class LedgerFile;

// Makes EntryRows of rows read with the columns of `fields` (as LedgerFile
// binds them, amounts asked for as text), one at a time; the ID is the key
// that follows them (kId among `fields` is read but not looked at). Every
// amount is checked as LedgerFile::forEachEntry says.
class EntryDecoder {
public:
    EntryDecoder(const LedgerFile& file, const std::vector<int>& fields);
    // The columns to read.
    const std::vector<ColumnSpec>& columns() const { return columns_; }
    // The row `r`, valid until the next call.
    const EntryRow& decode(const RowReader& r);

private:
    // What each column read is, worked out once.
    struct Slot {
        int field;
        enum { Id, Text, Amount } kind;
        int scale;
    };
    void decodeSlot(const RowReader& r, int column);
    // The longest run of amount columns of one scale, read in one call
    // (RowReader::exactDecimalsOrNull) where the values are plain; false
    // when they are not, and then each is decoded by itself.
    bool decodeAmounts(const RowReader& r);

    const LedgerFile& file_;
    std::vector<Slot> slots_;
    std::vector<ColumnSpec> columns_;
    std::int64_t limit_;
    int amountsFirst_ = 0;
    int amountsCount_ = 0;
    EntryRow row_;
};

// An open ledger: its database, its table "AList" and the columns of the six
// fields, bound as the window binds them.
class LedgerFile {
public:
    // Opens an existing ledger; raises a DataError that says what is wrong
    // with it, e.g. "AList: Field 'Balance' not found".
    explicit LedgerFile(const Location& where, std::chrono::milliseconds busyTimeout = kToolBusyTimeout);
    // The ledger over an engine open already (the window's own connection),
    // which it does not own; raises as the other does.
    explicit LedgerFile(Engine& engine);
    ~LedgerFile();
    LedgerFile(const LedgerFile&) = delete;
    LedgerFile& operator=(const LedgerFile&) = delete;

    // The ledger as the tools name it: the file's full path, or the database
    // on the server ("ledger" at db.example:5432).
    QString name() const;
    Engine& engine();
    const TableInfo& table() const { return table_; }
    const EntryFields& fields() const { return fields_; }
    // The table's columns for the six fields, in their order.
    std::vector<ColumnSpec> columns() const { return {columns_.begin(), columns_.end()}; }
    const ColumnSpec& column(int field) const { return columns_[std::size_t(field)]; }

    // Hands every entry to `each`, one at a time as they are read, in ID
    // order, with the ID and the `fields` asked for. Amounts must be exact
    // amounts: a value another program stored that is not (text, more than
    // two decimals, more than eight digits before the point) raises a
    // StoredValueError, so that nothing is silently rounded.
    void forEachEntry(const std::vector<int>& fields, const std::function<void(const EntryRow&)>& each);
    // The same for the entries whose ID lies in `ids` only.
    void forEachEntry(const KeyRange& ids, const std::vector<int>& fields, const std::function<void(const EntryRow&)>& each);
    // The same, every entry handed first to `sift`, inside the database's
    // own loop over the table where it has one (see Engine::readSiftedRows);
    // only the entries it returns true for go to `each`, each right after.
    void forEachEntrySifted(const std::vector<int>& fields, const std::function<bool(const EntryRow&)>& sift,
                            const std::function<void(const EntryRow&)>& each);

    // Stores one new entry; a null ID is given by the database. Returns the ID.
    // Call inside engine().inTransaction() to store many at once.
    std::int64_t insert(const EntryValues& entry);

    // Starts adding entries in the engine's transaction, streamed; see
    // RowAppender. With `keepIds` false the database numbers every entry,
    // whatever ID it holds.
    class Appender;
    std::unique_ptr<Appender> appendEntries(bool keepIds);

    // The highest ID of the ledger; nothing when it holds no entries.
    std::optional<std::int64_t> highestId();

    // The highest ID the table can hold: a file's whole numbers are 64-bit;
    // a server's "integer" column stops at 2,147,483,647.
    std::int64_t largestId() const;

    std::int64_t entryCount();

private:
    friend class NewLedger;
    // Over an engine open already, which it does not own; bind() finds the table.
    struct Unbound {};
    LedgerFile(Engine& engine, Unbound);
    void bind();

    std::unique_ptr<Engine> owned_;
    Engine* engine_;
    TableInfo table_;
    EntryFields fields_;
    std::array<ColumnSpec, kFieldCount> columns_;
    ColumnKind idKind_ = ColumnKind::Unknown;
};

// Entries added to a ledger, as RowAppender adds rows.
class LedgerFile::Appender {
public:
    Appender(std::unique_ptr<RowAppender> rows, bool keepIds) : rows_(std::move(rows)), keepIds_(keepIds) {}
    void add(const EntryValues& entry);
    // Hands every entry to the database; returns how many it stored.
    std::int64_t finish() { return rows_->finish(); }

private:
    std::unique_ptr<RowAppender> rows_;
    bool keepIds_;
    std::vector<Value> values_;
};

}  // namespace ledger
