/*
 * Starts, stops and checks the triggers by which the database itself keeps the running balance of
 * a ledger's entries. Whether and how a ledger is kept is read from the names of the triggers on
 * its table. Two classes switch the keeping off around a large write: KeptAppend for the older
 * form, which recomputes the balances from the first new entry on, and KeepingPause for an import,
 * which goes back to keeping only when no balance is wrong. Their closing calls, finish and
 * resume, belong after the last write.
 */
#include "ledger/BalanceKeeping.h"

#include "ledger/LedgerFile.h"
#include "ledger/LedgerSchema.h"
#include "platform/data/DataError.h"
#include "platform/data/Decimal.h"

#include <QCoreApplication>
#include <algorithm>
#include <limits>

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

KeepingForm formOf(const LedgerSql& sql, const TableInfo& table, const QStringList& found)
{
    // A form counts only when each of its triggers is there, so a ledger that has lost one of them
    // is not taken as kept in that form.
    auto all = [&](const QStringList& triggers) {
        return std::all_of(triggers.begin(), triggers.end(), [&](const QString& t) { return found.contains(t, Qt::CaseInsensitive); });
    };
    // Asked first, so that a table with the triggers of both forms counts as Current.
    if (all(sql.keepingTriggers(table.name)))
        return KeepingForm::Current;
    if (all(sql.olderKeepingTriggers(table.name)))
        return KeepingForm::Older;
    return KeepingForm::None;
}

}  // namespace

KeepingForm keepingForm(Engine& engine, const TableInfo& table)
{
    return formOf(*LedgerSql::of(engine), table, triggersOn(engine, table));
}

KeepingForm keepingForm(LedgerFile& ledger)
{
    return keepingForm(ledger.engine(), ledger.table());
}

bool keepsBalance(Engine& engine, const TableInfo& table)
{
    return keepingForm(engine, table) != KeepingForm::None;
}

// A ledger kept in the older form announces its changes when the version
// that kept it made the announcing trigger too.
ChangeNotice changeNotice(Engine& engine, const TableInfo& table)
{
    const auto sql = LedgerSql::of(engine);
    const QStringList triggers = triggersOn(engine, table);
    ChangeNotice notice;
    // In a kept ledger, a write to one entry also changes the balances that follow from it. The
    // channel stays unset unless the announcing trigger exists as well, as a listener would
    // otherwise wait for notices that never come.
    notice.writesReachFurther = formOf(*sql, table, triggers) != KeepingForm::None;
    const QString announcing = sql->announcingTrigger(table.name);
    if (notice.writesReachFurther && !announcing.isEmpty() && triggers.contains(announcing, Qt::CaseInsensitive))
        notice.channel = QLatin1String(LedgerSql::kChangeChannel);
    return notice;
}

bool keepsBalance(LedgerFile& ledger)
{
    return keepsBalance(ledger.engine(), ledger.table());
}

std::int64_t wrongBalanceCount(LedgerFile& ledger, EmptyBalance empty)
{
    std::int64_t wrong = 0;
    ledger.engine().query(
        SqlStatement{LedgerSql::of(ledger.engine())->wrongBalanceCount(LedgerNames::of(ledger), empty == EmptyBalance::Wrong), {}},
        [&](const RowReader& r) { wrong = r.integer(0); });
    return wrong;
}

void continueNumbering(LedgerFile& ledger)
{
    const std::optional<QString> numbering = LedgerSql::of(ledger.engine())->numbering(LedgerNames::of(ledger));
    // The ledger's own statement is used only with the current form; for an older or unkept
    // ledger, or where there is no such statement, the engine continues the numbering in its
    // general way.
    if (numbering && keepingForm(ledger) == KeepingForm::Current)
        ledger.engine().query(SqlStatement{*numbering, {}}, [](const RowReader&) {});
    else
        ledger.engine().continueNumbering(ledger.table());
}

void startKeeping(LedgerFile& ledger)
{
    const auto sql = LedgerSql::of(ledger.engine());
    const LedgerNames names = LedgerNames::of(ledger);
    // Checked before the script runs, so that a ledger refused here keeps the triggers it had.
    for (int f : {kIncome, kOutcome, kBalance}) {
        for (const ColumnInfo& c : ledger.table().columns) {
            if (c.name == names.columns[std::size_t(f)] && !sql->keepsExactBalanceIn(c))
                throw DataError(Text::tr("%1: the column \"%2\" is %3, not numeric: the ledger can keep its balance "
                                         "only in numeric columns.")
                                    .arg(names.table, c.name, c.declaredType));
        }
    }
    // The removal comes first in the same script, so that starting on a ledger already kept, in
    // either form, replaces its triggers.
    ledger.engine().runScript(sql->stopKeeping(names.table) + sql->keeping(names), Operation::Create);
}

