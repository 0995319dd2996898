#include "ledger/LedgerHistory.h"

#include "ledger/BalanceKeeping.h"
#include "ledger/LedgerFile.h"
#include "platform/data/DataError.h"
#include "platform/data/SqlIdentifier.h"

#include <QCoreApplication>
#include <algorithm>

namespace {

// The context of this file's texts in the translations.
struct Text {
    Q_DECLARE_TR_FUNCTIONS(LedgerHistory)
};

}  // namespace

namespace ledger {

namespace {

// The recorded fields, in the order the history holds them on each side.
constexpr std::array<int, 4> kTracked{kTypeName, kIncome, kOutcome, kActName};

SqlParameter integerParameter(std::int64_t n)
{
    return SqlParameter{ColumnSpec{{}, ValueType::Integer, 0}, Value::ofNumber(n)};
}

Value readValue(const RowReader& r, int column, int field)
{
    if (r.isNull(column))
        return {};
    if (field == kIncome || field == kOutcome) {
        const auto amount = r.decimal(column, kAmountScale);
        return amount ? Value::ofNumber(*amount) : Value{};
    }
    const std::string_view t = r.text(column);
    return Value::ofText(QString::fromUtf8(t.data(), qsizetype(t.size())));
}

}  // namespace

History::History(LedgerFile& ledger) : ledger_(ledger), table_(historyTable(ledger.table().name)) {}

bool History::exists()
{
    return ledger_.engine().findTable(table_).has_value();
}

std::int64_t History::count()
{
    std::int64_t n = 0;
    ledger_.engine().query(SqlStatement{QStringLiteral("SELECT count(*) FROM %1").arg(sqlIdentifier(table_)), {}},
                           [&](const RowReader& r) { n = r.integer(0); });
    return n;
}

std::int64_t History::lastNumber()
{
    std::int64_t n = 0;
    ledger_.engine().query(SqlStatement{QStringLiteral("SELECT coalesce(max(\"Change\"), 0) FROM %1").arg(sqlIdentifier(table_)), {}},
                           [&](const RowReader& r) { n = r.integer(0); });
    return n;
}

std::vector<Change> History::select(const QString& where, const std::optional<std::int64_t>& parameter)
{
    const QString at = ledger_.engine().dialect().timeText(QStringLiteral("\"At\""));
    QString columns = QStringLiteral("\"Change\", %1, \"Kind\", \"ID\"").arg(at);
    for (const char* side : {"Old", "New"}) {
        for (int f : kTracked)
            columns += QStringLiteral(", \"%1%2\"").arg(QLatin1String(side), fieldName(f));
    }
    SqlStatement statement{QStringLiteral("SELECT %1 FROM %2%3 ORDER BY \"Change\" DESC").arg(columns, sqlIdentifier(table_), where), {}};
    if (parameter)
        statement.parameters.push_back(integerParameter(*parameter));
    std::vector<Change> changes;
    ledger_.engine().query(statement, [&](const RowReader& r) {
        Change c;
        c.number = r.integer(0);
        const std::string_view time = r.text(1);
        c.at = QDateTime::fromString(QString::fromUtf8(time.data(), qsizetype(time.size())), kSqlTimeFormat);
        c.at.setTimeSpec(Qt::UTC);
        const std::string_view kind = r.text(2);
        c.kind = kind == "insert" ? Change::Kind::Insert : kind == "delete" ? Change::Kind::Delete : Change::Kind::Update;
        c.id = r.integer(3);
        for (std::size_t i = 0; i < kTracked.size(); ++i) {
            c.before[std::size_t(kTracked[i])] = readValue(r, 4 + int(i), kTracked[i]);
            c.after[std::size_t(kTracked[i])] = readValue(r, 4 + int(kTracked.size() + i), kTracked[i]);
        }
        changes.push_back(std::move(c));
    });
    return changes;
}

std::vector<Change> History::changes(std::optional<std::int64_t> id)
{
    return select(id ? QStringLiteral(" WHERE \"ID\" = %1").arg(ledger_.engine().dialect().parameter(1)) : QString(), id);
}

std::optional<Change> History::change(std::int64_t number)
{
    std::vector<Change> found = select(QStringLiteral(" WHERE \"Change\" = %1").arg(ledger_.engine().dialect().parameter(1)), number);
    if (found.empty())
        return std::nullopt;
    return std::move(found.front());
}

std::int64_t History::prune(const QDateTime& before)
{
    const SqlDialect& dialect = ledger_.engine().dialect();
    const QString sql = QStringLiteral("DELETE FROM %1 WHERE \"At\" < %2").arg(sqlIdentifier(table_), dialect.parameter(1, SqlType::Time));
    return ledger_.engine().execute(
        SqlStatement{sql, {SqlParameter{ColumnSpec{{}, ValueType::Text, 0}, Value::ofText(dialect.timeValue(before))}}}, Operation::Delete);
}

namespace {

// Whether the ledger holds an entry with the ID `id`.
bool holds(LedgerFile& ledger, std::int64_t id)
{
    bool found = false;
    ledger.engine().readRowRange(ledger.table(), {}, KeyRange::only(id), [&](const RowReader&) { found = true; });
    return found;
}

void undo(LedgerFile& ledger, const Change& c)
{
    Engine& engine = ledger.engine();
    const std::vector<ColumnSpec> all = ledger.columns();
    std::vector<ColumnSpec> columns;
    std::vector<Value> before, after;
    for (int f : kTracked) {
        columns.push_back(all[std::size_t(f)]);
        before.push_back(c.before[std::size_t(f)]);
        after.push_back(c.after[std::size_t(f)]);
    }
    const QString changedSince =
        Text::tr("The entry with ID %1 no longer holds what change %2 left in it; nothing was restored.").arg(c.id).arg(c.number);
    try {
        switch (c.kind) {
            case Change::Kind::Insert:
                engine.deleteRow(ledger.table(), c.id, columns, after);
                break;
            case Change::Kind::Update:
                engine.updateRow(ledger.table(), c.id, columns, after, before);
                break;
            case Change::Kind::Delete:
                if (holds(ledger, c.id))
                    throw DataError(Text::tr("There is an entry with ID %1 again, so change %2 cannot bring the deleted one back; "
                                             "nothing was restored.")
                                        .arg(c.id)
                                        .arg(c.number));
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
    if (!keepsBalance(ledger))
        throw DataError(Text::tr("%1 does not keep its balance, so it does not record changes to restore; "
                                 "\"ledgerdb balance --keep\" makes it do both.")
                            .arg(ledger.name()));
    std::sort(numbers.begin(), numbers.end(), std::greater<>());
    numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());
    std::vector<Change> undone;
    Engine& engine = ledger.engine();
    engine.inTransaction([&] {
        engine.lockTable(ledger.table());
        History history(ledger);
        // Changes made from here on are this restore's own.
        const std::int64_t last = history.lastNumber();
        for (std::int64_t n : numbers) {
            const std::optional<Change> c = history.change(n);
            if (!c)
                throw DataError(Text::tr("The history of %1 holds no change %2 (it was never made, or it was pruned); "
                                         "nothing was restored.")
                                    .arg(ledger.name())
                                    .arg(n));
            for (const Change& later : history.changes(c->id)) {
                const bool undoneToo = std::find(numbers.begin(), numbers.end(), later.number) != numbers.end();
                if (later.number > n && later.number <= last && !undoneToo)
                    throw DataError(Text::tr("The entry with ID %1 was changed again by change %2 after change %3; "
                                             "restore change %2 first, or both together. Nothing was restored.")
                                        .arg(c->id)
                                        .arg(later.number)
                                        .arg(n));
            }
            undo(ledger, *c);
            undone.push_back(*c);
        }
    });
    return undone;
}

}  // namespace ledger
