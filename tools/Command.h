#pragma once

#include "ledger/LedgerSchema.h"
#include "platform/data/ShownPath.h"
#include "tools/Output.h"

#include <QString>
#include <QStringList>
#include <map>
#include <optional>
#include <set>
#include <stdexcept>
#include <vector>

// What the companion tool's commands have in common: exit statuses, their
// arguments, their help and their output.
namespace tool {

// What each means: tools/Output.h.
constexpr int kOk = 0;
constexpr int kFailure = 1;
constexpr int kUsage = 2;
constexpr int kDoneUnreported = 3;

// Wrong usage of a command: exit status 2, with a hint at its help.
class UsageError : public std::runtime_error {
public:
    explicit UsageError(const QString& message) : std::runtime_error(message.toStdString()), message_(message) {}
    QString message() const { return message_; }

private:
    QString message_;
};

// An option of a command: "--table NAME" takes a value, "--fix" does not.
struct Option {
    const char* name;  // with its dashes
    bool takesValue;
};

// A command's arguments: its operands in order and its options. Options may
// come anywhere; "--name=value" and "--name value" are the same; "--" ends
// the options; "-" is an operand.
struct Arguments {
    QStringList operands;
    std::map<QString, QString> values;
    std::set<QString> flags;
    bool help = false;

    bool has(const char* flag) const { return flags.count(QLatin1String(flag)) > 0; }
    std::optional<QString> value(const char* option) const;
    // The operand at `index`, or `fallback` when there are fewer.
    QString operand(qsizetype index, const QString& fallback = {}) const { return operands.value(index, fallback); }
};

// The texts of a command's table are marked with QT_TRANSLATE_NOOP("Command",
// ...) and translated where they are shown; the name and the synopsis are
// what the user types, the same in every language.
struct Command {
    const char* name;
    const char* synopsis;  // after "ledgerdb ": "balance [LEDGER] [--fix]"
    const char* summary;   // one line for the list of commands
    const char* help;      // the rest of its help: what it does, its options
    std::vector<Option> options;
    int minOperands;
    int maxOperands;
    // Raises UsageError for wrong usage and DataError when the work fails.
    int (*run)(const Arguments& args);
};

// Reads a command's arguments; raises UsageError.
Arguments parseArguments(const Command& command, const QStringList& args);

// The command's help, as "ledgerdb help NAME" prints it.
QString helpText(const Command& command);

// Tells, on stderr, that the work file a stopped run had left was removed.
void sayRemovedWork(const QString& path);

// What counted() counts.
enum class Noun { Entry, Change, Row, Line };

// "1 entry", "2 entries", in the user's language.
QString counted(qint64 n, Noun noun);

// A command's line in the list of commands, in the user's language.
QString summaryText(const Command& command);

// Sentences in the user's language. The data layer's messages end with a
// half-width full stop in every language, as the window's error box adds one
// after any other character; the tool's lines end with the full stop of the
// language ("。" in Chinese).
//
// `message` with the full stop of the language in place of a half-width
// one at its end.
QString endedInTheLanguage(const QString& message);
// `first`, ended with the full stop of the language, followed by `then`: a
// translated sentence that starts with the space its language puts between
// sentences, if any (" Nothing was imported.").
QString sentences(const QString& first, const QString& then);

// A path as shown to the user: absolute, with the system's separators.
inline QString shown(const QString& path)
{
    return shownPath(path);
}

// The ledger a command names at operand `index`: a file, or pg:CONNECTION
// for a server; LEDGERDB.MDB in the working directory when it names none.
ledger::Location ledgerOperand(const Arguments& args, qsizetype index);

}  // namespace tool
