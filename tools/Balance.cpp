#include "tools/Balance.h"

#include "ledger/LedgerFields.h"
#include "platform/data/DataError.h"
#include "platform/data/Decimal.h"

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
    const bool fix = args.has("--fix");
    ledger::LedgerFile file(ledgerOperand(args, 0));
    std::vector<ledger::EntryValues> entries;
    std::vector<WrongBalance> wrong;
    auto check = [&] {
        entries = file.read();
        wrong = wrongBalances(entries);
    };
    if (!fix) {
        check();
    } else {
        // Read and rewrite in one transaction, the table locked, so that no
        // other program's change comes in between; a program holding the
        // write lock makes this fail after kToolBusyTimeout rather than wait
        // for it.
        file.engine().inTransaction([&] {
            file.engine().lockTable(file.table());
            check();
            for (const WrongBalance& w : wrong)
                file.updateBalance(w.id, w.stored, Value::ofNumber(w.expected));
        });
    }
    std::size_t next = 0;
    for (const WrongBalance& w : wrong) {
        while (entries[next][ledger::kId].number != w.id)
            ++next;
        say(describe(w, entries[next]) + u'\n');
    }
    if (wrong.empty()) {
        say(QStringLiteral("All %1 balances of %2 are right\n").arg(entries.size()).arg(file.name()));
        return kOk;
    }
    if (fix) {
        say(QStringLiteral("Changed the balance of %1 of %2 entries in %3\n").arg(wrong.size()).arg(entries.size()).arg(file.name()));
        return kOk;
    }
    say(QStringLiteral("%1 of %2 balances of %3 are wrong; \"ledgerdb balance --fix\" corrects them\n")
            .arg(wrong.size())
            .arg(entries.size())
            .arg(file.name()));
    return kFailure;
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
    "balance [LEDGER] [--fix]",
    "check the running balance, and correct it",
    "Walks the entries of LEDGER (default: LEDGERDB.MDB in the working directory)\n"
    "in ID order and reports each entry whose Balance is not the balance before it\n"
    "plus its Income minus its Outcome. Amounts are added exactly; an empty amount\n"
    "counts as 0, and the first entry starts from 0. The balance before an entry\n"
    "is the one the previous entry should have, so a wrong balance is reported\n"
    "once and the report lists exactly what --fix changes.\n"
    "\n"
    "Options:\n"
    "  --fix           rewrite the wrong balances, all in one transaction, and\n"
    "                  report what changed. When another program holds the\n"
    "                  ledger's write lock this fails at once (after a second)\n"
    "                  and changes nothing.\n"
    "  -h, --help      show this help and exit\n"
    "\n"
    "Exit status: 0 when every balance is right or was fixed, 1 when some are\n"
    "wrong (without --fix) or the command failed, 2 for wrong usage.\n",
    {{"--fix", false}},
    0,
    1,
    runBalance,
};

}  // namespace tool
