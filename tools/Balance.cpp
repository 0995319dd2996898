/*
 * Walks a ledger's entries in order, compares each stored balance with the one worked out so far,
 * and reports or corrects those that differ. runBalance drives it: every entry goes through
 * wrongBalance, which advances one BalanceWalk shared by the whole run, and a wrong one goes to
 * ReportLine and, when fixing, to a batch of corrections. A plain check only reads; the other
 * modes do their work in one transaction, with the report flushed before it ends. wrongBalances
 * makes the same walk over entries already in memory.
 */
#include "tools/Balance.h"

#include "ledger/BalanceKeeping.h"
#include "ledger/BalanceWalk.h"
#include "ledger/LedgerFields.h"
#include "ledger/LedgerHistory.h"
#include "platform/data/DataError.h"
#include "platform/data/Decimal.h"
#include "tools/Keeping.h"
#include "tools/Output.h"

#include <QCoreApplication>

#include <unistd.h>
#include <algorithm>
#include <charconv>

namespace {

// The context of this file's texts in the translations.
struct Text {
    Q_DECLARE_TR_FUNCTIONS(Balance)
};

}  // namespace

namespace tool {

namespace {

// How many corrections go to the database at once.
constexpr std::size_t kBatch = 10000;

std::int64_t cents(const Value& v)
{
    // An empty amount counts as 0 in the report's sum, so it prints as 0.00.
    return v.null ? 0 : v.number;
}

QString money(std::int64_t cents)
{
    return ledger::amountText(Value::ofNumber(cents));
}

void appendMoney(std::string& out, std::int64_t cents)
{
    char digits[32];
    out.append(digits, std::size_t(decimal::formatFixedTo(cents, ledger::kAmountScale, digits)));
}

// The entry's balance checked on the walk: nothing when it is right. Raises a
// DataError when it would not fit an amount.
std::optional<WrongBalance> wrongBalance(ledger::BalanceWalk& walk, std::int64_t id, const Value& income, const Value& outcome,
                                         const Value& balance)
{
    // The walk goes on from the balance an entry should have, and expected() and previous() are
    // read only after the step, so they belong to this entry. With 87.50 before it, an outcome of
    // 7.25 and a stored 80.00, the result holds 80.25 expected and 87.50 previous, and the next
    // entry starts from 80.25.
    switch (walk.step(income, outcome, balance)) {
        case ledger::BalanceWalk::Step::Right:
            return std::nullopt;
        case ledger::BalanceWalk::Step::Wrong:
            return WrongBalance{id, balance, walk.expected(), walk.previous()};
        case ledger::BalanceWalk::Step::TooLarge:
            break;
    }
    throw DataError(
        Text::tr("The balance after the entry with ID %1 would be %2, more than an amount can hold.").arg(id).arg(money(walk.expected())));
}

// "ID 3: Balance is 80.00, should be 80.25 (87.50 + 0.00 - 7.25)", in the
// user's language, and its own line for an empty balance: the translated
// lines are cut at their places once, so that each report is appended
// without building a QString.
class ReportLine {
public:
    ReportLine()
        : shown_(cut(Text::tr("ID %1: Balance is %2, should be %3 (%4 + %5 - %6)\n"))),
          empty_(cut(Text::tr("ID %1: Balance is empty, should be %3 (%4 + %5 - %6)\n")))
    {
    }

