#include "tools/History.h"

#include "ledger/BalanceKeeping.h"
#include "ledger/LedgerFile.h"
#include "ledger/LedgerHistory.h"
#include "platform/data/DataError.h"
#include "tools/ChangeText.h"

#include <QCoreApplication>
#include <QDateTime>

namespace {

// The context of this file's texts in the translations.
struct Text {
    Q_DECLARE_TR_FUNCTIONS(History)
};

}  // namespace

namespace tool {

namespace {

// BEFORE as the user writes it, in local time: a day ("2024-05-01", from its
// start) or a day and a time ("2024-05-01 14:30", seconds optional).
QDateTime parseMoment(const QString& text)
{
    const QString t = text.trimmed();
    for (const char* format : {"yyyy-MM-dd", "yyyy-MM-dd HH:mm", "yyyy-MM-dd HH:mm:ss", "yyyy-MM-ddTHH:mm", "yyyy-MM-ddTHH:mm:ss"}) {
        const QDateTime moment = QDateTime::fromString(t, QLatin1String(format));
        if (moment.isValid())
            return moment;
    }
    throw UsageError(Text::tr("--prune: \"%1\" is not a day (2024-05-01) or a day and a time (2024-05-01 14:30)").arg(text));
}

std::int64_t parseId(const QString& text)
{
    bool ok = false;
    const qlonglong id = text.toLongLong(&ok);
    if (!ok)
        throw UsageError(Text::tr("--id: \"%1\" is not an entry's ID").arg(text));
    return id;
}

int runHistory(const Arguments& args)
{
    const std::optional<QString> prune = args.value("--prune");
    const std::optional<QString> id = args.value("--id");
    if (prune && id)
        throw UsageError(Text::tr("give --id or --prune, not both"));
    const std::optional<QDateTime> before = prune ? std::optional(parseMoment(*prune)) : std::nullopt;
    const std::optional<std::int64_t> entry = id ? std::optional(parseId(*id)) : std::nullopt;

    ledger::LedgerFile file(ledgerOperand(args, 0));
    ledger::History history(file);
    if (!history.exists()) {
        say(Text::tr("%1 records no changes: it does not keep its balance itself; \"ledgerdb balance --keep\" makes it "
                     "do both.\n")
                .arg(file.name()));
        return kOk;
    }
    if (before) {
        const std::int64_t forgotten = history.prune(*before);
        changeMade();
        say(Text::tr("Forgot %1 made before %2; %3 of %4 remain\n")
                .arg(counted(forgotten, Noun::Change), before->toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")),
                     counted(history.count(), Noun::Change), file.name()));
        return kOk;
    }
    const std::vector<ledger::Change> changes = history.changes(entry);
    for (const ledger::Change& c : changes)
        say(Text::tr("Change %1, %2: %3\n").arg(QString::number(c.number), changeTime(c), describeChange(c)));
    const QString which = entry ? Text::tr(" of the entry with ID %1").arg(*entry) : QString();
    if (changes.empty())
        say(Text::tr("No changes%1 recorded in %2\n").arg(which, file.name()));
    else
        say(Text::tr("%1%2 recorded in %3; \"ledgerdb restore CHANGE\" undoes one\n")
                .arg(counted(qint64(changes.size()), Noun::Change), which, file.name()));
    if (!ledger::keepsBalance(file))
        say(Text::tr("The ledger no longer records changes; \"ledgerdb balance --keep\" makes it do so again.\n"));
    return kOk;
}

}  // namespace

const Command kHistoryCommand{
    "history",
    "history [LEDGER] [--id ID | --prune BEFORE]",
    QT_TRANSLATE_NOOP("Command", "list the changes a ledger recorded, or forget old ones"),
    QT_TRANSLATE_NOOP("Command",
                      "Lists the changes of entries that LEDGER (default: LEDGERDB.MDB in the\n"
                      "working directory) recorded while it kept its balance, newest first: each\n"
                      "with its number, its time (local time), the entry's ID, and what the entry\n"
                      "held before and after. \"ledgerdb restore\" undoes a change by its number.\n"
                      "\n"
                      "Each change takes about 100 bytes of the ledger, whichever program made it.\n"
                      "\n"
                      "Options:\n"
                      "  --id ID         list only the changes of the entry with the ID ID\n"
                      "  --prune BEFORE  forget the changes made before BEFORE, a day (2024-05-01)\n"
                      "                  or a day and a time (\"2024-05-01 14:30\"), in local time;\n"
                      "                  they can no longer be restored then\n"
                      "  -h, --help      show this help and exit\n"),
    {{"--id", true}, {"--prune", true}},
    0,
    1,
    runHistory,
};

}  // namespace tool
