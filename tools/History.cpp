#include "tools/History.h"

#include "ledger/BalanceKeeping.h"
#include "ledger/LedgerFile.h"
#include "ledger/LedgerHistory.h"
#include "platform/data/DataError.h"
#include "tools/ChangeText.h"
#include "tools/Output.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QTimeZone>

#include <unistd.h>

namespace {

// The context of this file's texts in the translations.
struct Text {
    Q_DECLARE_TR_FUNCTIONS(History)
};

}  // namespace

namespace tool {

namespace {

// BEFORE: the moment, and whether the local clock skipped the reading given.
struct Moment {
    QDateTime at;
    // A reading the clock skipped, as it was put forward: the moment of the
    // jump is taken, as the changes made before that reading are those made
    // before the jump. The clock read `from` at the jump, and then `to`
    // (readings, as the clock shows them, held as UTC).
    struct Skipped {
        QDateTime from, to;
    };
    std::optional<Skipped> skipped;
};

// The jump of the local clock over `reading` (the clock's date and time,
// held as UTC), if it made one.
std::optional<Moment> jumpOver(const QDateTime& reading)
{
    const QTimeZone zone = QTimeZone::systemTimeZone();
    if (!zone.hasTransitions())
        return std::nullopt;
    // A clock is at most 14 hours off UTC: the jump comes after this.
    QDateTime from = reading.addSecs(qint64{-15} * 3600);
    for (int i = 0; i < 8; ++i) {
        const QTimeZone::OffsetData jump = zone.nextTransition(from);
        if (!jump.atUtc.isValid() || jump.atUtc > reading.addSecs(qint64{15} * 3600))
            break;
        const QDateTime before = jump.atUtc.addSecs(zone.offsetFromUtc(jump.atUtc.addMSecs(-1)));
        const QDateTime after = jump.atUtc.addSecs(jump.offsetFromUtc);
        if (before <= reading && reading < after)
            return Moment{jump.atUtc.toLocalTime(), Moment::Skipped{before, after}};
        from = jump.atUtc;
    }
    return std::nullopt;
}

Moment parseMoment(const QString& text)
{
    const QString t = text.trimmed();
    const QString day = t.left(10);
    const QString time = t.mid(11);
    std::optional<QDateTime> reading;
    const QDate date = QDate::fromString(day, QStringLiteral("yyyy-MM-dd"));
    if (date.isValid() && t.size() == 10) {
        reading = QDateTime(date, QTime(0, 0), Qt::UTC);
    } else if (date.isValid() && t.size() > 11 && (t[10] == u' ' || t[10] == u'T')) {
        for (const char* format : {"HH:mm", "HH:mm:ss"}) {
            const QTime clock = QTime::fromString(time, QLatin1String(format));
            if (clock.isValid())
                reading = QDateTime(date, clock, Qt::UTC);
        }
    }
    if (!reading)
        throw UsageError(Text::tr("--prune: \"%1\" is not a day (2024-05-01) or a day and a time (2024-05-01 14:30)").arg(text));
    // Qt 6.4 makes no moment of a local reading the clock skipped.
    const QDateTime at(reading->date(), reading->time());
    if (at.isValid())
        return Moment{at, std::nullopt};
    if (const std::optional<Moment> jumped = jumpOver(*reading))
        return *jumped;
    throw UsageError(Text::tr("--prune: \"%1\" is not a time of the local clock").arg(text));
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
    const std::optional<Moment> before = prune ? std::optional(parseMoment(*prune)) : std::nullopt;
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
        const std::int64_t forgotten = history.prune(before->at);
        changeMade();
        if (const auto& skipped = before->skipped) {
            const QString format = QStringLiteral("yyyy-MM-dd HH:mm");
            say(Text::tr("The local clock never showed %1 (it went from %2 straight to %3); taken as %3.\n")
                    .arg(prune->trimmed(), skipped->from.toString(format), skipped->to.toString(format)));
        }
        say(Text::tr("Forgot %1 made before %2; %3 of %4 remain\n")
                .arg(counted(forgotten, Noun::Change), before->at.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")),
                     counted(history.count(), Noun::Change), file.name()));
        return kOk;
    }
    // Each change is written as it is read, through a buffer: the first
    // comes at once, and nothing grows with the history.
    Output out(STDOUT_FILENO, Text::tr("the standard output"));
    const QString line = Text::tr("Change %1, %2: %3\n");
    const std::int64_t listed = history.forEachChange(entry, [&](const ledger::Change& c) {
        out.append(line.arg(QString::number(c.number), changeTime(c), describeChange(c)).toStdString());
    });
    out.flush();
    const QString which = entry ? Text::tr(" of the entry with ID %1").arg(*entry) : QString();
    if (listed == 0)
        say(Text::tr("No changes%1 recorded in %2\n").arg(which, file.name()));
    else
        say(Text::tr("%1%2 recorded in %3; \"ledgerdb restore CHANGE\" undoes one\n")
                .arg(counted(listed, Noun::Change), which, file.name()));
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
                      "                  they can no longer be restored then. A time the clock\n"
                      "                  skipped, when it was put forward, is taken as the moment\n"
                      "                  it jumped, and the command says so.\n"
                      "  -h, --help      show this help and exit\n"),
    {{"--id", true}, {"--prune", true}},
    0,
    1,
    runHistory,
};

}  // namespace tool
