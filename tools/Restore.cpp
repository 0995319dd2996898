/*
 * Undoes recorded changes by their numbers and reports each one. runRestore() splits the operands
 * into a ledger and change numbers, passes all the numbers to ledger::restore() in one call, and
 * words its report from the changes that come back. undone() supplies the part of each line that
 * tells what became of the entry.
 */
#include "tools/Restore.h"

#include "ledger/LedgerFile.h"
#include "ledger/LedgerHistory.h"
#include "tools/ChangeText.h"

#include <QCoreApplication>
#include <QStringList>
#include <climits>

namespace {

// The context of this file's texts in the translations.
struct Text {
    Q_DECLARE_TR_FUNCTIONS(Restore)
};

}  // namespace

namespace tool {

namespace {

// What undoing the change did to its entry.
QString undone(const ledger::Change& c)
{
    // The kind is that of the original change, so the wording is its reverse: an undone Insert is
    // a deletion. An Update goes on to the comparison below.
    switch (c.kind) {
        case ledger::Change::Kind::Insert:
            return Text::tr("the entry with ID %1, which it added, is deleted again").arg(c.id);
        case ledger::Change::Kind::Delete:
            return Text::tr("the entry with ID %1 is back").arg(c.id);
        case ledger::Change::Kind::Update:
            break;
    }
    QStringList parts;
    // Only fields the change altered are named, with the value from before, which the entry holds
    // again. If Income alone changed, Income alone is listed. The balance is not compared.
    for (int f : {ledger::kTypeName, ledger::kIncome, ledger::kOutcome, ledger::kActName}) {
        if (c.before[std::size_t(f)] != c.after[std::size_t(f)])
            parts << ledger::fieldName(f) + u' ' + fieldText(f, c.before[std::size_t(f)]);
    }
    // Both values go into one arg() call, so a "%1" within an entry's own text is not taken for a
    // place to fill.
    return Text::tr("the entry with ID %1 holds %2 again").arg(QString::number(c.id), parts.join(QStringLiteral(", ")));
}

int runRestore(const Arguments& args)
{
    // The ledger comes first when it is not a number: a file named "12" is ./12.
    QStringList operands = args.operands;
    ledger::Location where = ledger::parseLocation(ledger::kFileName);
    bool isNumber = false;
    // first() needs a list that is not empty, so at least one operand must have been made sure of
    // before. "4 7" means changes 4 and 7 of the default ledger; "old.mdb 4" means change 4 of
    // old.mdb.
    operands.first().toLongLong(&isNumber);
    if (!isNumber)
        where = ledger::parseLocation(operands.takeFirst());
    if (operands.isEmpty())
        throw UsageError(Text::tr("name the changes to restore by their numbers (\"ledgerdb history\" lists them)"));
    // All numbers are checked before the ledger is opened, so a bad last operand ends the run as
    // wrong usage with nothing touched.
    std::vector<std::int64_t> numbers;
    for (const QString& operand : operands) {
        bool ok = false;
        const qlonglong n = operand.toLongLong(&ok);
        if (!ok || n <= 0)
            throw UsageError(Text::tr("\"%1\" is not the number of a change").arg(operand));
        numbers.push_back(n);
    }
    ledger::LedgerFile file(where);
    const std::vector<ledger::Change> changes = ledger::restore(file, numbers);
    // Must stand between the restore and the first say(). Called later, a report that cannot be
    // written would end as a plain failure although the changes are already undone; if restore()
    // throws, it is rightly not reached.
    changeMade();
    for (const ledger::Change& c : changes)
        say(Text::tr("Undid change %1 (%2): %3\n").arg(QString::number(c.number), describeChange(c), undone(c)));
    say(Text::tr("Restored %1 in %2, recorded as changes of their own; the balances follow by themselves\n")
            .arg(counted(qint64(changes.size()), Noun::Change), file.name()));
    return kOk;
}

}  // namespace

// QT_TRANSLATE_NOOP only marks the texts for translation; they are looked up when shown, as this
// constant exists before main() installs the translations.
const Command kRestoreCommand{
    "restore",
    "restore [LEDGER] CHANGE...",
    QT_TRANSLATE_NOOP("Command", "undo recorded changes of entries"),
    QT_TRANSLATE_NOOP("Command",
                      "Undoes the changes CHANGE... (their numbers, as \"ledgerdb history\" lists\n"
                      "them) of LEDGER (default: LEDGERDB.MDB in the working directory), newest\n"
                      "first, all in one transaction: an entry a change added is deleted again, an\n"
                      "entry it changed gets back what it held before, and an entry it deleted\n"
                      "comes back with its own ID. The balances follow by themselves, and the\n"
                      "ledger records the restore as it records any change.\n"
                      "\n"
                      "Nothing is restored when a change is not in the history, when its entry\n"
                      "was changed again since by a change not named with it, or when the entry\n"
                      "no longer holds what the change left in it (or, for a deleted entry, when\n"
                      "an entry with its ID is there again). A LEDGER that is a number must be\n"
                      "written as a path (./12).\n"
                      "\n"
                      "Options:\n"
                      "  -h, --help      show this help and exit\n"),
    {},
    1,
    INT_MAX,
    runRestore,
};

}  // namespace tool
