// ledgerdb: the cash ledger's companion tool for ledgers, in files or on a
// server. Each command
// lives in a file of its own; this one finds it and runs it.
#include "platform/data/DataError.h"
#include "tools/Backup.h"
#include "tools/Balance.h"
#include "tools/Command.h"
#include "tools/Copy.h"
#include "tools/Create.h"
#include "tools/CsvTransfer.h"
#include "tools/History.h"
#include "tools/JetImport.h"
#include "tools/Restore.h"
#include "translations/Translations.h"

#include <QCoreApplication>

using namespace tool;

namespace {

// The context of this file's texts in the translations.
struct Text {
    Q_DECLARE_TR_FUNCTIONS(ledgerdb)
};

// The table decides which commands can be run or explained by "help", and its order is the order
// of the usage text. A new command has to be added here as well as included above.
const Command* const kCommands[] = {
    &kCreateCommand,  &kDemoCommand,    &kImportJetCommand, &kExportCommand, &kImportCsvCommand,
    &kBalanceCommand, &kHistoryCommand, &kRestoreCommand,   &kBackupCommand, &kCopyCommand,
};

// Names must match exactly, with no abbreviations. An unknown one gives nullptr, which callers
// have to check.
const Command* find(const QString& name)
{
    for (const Command* c : kCommands) {
        if (name == QLatin1String(c->name))
            return c;
    }
    return nullptr;
}

QString overview()
{
    QString text = Text::tr("Usage: ledgerdb COMMAND [ARGUMENTS]\n\nCommands:\n");
    // Names are padded to 12 characters so that the summaries line up: "restore" gets five spaces.
    // A longer name would not be cut but would run into its summary.
    for (const Command* c : kCommands)
        text += QStringLiteral("  %1%2\n").arg(QString::fromLatin1(c->name).leftJustified(12), summaryText(*c));
    text += Text::tr(
        "\n"
        "A LEDGER is a ledger file, or pg:CONNECTION for the table \"AList\" on a\n"
        "PostgreSQL server (CONNECTION: a libpq connection string or service, e.g.\n"
        "pg:service=ledger); without one a command uses LEDGERDB.MDB in the working\n"
        "directory. \"ledgerdb help COMMAND\" or \"ledgerdb COMMAND --help\" tells\n"
        "more about a command; \"man ledgerdb\" tells all.\n"
        "\n"
        "Options:\n"
        "  -h, --help    show this help and exit\n"
        "  --version     show the version and exit\n"
        "\n"
        "Exit status:\n"
        "  0  done\n"
        "  1  the command failed and changed nothing\n"
        "  2  wrong usage; nothing was done\n"
        "  3  done, but what the command had to say could not be written (the\n"
        "     standard error says what failed): what it was to change, a ledger or\n"
        "     a new file, is changed, so do not run it again\n");
    return text;
}

// Says what was wrong on the standard error and hands back the status to return. If helpCommand
// names a command, its synopsis follows; otherwise the whole list of commands does.
int usageError(const QString& where, const QString& message, const QString& helpCommand)
{
    complain(QStringLiteral("%1: %2\n").arg(where, message));
    if (const Command* c = find(helpCommand))
        complain(Text::tr("Usage: ledgerdb %1\nTry 'ledgerdb help %2' for more information.\n")
                     .arg(QLatin1String(c->synopsis), QLatin1String(c->name)));
    else
        complain(overview());
    return kUsage;
}

int help(const QStringList& args)
{
    if (args.isEmpty()) {
        say(overview());
        return kOk;
    }
    // Checked before the lookup, so two names are refused even when both are known.
    if (args.size() > 1)
        return usageError(QStringLiteral("ledgerdb help"), Text::tr("name one command"), {});
    const Command* c = find(args.first());
    if (!c)
        return usageError(QStringLiteral("ledgerdb help"), Text::tr("unknown command \"%1\"").arg(args.first()), {});
    say(helpText(*c));
    return kOk;
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // Has to come before the first text is made, because tr() looks a text up at the moment it is
    // called.
    translations::install();
    QStringList args = app.arguments().mid(1);
    if (args.isEmpty())
        return usageError(QStringLiteral("ledgerdb"), Text::tr("name a command"), {});
    const QString name = args.takeFirst();
    const Command* command = find(name);
    // The condition covers both the known command and "help"; with an unknown name messages start
    // with plain "ledgerdb". It is set outside the try block because the handlers need it too.
    const QString where = command || name == QLatin1String("help") ? QStringLiteral("ledgerdb ") + name : QStringLiteral("ledgerdb");
    // Help and version are inside as well, since say() throws when the standard output cannot be
    // written.
    try {
        if (name == QLatin1String("-h") || name == QLatin1String("--help"))
            return help({});
        if (name == QLatin1String("help"))
            return help(args);
        if (name == QLatin1String("--version")) {
            say(QStringLiteral("ledgerdb %1\n").arg(QLatin1String(LEDGER_VERSION)));
            return kOk;
        }
        if (!command)
            return usageError(QStringLiteral("ledgerdb"), Text::tr("unknown command \"%1\"").arg(name), {});
        const Arguments parsed = parseArguments(*command, args);
        // Answered before run() is called, so asking for help opens no ledger.
        if (parsed.help) {
            say(helpText(*command));
            return kOk;
        }
        // The command's own status passes through finished(), which replaces it when the change
        // was made but its report was lost.
        return finished(where, command->run(parsed));
    } catch (const UsageError& e) {
        // Wrong usage found by parseArguments() and by the command itself both end here; passing
        // the name makes the hint show that command's synopsis.
        return usageError(where, e.message(), name);
    } catch (const DataError& e) {
        // failed() picks the status: 1 if changeMade() was not called before the error, 3 if it
        // was.
        return failed(where, e.message());
    } catch (const std::exception& e) {
        return failed(where, QString::fromUtf8(e.what()));
    }
}
