#include "tools/Balance.h"

#include "ledger/BalanceKeeping.h"
#include "ledger/LedgerFields.h"
#include "ledger/LedgerHistory.h"
#include "platform/data/DataError.h"
#include "platform/data/Decimal.h"
#include "tools/Keeping.h"

namespace tool {

namespace {

std::int64_t cents(const Value& v)
{
    return v.null ? 0 : v.number;
}

QString money(std::int64_t cents)
{
    return ledger::amountText(Value::ofNumber(cents));
}

QString describe(const WrongBalance& w, const ledger::EntryValues& e)
{
    return QStringLiteral("ID %1: Balance is %2, should be %3 (%4 + %5 - %6)")
        .arg(w.id)
        .arg(w.stored.null ? QStringLiteral("empty") : money(w.stored.number), money(w.expected), money(w.previous),
             money(cents(e[ledger::kIncome])), money(cents(e[ledger::kOutcome])));
}

int runBalance(const Arguments& args)
{
    const bool keep = args.has("--keep"), stop = args.has("--stop-keeping");
    const bool fix = args.has("--fix") || keep;
    if (int(args.has("--fix")) + int(keep) + int(stop) > 1)
        throw UsageError(QStringLiteral("give one of --fix, --keep and --stop-keeping"));
    ledger::LedgerFile file(ledgerOperand(args, 0));
    std::vector<ledger::EntryValues> entries;
    std::vector<WrongBalance> wrong;
    bool keptBefore = false;
    auto check = [&] {
        entries = file.read();
        wrong = wrongBalances(entries);
    };
    if (!fix && !stop) {
        check();
    } else {
        // Read and rewrite in one transaction, the table locked, so that no
        // other program's change comes in between; a program holding the
        // write lock makes this fail after kToolBusyTimeout rather than wait
        // for it. Keeping starts or stops in the same transaction.
        file.engine().inTransaction([&] {
            file.engine().lockTable(file.table());
            keptBefore = ledger::keepsBalance(file);
            if (stop)
                ledger::stopKeeping(file);
            check();
            if (fix) {
                for (const WrongBalance& w : wrong)
                    file.updateBalance(w.id, w.stored, Value::ofNumber(w.expected));
            }
            if (keep)
                ledger::startKeeping(file);
        });
    }
    std::size_t next = 0;
    for (const WrongBalance& w : wrong) {
        while (entries[next][ledger::kId].number != w.id)
            ++next;
        say(describe(w, entries[next]) + u'\n');
    }
    int status = kOk;
    if (wrong.empty()) {
        say(QStringLiteral("All %1 balances of %2 are right\n").arg(entries.size()).arg(file.name()));
    } else if (fix) {
        say(QStringLiteral("Changed the balance of %1 of %2 entries in %3\n").arg(wrong.size()).arg(entries.size()).arg(file.name()));
    } else {
        say(QStringLiteral("%1 of %2 balances of %3 are wrong; \"ledgerdb balance --fix\" corrects them\n")
                .arg(wrong.size())
                .arg(entries.size())
                .arg(file.name()));
        status = kFailure;
    }
    const QString history = ledger::historyTable(file.table().name);
    if (keep && !keptBefore) {
        say(QStringLiteral("The ledger keeps its balance itself from now on, and records every change of an entry in the "
                           "table \"%1\".\n")
                .arg(history));
    } else if (stop && keptBefore) {
        say(QStringLiteral("The ledger no longer keeps its balance itself nor records changes; what it recorded (%1) stays in "
                           "the table \"%2\".\n")
                .arg(counted(ledger::History(file).count(), "change", "changes"), history));
    } else {
        say(keepingKind(file));
    }
    return status;
}

}  // namespace

std::vector<WrongBalance> wrongBalances(const std::vector<ledger::EntryValues>& entries)
{
    const std::int64_t limit = decimal::maxScaled(ledger::kAmountPrecision);
    std::vector<WrongBalance> wrong;
    std::int64_t balance = 0;
    for (const ledger::EntryValues& e : entries) {
        const std::int64_t previous = balance;
        // Each amount is within +-10^10, so the sum can't overflow before the check.
        balance = previous + cents(e[ledger::kIncome]) - cents(e[ledger::kOutcome]);
        if (balance > limit || balance < -limit)
            throw DataError(QStringLiteral("The balance after the entry with ID %1 would be %2, more than an amount can hold.")
                                .arg(e[ledger::kId].number)
                                .arg(money(balance)));
        const Value& stored = e[ledger::kBalance];
        if (stored.null || stored.number != balance)
            wrong.push_back(WrongBalance{e[ledger::kId].number, stored, balance, previous});
    }
    return wrong;
}

const Command kBalanceCommand{
    "balance",
    "balance [LEDGER] [--fix | --keep | --stop-keeping]",
    "check the running balance, correct it, and keep it right",
    "Walks the entries of LEDGER (default: LEDGERDB.MDB in the working directory)\n"
    "in ID order and reports each entry whose Balance is not the balance before it\n"
    "plus its Income minus its Outcome. Amounts are added exactly; an empty amount\n"
    "counts as 0, and the first entry starts from 0. The balance before an entry\n"
    "is the one the previous entry should have, so a wrong balance is reported\n"
    "once and the report lists exactly what --fix changes. The last line says\n"
    "whether the ledger keeps its balance itself.\n"
    "\n"
    "A ledger that keeps its balance has triggers (in a file) or trigger\n"
    "functions (on a server) that set every balance whenever any program adds,\n"
    "changes or deletes an entry, and it records every change of an entry in a\n"
    "table of its own (\"ledgerdb history\" lists them). Ledgers that ledgerdb\n"
    "makes keep their balance; one made elsewhere only after --keep.\n"
    "\n"
    "Options:\n"
    "  --fix           rewrite the wrong balances, all in one transaction, and\n"
    "                  report what changed. When another program holds the\n"
    "                  ledger's write lock this fails at once (after a second)\n"
    "                  and changes nothing.\n"
    "  --keep          what --fix does, and the ledger keeps its balance itself\n"
    "                  from then on and records every change, in the same\n"
    "                  transaction\n"
    "  --stop-keeping  the ledger no longer keeps its balance nor records\n"
    "                  changes; what it recorded stays\n"
    "  -h, --help      show this help and exit\n"
    "\n"
    "Exit status: 0 when every balance is right or was fixed, 1 when some are\n"
    "wrong (without --fix or --keep) or the command failed, 2 for wrong usage.\n",
    {{"--fix", false}, {"--keep", false}, {"--stop-keeping", false}},
    0,
    1,
    runBalance,
};

}  // namespace tool
