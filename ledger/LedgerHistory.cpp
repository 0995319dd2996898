/*
 * Reads the recorded changes of a ledger's entries and undoes chosen ones. The SQL comes from the
 * LedgerSql that fits the engine, and rows of changes become Change values in History::read, which
 * relies on their column order. restoreChanges works in one transaction with the table locked: it
 * takes the numbers from the highest down, refuses one whose entry was changed later by a change
 * not covered, and lets undo apply the opposite row operation. Undoing is recorded as well, so the
 * numbers of these new changes are collected at the end. A failure is thrown out of the
 * transaction's function, which is what the messages saying that nothing was restored rest on.
 */
#include "ledger/LedgerHistory.h"

#include "ledger/BalanceKeeping.h"
#include "ledger/LedgerFile.h"
#include "platform/data/DataError.h"

#include <QCoreApplication>
#include <algorithm>
#include <limits>

namespace {

// The context of this file's texts in the translations.
struct Text {
    Q_DECLARE_TR_FUNCTIONS(LedgerHistory)
};

}  // namespace

namespace ledger {

namespace {

SqlParameter integerParameter(std::int64_t n)
{
    return SqlParameter{ColumnSpec{{}, ValueType::Integer, 0}, Value::ofNumber(n)};
}

// A time as the history's query gives it, "2024-05-01 14:03:22.125" in
// UTC: taken apart by hand, as QDateTime's parser of a format costs more
// than the rest of reading a change.
QDateTime readTime(std::string_view text)
{
    // Reads a fixed run of digits, or gives -1 when the text ends too early or holds something
    // else there. A month, day, hour, minute or second of -1 makes the date or time invalid, which
    // leads to the slower parser below.
    auto number = [&](std::size_t at, std::size_t digits) {
        int n = 0;
        if (at + digits > text.size())
            return -1;
        for (std::size_t i = at; i < at + digits; ++i) {
            if (text[i] < '0' || text[i] > '9')
                return -1;
            n = n * 10 + (text[i] - '0');
        }
        return n;
    };
    const QDate day(number(0, 4), number(5, 2), number(8, 2));
    // In "2024-05-01 14:03:22.125" the seconds end at position 19 and the milliseconds are the
    // three digits from position 20; a text of 19 characters has none and gets 0.
    const QTime time(number(11, 2), number(14, 2), number(17, 2), text.size() > 19 ? std::max(number(20, 3), 0) : 0);
    if (day.isValid() && time.isValid())
        return QDateTime(day, time, Qt::UTC);
    QDateTime parsed = QDateTime::fromString(QString::fromUtf8(text.data(), qsizetype(text.size())), kSqlTimeFormat);
    // Sets the zone without moving the clock time, since the text is in UTC already.
    parsed.setTimeSpec(Qt::UTC);
    return parsed;
}

Value readValue(const RowReader& r, int column, int field)
{
    if (r.isNull(column))
        return {};
    // Only these two fields are read as amounts and the others as text; a tracked field of another
    // kind would need a branch of its own here.
    if (field == kIncome || field == kOutcome) {
        const auto amount = r.decimal(column, kAmountScale);
        return amount ? Value::ofNumber(*amount) : Value{};
    }
    const std::string_view t = r.text(column);
    return Value::ofText(QString::fromUtf8(t.data(), qsizetype(t.size())));
}

}  // namespace

History::History(LedgerFile& ledger) : ledger_(ledger), sql_(LedgerSql::of(ledger.engine())) {}

History::~History() = default;

bool History::exists()
{
    return ledger_.engine().findTable(historyTable(ledger_.table().name)).has_value();
}

std::int64_t History::count()
{
    // Stays 0 if the query gives no row.
    std::int64_t n = 0;
    ledger_.engine().query(SqlStatement{sql_->historyCount(ledger_.table().name), {}}, [&](const RowReader& r) { n = r.integer(0); });
    return n;
}

std::int64_t History::lastNumber()
{
    std::int64_t n = 0;
    ledger_.engine().query(SqlStatement{sql_->lastChange(ledger_.table().name), {}}, [&](const RowReader& r) { n = r.integer(0); });
    return n;
}

// The columns are the number, the time, the kind, the entry's ID, then the tracked fields before
// the change and the same fields after it. A query whose rows come here must keep that order.
Change History::read(const RowReader& r) const
{
    Change c;
    c.number = r.integer(0);
    c.at = readTime(r.text(1));
    const std::string_view kind = r.text(2);
    // Any word other than "insert" and "delete" counts as an update.
    c.kind = kind == "insert" ? Change::Kind::Insert : kind == "delete" ? Change::Kind::Delete : Change::Kind::Update;
    c.id = r.integer(3);
    // With four tracked fields, for example, the values before would be columns 4 to 7 and those
    // after columns 8 to 11. Fields that are not tracked keep their default value in both arrays.
    for (std::size_t i = 0; i < LedgerSql::kTracked.size(); ++i) {
        c.before[std::size_t(LedgerSql::kTracked[i])] = readValue(r, 4 + int(i), LedgerSql::kTracked[i]);
        c.after[std::size_t(LedgerSql::kTracked[i])] = readValue(r, 4 + int(LedgerSql::kTracked.size() + i), LedgerSql::kTracked[i]);
    }
    return c;
}

// The parameter has to suit `which`: none for All, an entry's ID for OfEntry, a change's number
// for Numbered.
std::vector<Change> History::select(LedgerSql::Changes which, const std::optional<std::int64_t>& parameter)
{
    SqlStatement statement{sql_->changes(ledger_.table().name, which), {}};
    if (parameter)
        statement.parameters.push_back(integerParameter(*parameter));
    std::vector<Change> changes;
    ledger_.engine().query(statement, [&](const RowReader& r) { changes.push_back(read(r)); });
    return changes;
}

std::vector<Change> History::changes(std::optional<std::int64_t> id)
{
    return select(id ? LedgerSql::Changes::OfEntry : LedgerSql::Changes::All, id);
}

std::int64_t History::forEachChange(const std::optional<std::int64_t>& id, const std::function<void(const Change&)>& each)
{
    // A page is one statement that starts below the last change read, down
    // the history's key: the first comes at once, and no read holds more.
    constexpr int kPage = 5000;
    const QString page = sql_->changesBefore(ledger_.table().name, id.has_value(), kPage);
    // Starting at the largest 64-bit number lets the first page begin at the newest change.
    std::int64_t before = std::numeric_limits<std::int64_t>::max(), count = 0;
    for (;;) {
        // The order of the parameters matters: the number to stay below comes first, then the
        // entry's ID if there is one.
        SqlStatement statement{page, {integerParameter(before)}};
        if (id)
            statement.parameters.push_back(integerParameter(*id));
        int read = 0;
        ledger_.engine().query(statement, [&](const RowReader& r) {
            // The counter `read` hides the method of that name, hence this->.
            const Change c = this->read(r);
            before = c.number;
            ++read;
            each(c);
        });
        count += read;
        // A page that is not full is the last. 12,000 changes come as 5,000, 5,000 and 2,000;
        // exactly 10,000 take a third, empty page to end the loop.
        if (read < kPage)
            return count;
    }
}

std::optional<Change> History::change(std::int64_t number)
{
    std::vector<Change> found = select(LedgerSql::Changes::Numbered, number);
    if (found.empty())
        return std::nullopt;
    return std::move(found.front());
}

std::int64_t History::prune(const QDateTime& before)
{
    return ledger_.engine().execute(sql_->prune(ledger_.table().name, before), Operation::Delete);
}

namespace {

// Whether the ledger holds an entry with the ID `id`.
bool holds(LedgerFile& ledger, std::int64_t id)
{
    bool found = false;
    // No columns are asked for, as it is enough that a row with this key turns up.
    ledger.engine().readRowRange(ledger.table(), {}, KeyRange::only(id), [&](const RowReader&) { found = true; });
    return found;
}

// Applies the opposite of one change: an insert is deleted, an update written back, a delete
// inserted again under its old ID. The caller must hold the transaction and the table's lock, as
// the check and the write are separate statements.
void undo(LedgerFile& ledger, const Change& c)
{
    Engine& engine = ledger.engine();
    const std::vector<ColumnSpec> all = ledger.columns();
    std::vector<ColumnSpec> columns;
    std::vector<Value> before, after;
    for (int f : LedgerSql::kTracked) {
        columns.push_back(all[std::size_t(f)]);
        before.push_back(c.before[std::size_t(f)]);
        after.push_back(c.after[std::size_t(f)]);
    }
    const QString changedSince =
        Text::tr("The entry with ID %1 no longer holds what change %2 left in it; nothing was restored.").arg(c.id).arg(c.number);
    try {
        switch (c.kind) {
            case Change::Kind::Insert:
                // The values the change left are passed along as those the row must still hold; a
                // ConflictError says that it does not.
                engine.deleteRow(ledger.table(), c.id, columns, after);
                break;
            case Change::Kind::Update:
                // The values after the change are the ones expected, those before it the ones
                // written: if Income went from 10.00 to 12.00, the row must hold 12.00 and gets
                // 10.00.
                engine.updateRow(ledger.table(), c.id, columns, after, before);
                break;
            case Change::Kind::Delete:
                // Asked beforehand so that the message can say the ID is in use again; the lock
                // keeps that answer true until the insert.
                if (holds(ledger, c.id))
                    throw DataError(Text::tr("There is an entry with ID %1 again, so change %2 cannot bring the deleted one back; "
                                             "nothing was restored.")
                                        .arg(c.id)
                                        .arg(c.number));
                // The ID goes to the front of both lists, so that columns and values still match
                // by position.
                columns.insert(columns.begin(), all[kId]);
                before.insert(before.begin(), Value::ofNumber(c.id));
                engine.insertRow(ledger.table(), columns, before);
                break;
        }
    } catch (const ConflictError&) {
        throw DataError(changedSince);
    }
}

}  // namespace

std::vector<Change> restore(LedgerFile& ledger, std::vector<std::int64_t> numbers)
{
    // With nothing accounted for, each later change of an entry must be among the numbers as well.
    return restoreChanges(ledger, std::move(numbers), {}).undone;
}

Restored restoreChanges(LedgerFile& ledger, std::vector<std::int64_t> numbers, const std::set<std::int64_t>& accountedFor)
{
    if (!keepsBalance(ledger))
        throw DataError(Text::tr("%1 does not keep its balance, so it does not record changes to restore; "
                                 "\"ledgerdb balance --keep\" makes it do both.")
                            .arg(ledger.name()));
    // Newest first, so that each undo finds the entry as its change left it: of changes 7 and 9 to
    // one entry, undoing 9 brings back what 7 left, and then 7 can be undone.
    std::sort(numbers.begin(), numbers.end(), std::greater<>());
    // A number given twice would otherwise be undone twice, and the second time the entry would no
    // longer match. This relies on the sort above, as unique drops only neighbours.
    numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());
    Restored restored;
    std::vector<Change>& undone = restored.undone;
    Engine& engine = ledger.engine();
    engine.inTransaction([&] {
        // Taken before the last number is read, so that no other program's change can be numbered
        // among this restore's own.
        engine.lockTable(ledger.table());
        History history(ledger);
        // Changes made from here on are this restore's own.
        const std::int64_t last = history.lastNumber();
        for (std::int64_t n : numbers) {
            const std::optional<Change> c = history.change(n);
            if (!c)
                throw DataError(Text::tr("The history of %1 holds no change %2 (it was never made, or it was pruned); "
                                         "nothing was restored.")
                                    .arg(ledger.name(), QString::number(n)));
            for (const Change& later : history.changes(c->id)) {
                const bool undoneToo = std::find(numbers.begin(), numbers.end(), later.number) != numbers.end();
                // Changes above `last` are skipped because this restore made them: if `last` is
                // 11, undoing 9 may record 12, which must not block 7. Those in accountedFor pass
                // here without being undone, but undo still compares the entry's stored values.
                if (later.number > n && later.number <= last && !undoneToo && !accountedFor.contains(later.number))
                    throw DataError(Text::tr("The entry with ID %1 was changed again by change %2 after change %3; "
                                             "restore change %2 first, or both together. Nothing was restored.")
                                        .arg(c->id)
                                        .arg(later.number)
                                        .arg(n));
            }
            undo(ledger, *c);
            undone.push_back(*c);
        }
        // The table is locked: every change numbered after `last` is this
        // restore's own.
        const auto sql = LedgerSql::of(engine);
        // Read inside the transaction, while the lock is still held and after the last undo, so
        // that the list is complete.
        engine.query(SqlStatement{sql->changesOfThisTransaction(ledger.table().name), {integerParameter(last)}},
                     [&](const RowReader& r) { restored.recorded.push_back(r.integer(0)); });
    });
    return restored;
}

}  // namespace ledger