    void append(std::string& out, const WrongBalance& w, const Value& income, const Value& outcome) const
    {
        // The line for an empty balance has no %2 in its source text, so stored.number is not
        // needed when there is no value.
        const Line& line = w.stored.null ? empty_ : shown_;
        for (const Piece& piece : line.pieces) {
            out += piece.before;
            // The place's number, not its position in the line, picks the value, so a translation
            // may put the places in another order or use one twice.
            switch (piece.place) {
                case 1: {
                    char digits[24];
                    // to_chars writes no terminating null, so the length comes from the pointer it
                    // returns; an ID takes at most 20 characters, sign included, and fits the 24.
                    out.append(digits, std::size_t(std::to_chars(digits, digits + sizeof digits, w.id).ptr - digits));
                    break;
                }
                case 2:
                    appendMoney(out, w.stored.number);
                    break;
                case 3:
                    appendMoney(out, w.expected);
                    break;
                case 4:
                    appendMoney(out, w.previous);
                    break;
                case 5:
                    appendMoney(out, cents(income));
                    break;
                case 6:
                    appendMoney(out, cents(outcome));
                    break;
            }
        }
        out += line.tail;
    }

private:
    struct Piece {
        std::string before;
        int place;
    };
    struct Line {
        std::vector<Piece> pieces;
        std::string tail;
    };
    // Turns "ID %1: Balance is %2, ..." into the pieces {"ID ", 1}, {": Balance is ", 2} and so
    // on, with what follows the last place as the tail. A % without a digit from 1 to 6 after it
    // stays in the text as it is.
    static Line cut(const QString& text)
    {
        Line line;
        qsizetype at = 0;
        for (qsizetype i = 0; i + 1 < text.size(); ++i) {
            if (text[i] != u'%' || text[i + 1] < u'1' || text[i + 1] > u'6')
                continue;
            line.pieces.push_back({text.mid(at, i - at).toStdString(), text[i + 1].digitValue()});
            // Moves past both characters of the place, and the extra ++i keeps the digit from
            // being looked at again: with %1 at index 3, at becomes 5 and the loop goes on at 5.
            at = i + 2;
            ++i;
        }
        line.tail = text.mid(at).toStdString();
        return line;
    }
    Line shown_;
    Line empty_;
};

// A word of the command line as a shell takes it back: quoted when it must be.
QString shellWord(const QString& word)
{
    static const QString plain = QStringLiteral("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_./:=@%+,-");
    const bool quote =
        word.isEmpty() || word.startsWith(u'-') || std::any_of(word.begin(), word.end(), [&](QChar c) { return !plain.contains(c); });
    if (!quote)
        return word;
    QString quoted = word;
    // Nothing can be escaped inside single quotes, so each one closes the quotes, adds an escaped
    // quote and opens them again: it's.mdb becomes 'it'\''s.mdb'.
    quoted.replace(u'\'', QStringLiteral("'\\''"));
    return u'\'' + quoted + u'\'';
}

int runBalance(const Arguments& args)
{
    const bool keep = args.has("--keep"), stop = args.has("--stop-keeping");
    const bool fix = args.has("--fix") || keep;
    // The options themselves are counted, not fix, which --keep sets too; --keep alone would
    // otherwise count as two.
    if (int(args.has("--fix")) + int(keep) + int(stop) > 1)
        throw UsageError(Text::tr("give one of --fix, --keep and --stop-keeping"));
    ledger::LedgerFile file(ledgerOperand(args, 0));
    Output out(STDOUT_FILENO, Text::tr("the standard output"));
    const ReportLine report;
    ledger::BalanceWalk walk;
    std::int64_t entries = 0, wrong = 0;
    std::vector<RowChange> corrections;
    const std::vector<ColumnSpec> balance{file.column(ledger::kBalance)};
    // Runs only inside the transaction below, as corrections fills up only when fix is set.
    // Clearing the list afterwards keeps a change from being sent twice.
    auto correct = [&] {
        file.engine().updateRows(file.table(), balance, corrections);
        corrections.clear();
    };
    ledger::KeepingForm formBefore = ledger::KeepingForm::None;
    auto check = [&] {
        // Every entry is walked inside the database's loop over the table;
        // only the wrong ones come out of it, each right after its step.
        std::optional<WrongBalance> w;
        // The first function sees every entry and counts it; the second runs for those where the
        // first returned true, and takes the result from w, which the next entry overwrites.
        file.forEachEntrySifted(
            {ledger::kIncome, ledger::kOutcome, ledger::kBalance},
            [&](const ledger::EntryRow& row) {
                ++entries;
                w = wrongBalance(walk, row.id(), row.amount(ledger::kIncome), row.amount(ledger::kOutcome), row.amount(ledger::kBalance));
                return w.has_value();
            },
            [&](const ledger::EntryRow& row) {
                ++wrong;
                report.append(out.buffer(), *w, row.amount(ledger::kIncome), row.amount(ledger::kOutcome));
                out.written();
                if (!fix)
                    return;
                corrections.push_back(RowChange{w->id, {w->stored}, {Value::ofNumber(w->expected)}});
                // Full batches go out during the walk, so the list stays short: 25,000 wrong
                // balances make two batches of 10,000 here and one of 5,000 after the loop.
                if (corrections.size() >= kBatch)
                    correct();
            });
        if (!corrections.empty())
            correct();
        // Inside the transaction: a report that cannot be written changes nothing.
        out.flush();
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
            // Read under the lock and before keeping is stopped or started, since the closing
            // message tells what changed by comparing with it.
            formBefore = ledger::keepingForm(file);
            if (stop)
                ledger::stopKeeping(file);
            check();
            // Keeping starts after the corrections are written, so the ledger takes over from
            // balances that are right.
            if (keep)
                ledger::startKeeping(file);
        });
        // Reached only when the transaction has gone through; an exception in it skips this and
        // the messages below.
        changeMade();
    }
    int status = kOk;
    if (wrong == 0) {
        say(Text::tr("All %1 balances of %2 are right\n").arg(QString::number(entries), file.name()));
    } else if (fix) {
        say(Text::tr("Changed the balance of %1 of %2 entries in %3\n").arg(QString::number(wrong), QString::number(entries), file.name()));
    } else {
        // The command that fixes them, for the ledger given.
        QString command = QStringLiteral("ledgerdb balance");
        // The operand is repeated as typed and quoted for a shell; without one the suggested
        // command names no ledger either and finds the default again.
        if (!args.operands.isEmpty())
            command += u' ' + shellWord(args.operand(0));
        // All places are filled in one arg call, so a "%1" in the ledger's name or in the command
        // is not taken for a place.
        say(Text::tr("%1 of %2 balances of %3 are wrong; \"%4 --fix\" corrects them\n")
                .arg(QString::number(wrong), QString::number(entries), file.name(), command));
        // This is also the status after --stop-keeping: the keeping has stopped, but the wrong
        // balances are left as they were.
        status = kFailure;
    }
    const QString history = ledger::historyTable(file.table().name);
    const bool keptBefore = formBefore != ledger::KeepingForm::None;
    if (keep && formBefore == ledger::KeepingForm::Older) {
        say(Text::tr("The ledger keeps its balance itself in today's form from now on, and goes on recording every "
                     "change of an entry in the table \"%1\" (%2 so far).\n")
                .arg(history, counted(ledger::History(file).count(), Noun::Change)));
    } else if (keep && !keptBefore) {
        say(Text::tr("The ledger keeps its balance itself from now on, and records every change of an entry in the "
                     "table \"%1\".\n")
                .arg(history));
    } else if (stop && keptBefore) {
        say(Text::tr("The ledger no longer keeps its balance itself nor records changes; what it recorded (%1) stays in "
                     "the table \"%2\".\n")
                .arg(counted(ledger::History(file).count(), Noun::Change), history));
    } else {
        // Left for a plain check, for --fix, for --keep on a ledger that kept its balance in a
        // form other than the older one, and for --stop-keeping on one that did not keep it.
        say(keepingKind(file));
    }
    return status;
}

}  // namespace

