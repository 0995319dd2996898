#include "ledger/BalanceKeeping.h"

#include "ledger/LedgerFile.h"
#include "ledger/LedgerSchema.h"
#include "platform/data/DataError.h"
#include "platform/data/Decimal.h"

#include <QCoreApplication>

namespace {

// The context of this file's texts in the translations.
struct Text {
    Q_DECLARE_TR_FUNCTIONS(BalanceKeeping)
};

}  // namespace

namespace ledger {

namespace {

QStringList triggersOn(Engine& engine, const TableInfo& table)
{
    QStringList found;
    engine.query(engine.dialect().triggersOn(table.name), [&](const RowReader& r) {
        const std::string_view t = r.text(0);
        found << QString::fromUtf8(t.data(), qsizetype(t.size()));
    });
    return found;
}

bool keeps(const LedgerSql& sql, const TableInfo& table, const QStringList& triggers)
{
    for (const QString& trigger : sql.keepingTriggers(table.name)) {
        if (!triggers.contains(trigger, Qt::CaseInsensitive))
            return false;
    }
    return true;
}

}  // namespace

bool keepsBalance(Engine& engine, const TableInfo& table)
{
    return keeps(*LedgerSql::of(engine), table, triggersOn(engine, table));
}

ChangeNotice changeNotice(Engine& engine, const TableInfo& table)
{
    const auto sql = LedgerSql::of(engine);
    const QStringList triggers = triggersOn(engine, table);
    ChangeNotice notice;
    notice.writesReachFurther = keeps(*sql, table, triggers);
    const QString announcing = sql->announcingTrigger(table.name);
    if (notice.writesReachFurther && !announcing.isEmpty() && triggers.contains(announcing, Qt::CaseInsensitive))
        notice.channel = QLatin1String(LedgerSql::kChangeChannel);
    return notice;
}

bool keepsBalance(LedgerFile& ledger)
{
    return keepsBalance(ledger.engine(), ledger.table());
}

std::int64_t wrongBalanceCount(LedgerFile& ledger)
{
    std::int64_t wrong = 0;
    ledger.engine().query(SqlStatement{LedgerSql::of(ledger.engine())->wrongBalanceCount(LedgerNames::of(ledger)), {}},
                          [&](const RowReader& r) { wrong = r.integer(0); });
    return wrong;
}

void startKeeping(LedgerFile& ledger)
{
    const auto sql = LedgerSql::of(ledger.engine());
    const LedgerNames names = LedgerNames::of(ledger);
    for (int f : {kIncome, kOutcome, kBalance}) {
        for (const ColumnInfo& c : ledger.table().columns) {
            if (c.name == names.columns[std::size_t(f)] && !sql->keepsExactBalanceIn(c))
                throw DataError(Text::tr("%1: the column \"%2\" is %3, not numeric: the ledger can keep its balance "
                                         "only in numeric columns.")
                                    .arg(names.table, c.name, c.declaredType));
        }
    }
    ledger.engine().runScript(sql->stopKeeping(names.table) + sql->keeping(names), Operation::Create);
}

void stopKeeping(LedgerFile& ledger)
{
    ledger.engine().runScript(LedgerSql::of(ledger.engine())->stopKeeping(ledger.table().name), Operation::Create);
}

KeptAppend::KeptAppend(LedgerFile& ledger) : ledger_(ledger)
{
    const auto append = LedgerSql::of(ledger_.engine())->bulkAppend(LedgerNames::of(ledger_));
    if (!append || !keepsBalance(ledger_))
        return;
    ledger_.engine().runScript(append->pause, Operation::Create);
    paused_ = append;
}

void KeptAppend::finish(std::int64_t firstId)
{
    if (!paused_)
        return;
    const SqlParameter first{ColumnSpec{{}, ValueType::Integer, 0}, Value::ofNumber(firstId)};
    bool tooLarge = false;
    ledger_.engine().query(SqlStatement{paused_->tooLarge, {first}}, [&](const RowReader& r) { tooLarge = r.text(0) == "t"; });
    if (tooLarge)
        throw DataError(Text::tr("The database refused the entries: %1.").arg(QLatin1String(LedgerSql::kTooLarge)));
    ledger_.engine().execute(SqlStatement{paused_->balances, {first}}, Operation::Update);
    ledger_.engine().runScript(paused_->resume, Operation::Create);
    paused_.reset();
}

KeepingPause::KeepingPause(LedgerFile& ledger, bool keepAfterwards) : ledger_(ledger), keep_(keepAfterwards)
{
    if (keepsBalance(ledger_)) {
        keep_ = true;
        stopKeeping(ledger_);
    }
}

std::int64_t KeepingPause::resume(std::optional<std::int64_t> counted)
{
    if (!keep_)
        return 0;
    const std::int64_t wrong = counted ? *counted : wrongBalanceCount(ledger_);
    if (wrong == 0) {
        startKeeping(ledger_);
        keeps_ = true;
    }
    return wrong;
}

}  // namespace ledger