void stopKeeping(LedgerFile& ledger)
{
    ledger.engine().runScript(LedgerSql::of(ledger.engine())->stopKeeping(ledger.table().name), Operation::Create);
}

namespace {

SqlParameter idParameter(std::int64_t id)
{
    return SqlParameter{ColumnSpec{{}, ValueType::Integer, 0}, Value::ofNumber(id)};
}

}  // namespace

// Acts only on a ledger in the older form for which there is a bulk append. Otherwise paused_
// stays empty, and finish does nothing.
KeptAppend::KeptAppend(LedgerFile& ledger) : ledger_(ledger)
{
    const auto append = LedgerSql::of(ledger_.engine())->olderBulkAppend(LedgerNames::of(ledger_));
    if (!append || keepingForm(ledger_) != KeepingForm::Older)
        return;
    ledger_.engine().runScript(append->pause, Operation::Create);
    paused_ = append;
}

void KeptAppend::finish(std::optional<std::int64_t> firstId)
{
    if (!paused_)
        return;
    // Without a first ID no balance is recomputed, and only the resume script runs.
    if (firstId) {
        const auto sql = LedgerSql::of(ledger_.engine());
        const LedgerNames names = LedgerNames::of(ledger_);
        // Asked before the update, so that a balance too large for an amount is refused with the
        // ledger's own message. The answer is read as text, t or 1 meaning true.
        bool tooLarge = false;
        ledger_.engine().query(SqlStatement{sql->tooLargeFrom(names), {idParameter(*firstId)}},
                               [&](const RowReader& r) { tooLarge = r.text(0) == "t" || r.text(0) == "1"; });
        if (tooLarge)
            throw DataError(Text::tr("The database refused the entries: %1.").arg(QLatin1String(LedgerSql::kTooLarge)));
        ledger_.engine().execute(SqlStatement{sql->balancesFrom(names), {idParameter(*firstId)}}, Operation::Update);
    }
    ledger_.engine().runScript(paused_->resume, Operation::Create);
    // Makes a second finish do nothing.
    paused_.reset();
}

KeepingPause::KeepingPause(LedgerFile& ledger, bool keepAfterwards, EmptyBalance empty)
    : ledger_(ledger), keep_(keepAfterwards), empty_(empty)
{
    // A ledger that was kept is kept again afterwards, even if the caller passed false. It comes
    // back in the current form, whichever it had, because resume calls startKeeping.
    if (keepsBalance(ledger_)) {
        keep_ = true;
        stopKeeping(ledger_);
    }
}

// Returns how many balances are wrong, 0 meaning that the keeping is on again or was not wanted.
// With any wrong, the triggers stay off and keeps_ is not set, so the caller must look at the
// result. Passing counted saves counting again.
std::int64_t KeepingPause::resume(std::optional<std::int64_t> counted)
{
    if (!keep_)
        return 0;
    const std::int64_t wrong = counted ? *counted : wrongBalanceCount(ledger_, empty_);
    if (wrong != 0) {
        // Counted among them: a running balance that would not fit an amount,
        // which no balance the entries bring could mend.
        const auto sql = LedgerSql::of(ledger_.engine());
        // The smallest 64-bit number as the first ID takes in every entry. tooLarge_ lets the
        // caller tell this cause from balances that are merely wrong.
        ledger_.engine().query(
            SqlStatement{sql->tooLargeFrom(LedgerNames::of(ledger_)), {idParameter(std::numeric_limits<std::int64_t>::min())}},
            [&](const RowReader& r) { tooLarge_ = r.text(0) == "t" || r.text(0) == "1"; });
        return wrong;
    }
    if (empty_ == EmptyBalance::Computed) {
        // Every balance brought follows the rule, and none would not fit:
        // the empty ones are the only ones the rule changes.
        computed_ = ledger_.engine().execute(SqlStatement{LedgerSql::of(ledger_.engine())->balancesFrom(LedgerNames::of(ledger_)),
                                                          {idParameter(std::numeric_limits<std::int64_t>::min())}},
                                             Operation::Update);
    }
    // Comes after the update, so that the new triggers do not fire for the rows it changes.
    startKeeping(ledger_);
    keeps_ = true;
    return 0;
}

}  // namespace ledger