std::vector<WrongBalance> wrongBalances(const std::vector<ledger::EntryValues>& entries)
{
    ledger::BalanceWalk walk;
    std::vector<WrongBalance> wrong;
    for (const ledger::EntryValues& e : entries) {
        // The same step as the command's, so both judge an entry alike. Each balance builds on the
        // entries before it, so their order decides the result; an empty list gives an empty one.
        if (auto w = wrongBalance(walk, e[ledger::kId].number, e[ledger::kIncome], e[ledger::kOutcome], e[ledger::kBalance]))
            wrong.push_back(*w);
    }
    return wrong;
}

const Command kBalanceCommand{
    "balance",
    "balance [LEDGER] [--fix | --keep | --stop-keeping]",
    QT_TRANSLATE_NOOP("Command", "check the running balance, correct it, and keep it right"),
    QT_TRANSLATE_NOOP("Command",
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
                      "table of its own (\"ledgerdb history\" lists them). What would get past\n"
                      "them is refused: replacing an entry by REPLACE, changing its ID (rowid), an\n"
                      "amount that is not one, TRUNCATE. Ledgers that ledgerdb makes keep their\n"
                      "balance; one made elsewhere only after --keep. One an earlier ledgerdb\n"
                      "made keeps it in an older form, as the last line says; --keep brings it up\n"
                      "to date, keeping what it recorded.\n"
                      "\n"
                      "A large change by another program: a server does the balance work once\n"
                      "for each statement, but in a file every entry a statement changes or\n"
                      "deletes moves every later balance (deleting the first 100 of 1,000,000\n"
                      "entries takes about a minute, deleting them all hours). For such a change\n"
                      "to a file run \"ledgerdb balance --stop-keeping\", then the change, then\n"
                      "\"ledgerdb balance --keep\": seconds, but the change is not recorded.\n"
                      "\n"
                      "Options:\n"
                      "  --fix           rewrite the wrong balances, all in one transaction, and\n"
                      "                  report what changed. When another program holds the\n"
                      "                  ledger's write lock this fails at once (after a second)\n"
                      "                  and changes nothing; so does a balance --fix that is\n"
                      "                  stopped, or whose report cannot be written.\n"
                      "  --keep          what --fix does, and the ledger keeps its balance itself\n"
                      "                  from then on and records every change, in the same\n"
                      "                  transaction\n"
                      "  --stop-keeping  the ledger no longer keeps its balance nor records\n"
                      "                  changes; what it recorded stays\n"
                      "  -h, --help      show this help and exit\n"
                      "\n"
                      "Exit status: 0 when every balance is right or was fixed, 1 when some are\n"
                      "wrong (without --fix or --keep) or the command failed, 2 for wrong usage,\n"
                      "3 when done but its report could not be written (see \"ledgerdb --help\").\n"),
    {{"--fix", false}, {"--keep", false}, {"--stop-keeping", false}},
    0,
    1,
    runBalance,
};

}  // namespace tool
