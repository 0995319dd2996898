#include "import/EntryImport.h"

#include "import/ContentError.h"
#include "import/CsvEntryReader.h"
#include "ledger/BalanceKeeping.h"
#include "ledger/BalanceWalk.h"
#include "ledger/LedgerFile.h"
#include "platform/data/DataError.h"

#include <QCoreApplication>

#include <limits>

namespace {

// The context of this file's texts in the translations.
struct Text {
    Q_DECLARE_TR_FUNCTIONS(EntryImport)
};

}  // namespace

namespace imports {

void EntrySource::refuse(const DataError& refusal) const
{
    throw csv::LineError(line(), refusal);
}

bool CsvEntries::next(ledger::EntryValues& entry)
{
    return reader_.next(entry);
}

std::int64_t CsvEntries::line() const
{
    return reader_.line();
}

Imported addEntries(EntrySource& entries, ledger::LedgerFile& file, bool keepIds, csv::KnownEntries* known, const Duplicates& duplicates)
{
    const std::int64_t largestId = file.largestId();
    // New IDs come past the highest, also where another program stored one
    // above the server's counter.
    if (!keepIds)
        ledger::continueNumbering(file);
    const std::optional<std::int64_t> before = file.highestId();
    Imported imported;
    imported.keptIds = keepIds;
    std::optional<ledger::KeptAppend> kept;
    if (!keepIds)
        kept.emplace(file);
    const auto appender = file.appendEntries(keepIds);
    ledger::IncomingBalances balances;
    ledger::EntryValues entry;
    while (entries.next(entry)) {
        if (known && !duplicates.keepAll && known->take(entry) && !(duplicates.keepLine && duplicates.keepLine(entries.line()))) {
            imported.duplicates.push_back(entries.line());
            continue;
        }
        const Value& id = entry[ledger::kId];
        if (keepIds && !id.null && id.number > largestId)
            entries.refuse(
                FieldError(ledger::fieldName(ledger::kId), Text::tr("%1 is too large for this ledger, which numbers its entries up to %2.")
                                                               .arg(QString::number(id.number), QString::number(largestId))));
        try {
            appender->add(entry);
        } catch (const DataError& e) {
            entries.refuse(e);
        }
        if (keepIds)
            balances.add(entry);
        ++imported.entries;
    }
    const std::int64_t stored = appender->finish();
    if (stored != imported.entries)
        throw DataError(Text::tr("the ledger took %1 of the %2 entries").arg(QString::number(stored), QString::number(imported.entries)));
    if (keepIds) {
        file.engine().continueNumbering(file.table());
        imported.wrongBalances = balances.wrong(/*emptyIsWrong=*/false);
    } else {
        imported.ids = file.engine().keysAbove(file.table(), before.value_or(std::numeric_limits<std::int64_t>::min()));
    }
    // With no entry added (all in the ledger already), no balance to give.
    if (kept)
        kept->finish(imported.ids ? std::optional(imported.ids->first) : std::nullopt);
    return imported;
}

Imported addToLedger(EntrySource& entries, ledger::LedgerFile& file, const Duplicates& duplicates)
{
    Imported imported;
    file.engine().inTransaction([&] {
        file.engine().lockTable(file.table());
        const bool keepIds = !file.highestId();
        // The entries the ledger holds already, read once.
        std::optional<csv::KnownEntries> known;
        if (!keepIds && !duplicates.keepAll)
            known = csv::KnownEntries::of(file);
        // Into an empty ledger the entries come with their balances, as
        // into a new one; a ledger with entries that keeps its balance
        // gives the new ones theirs.
        std::optional<ledger::KeepingPause> keeping;
        if (keepIds)
            keeping.emplace(file, false, ledger::EmptyBalance::Computed);
        imported = addEntries(entries, file, keepIds, known ? &*known : nullptr, duplicates);
        if (keeping) {
            imported.wrongBalances = keeping->resume(imported.wrongBalances);
            imported.computedBalances = keeping->computed();
            imported.balanceTooLarge = keeping->tooLarge();
        }
    });
    return imported;
}

}  // namespace imports
