/*
 * Holds what the commands share: reading the command line by a command's table of options,
 * building its help, and wording counts, sentences and ledger operands. parseArguments goes
 * through the arguments once, sorting them into operands, flags and values, and raises UsageError
 * for what the table does not allow. helpText and summaryText translate the tables' texts here, in
 * the context those tables mark them with.
 */
#include "tools/Command.h"

#include "platform/data/DataError.h"

#include <QCoreApplication>

#include <algorithm>
#include <climits>

namespace {

// The context of this file's texts in the translations, and of the texts
// in the commands' tables.
struct Text {
    Q_DECLARE_TR_FUNCTIONS(Command)
};

}  // namespace

namespace tool {

std::optional<QString> Arguments::value(const char* option) const
{
    const auto it = values.find(QLatin1String(option));
    // An option not given is kept apart from one given an empty value: --name= yields an empty
    // string, not nullopt.
    if (it == values.end())
        return std::nullopt;
    return it->second;
}

Arguments parseArguments(const Command& command, const QStringList& args)
{
    Arguments parsed;
    bool optionsEnded = false;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& arg = args[i];
        // A lone - is an operand, and so is everything after --, even when it starts with a dash.
        if (optionsEnded || !arg.startsWith(u'-') || arg == QLatin1String("-")) {
            parsed.operands << arg;
            continue;
        }
        if (arg == QLatin1String("--")) {
            optionsEnded = true;
            continue;
        }
        if (arg == QLatin1String("-h") || arg == QLatin1String("--help")) {
            parsed.help = true;
            continue;
        }
        // The split is at the first =, so --columns=Income=In gives the value Income=In.
        const qsizetype eq = arg.indexOf(u'=');
        const QString name = eq < 0 ? arg : arg.left(eq);
        const auto option =
            std::find_if(command.options.begin(), command.options.end(), [&](const Option& o) { return name == QLatin1String(o.name); });
        if (option == command.options.end())
            throw UsageError(Text::tr("unknown option \"%1\"").arg(name));
        if (!option->takesValue) {
            if (eq >= 0)
                throw UsageError(Text::tr("the option %1 takes no value").arg(name));
            // Flags are a set: giving one twice does no harm, while a second value for an option
            // is refused below.
            parsed.flags.insert(name);
            continue;
        }
        QString value;
        if (eq >= 0) {
            value = arg.mid(eq + 1);
        } else {
            if (i + 1 >= args.size())
                throw UsageError(Text::tr("the option %1 needs a value").arg(name));
            // The next argument is taken whatever it looks like, even with a leading dash, and ++i
            // keeps it from being read again as an operand or option.
            value = args[++i];
        }
        if (parsed.values.count(name))
            throw UsageError(Text::tr("the option %1 is given twice").arg(name));
        parsed.values[name] = value;
    }
    // Help goes without operands, so their count is not checked; an unknown option has raised its
    // error by now.
    if (parsed.help)
        return parsed;
    if (parsed.operands.size() < command.minOperands)
        throw UsageError(Text::tr("too few arguments"));
    if (parsed.operands.size() > command.maxOperands)
        throw UsageError(Text::tr("too many arguments"));
    return parsed;
}

QString helpText(const Command& command)
{
    // Every command takes ledgers, each either kind.
    const QString ledgers = Text::tr(
        "\n"
        "A ledger is a file, or pg:CONNECTION for the table \"AList\" on a PostgreSQL\n"
        "server (./pg:x for a file of that name). CONNECTION is a libpq connection\n"
        "string or service, e.g. pg:service=ledger, and never holds a password: keep\n"
        "that in ~/.pgpass, a service file or PGPASSWORD.\n");
    return Text::tr("Usage: ledgerdb %1\n\n%2%3").arg(QLatin1String(command.synopsis), Text::tr(command.help), ledgers);
}

QString summaryText(const Command& command)
{
    return Text::tr(command.summary);
}

void sayRemovedWork(const QString& path)
{
    complain(Text::tr("ledgerdb: removed \"%1\", the unfinished work of an earlier run that was stopped\n").arg(shown(path)));
}

QString counted(qint64 n, Noun noun)
{
    // Qt counts in int; a larger count takes the words of the largest one.
    const int count = int(std::min<qint64>(n, INT_MAX));
    QString text;
    switch (noun) {
        case Noun::Entry:
            text = Text::tr("%n entries", nullptr, count);
            break;
        case Noun::Change:
            text = Text::tr("%n changes", nullptr, count);
            break;
        case Noun::Row:
            text = Text::tr("%n rows", nullptr, count);
            break;
        case Noun::Line:
            text = Text::tr("%n lines", nullptr, count);
            break;
    }
    // For 3000000000 the text was built with 2147483647, which is replaced here by the real count.
    return n > INT_MAX ? text.replace(QString::number(INT_MAX), QString::number(n)) : text;
}

namespace {

QString fullStop()
{
    return Text::tr(".", "the full stop that ends a sentence");
}

}  // namespace

QString endedInTheLanguage(const QString& message)
{
    return message.endsWith(u'.') ? message.chopped(1) + fullStop() : message;
}

QString sentences(const QString& first, const QString& then)
{
    QString ended = first;
    // One stop is removed in either form, so the sentence does not end in two; chop(1) counts on a
    // stop of one character. Any space before the next sentence must come with then.
    if (ended.endsWith(u'.') || ended.endsWith(fullStop()))
        ended.chop(1);
    return ended + fullStop() + then;
}

ledger::Location ledgerOperand(const Arguments& args, qsizetype index)
{
    return ledger::parseLocation(args.operand(index, ledger::kFileName));
}

}  // namespace tool
