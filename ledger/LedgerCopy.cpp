#include "ledger/LedgerCopy.h"

#include "ledger/BalanceWalk.h"
#include "ledger/LedgerFile.h"
#include "ledger/NewLedger.h"
#include "platform/data/DataError.h"
#include "platform/data/Utf8.h"

#include <QCoreApplication>

namespace {

// The context of this file's texts in the translations.
struct Text {
    Q_DECLARE_TR_FUNCTIONS(LedgerCopy)
};

}  // namespace

namespace ledger {

Copied copy(const Location& from, const Location& to, const CopyOptions& options)
{
    if (from == to)
        throw DataError(Text::tr("A ledger cannot be copied onto itself."));
    LedgerFile source(from);
    return copy(source, to, options);
}

Copied copy(LedgerFile& source, const Location& to, const CopyOptions& options)
{
    NewLedger target(to);
    LedgerFile& out = target.file();
    const std::int64_t largestId = out.largestId();
    Copied copied{0, source.name(), target.name(), target.removedStaleWork()};
    EntryValues values;
    std::int64_t stored = 0;
    const std::vector<int> all{kId, kTypeName, kIncome, kOutcome, kBalance, kActName};
    try {
        // File to file, SQLite copies the rows itself, every value as it is
        // stored, and hands each row to the check, as the copy holds it (on
        // its way in, or read back once all are in): the check of those
        // copied one by one, in one pass. A copy that fails a check is never
        // published. The balances are counted against the rule on the way
        // too, so that publishing needs no pass of its own.
        if (!options.replaceBrokenText) {
            EntryDecoder decoder(out, all);
            BalanceWalk balances;
            const auto taken = out.engine().copyRows(source.engine(), source.table(), source.columns(), out.table(), out.columns(),
                                                     [&](const RowReader& r) {
                                                         const EntryRow& row = decoder.decode(r);
                                                         for (const int f : {kTypeName, kActName}) {
                                                             if (const auto text = row.text(f); text && !utf8::isValid(*text))
                                                                 throw StoredValueError::notUtf8(row.id(), f, *text);
                                                         }
                                                         balances.step(row.amount(kIncome), row.amount(kOutcome), row.amount(kBalance));
                                                         ++copied.entries;
                                                     });
            if (taken) {
                if (copied.entries != *taken)
                    throw DataError(Text::tr("%1 holds %2 of the %3 entries; nothing was copied.")
                                        .arg(target.name(), QString::number(copied.entries), QString::number(*taken)));
                target.publish(balances.wrong());
                copied.keepsBalance = target.keepsBalance();
                copied.wrongBalances = target.wrongBalances();
                return copied;
            }
        }
        const auto appender = out.appendEntries(/*keepIds=*/true);
        source.forEachEntry(all, [&](const EntryRow& row) {
            if (row.id() > largestId)
                throw DataError(Text::tr("The entry with ID %1 cannot be copied: %2 numbers its entries up to %3; "
                                         "nothing was copied.")
                                    .arg(QString::number(row.id()), target.name(), QString::number(largestId)));
            values[kId] = Value::ofNumber(row.id());
            for (const int f : {kIncome, kOutcome, kBalance})
                values[std::size_t(f)] = row.amount(f);
            for (const int f : {kTypeName, kActName}) {
                const std::optional<QString> text = row.decodedText(f, options.replaceBrokenText);
                values[std::size_t(f)] = text ? Value::ofText(*text) : Value();
            }
            appender->add(values);
            ++copied.entries;
        });
        stored = appender->finish();
    } catch (const StoredValueError& e) {
        if (!e.isAmount())
            throw DataError(Text::tr("%1 Nothing was copied.").arg(e.message()));
        throw DataError(Text::tr("The entry with ID %1 holds %2 as its \"%3\", which is not an amount that fits; "
                                 "nothing was copied.")
                            .arg(QString::number(e.id()), quotedValue(e.stored()), source.column(e.field()).name));
    }
    if (stored != copied.entries)
        throw DataError(Text::tr("%1 took %2 of the %3 entries; nothing was copied.")
                            .arg(target.name(), QString::number(stored), QString::number(copied.entries)));
    target.publish();
    copied.keepsBalance = target.keepsBalance();
    copied.wrongBalances = target.wrongBalances();
    return copied;
}

}  // namespace ledger
