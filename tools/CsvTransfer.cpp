/*
 * Carries out the export of a ledger as CSV and the import of a CSV file into one. An export
 * streams each entry through a shared output buffer, to the standard output or to a work file that
 * gets its name only after the last flush. An import opens its input together with a way to read
 * it again, then prints guessed options, rehearses the import or stores the entries, depending on
 * the flags. Both commands turn a failure into one message that says what became of the data, and
 * the tables at the end tie the functions to their options and help.
 */
#include "tools/CsvTransfer.h"

#include "import/ContentError.h"
#include "import/Csv.h"
#include "import/CsvDecoder.h"
#include "import/CsvEntryReader.h"
#include "import/CsvGuess.h"
#include "import/EncodingGuess.h"
#include "import/EntryImport.h"
#include "import/KnownEntries.h"
#include "ledger/LedgerFile.h"
#include "ledger/LedgerSchema.h"
#include "ledger/NewLedger.h"
#include "platform/data/DataError.h"
#include "platform/data/Decimal.h"
#include "platform/data/Utf8.h"
#include "platform/data/WorkFile.h"
#include "tools/CsvImportOptions.h"
#include "tools/CsvProblems.h"
#include "tools/EntryTable.h"
#include "tools/Keeping.h"
#include "tools/Output.h"
#include "tools/PlannedBalances.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <charconv>
#include <cstring>

namespace {

// The context of this file's texts in the translations.
struct Text {
    // Gives the struct a static tr() without a QObject. The name in brackets is the context under
    // which the translations are looked up, so changing it loses them.
    Q_DECLARE_TR_FUNCTIONS(CsvTransfer)
};

}  // namespace

namespace tool {

namespace {

using ledger::EntryRow;
using ledger::EntryValues;

struct ExportOptions {
    // Off, a stored text that is not UTF-8 ends the export; on, its bad bytes are replaced and the
    // export goes on.
    bool replaceBrokenText = false;
    bool spreadsheetSafe = false;
};

// A text a spreadsheet would take for a formula (or run as one).
bool startsLikeAFormula(std::string_view text)
{
    // Only the first character counts, so "a=1" passes and "=1+1" does not. The test for empty
    // comes first because front() needs a character.
    return !text.empty() && std::string_view("=+-@\t\r").find(text.front()) != std::string_view::npos;
}

// Appends one text field in up to two rewriting steps: broken UTF-8 is replaced first, then the
// quote for spreadsheets is put in front, so that the test for a formula sees the text as it will
// be written. `text` is a view that may point into `replaced`, which therefore has to live until
// the field is appended.
void appendText(std::string& out, const EntryRow& row, int field, const ExportOptions& options)
{
    const std::optional<std::string_view> stored = row.text(field);
    if (!stored)
        return;  // no value: an empty field
    std::string_view text = *stored;
    std::string replaced;
    if (!utf8::isValid(text)) {
        if (!options.replaceBrokenText)
            throw ledger::StoredValueError::notUtf8(row.id(), field, text);
        replaced = utf8::decodeLossy(text).toStdString();
        text = replaced;
    }
    if (options.spreadsheetSafe && startsLikeAFormula(text)) {
        // The right side copies `text` before `replaced` is assigned, which matters when `text`
        // already points into `replaced` after the lossy decoding.
        replaced = '\'' + std::string(text);
        text = replaced;
    }
    // An empty text is written as "" so that it stays distinct from a missing value, which
    // returned above without writing anything.
    csv::appendField(out, text, /*quoteEmpty=*/true);
}

void appendAmount(std::string& out, const Value& amount)
{
    // Leaves nothing between the commas, which is how the file says that there is no value; a zero
    // is written as digits instead.
    if (amount.null)
        return;
    char digits[32];
    // The length comes from the return value and not from a terminator, and `digits` has to hold
    // the longest amount.
    out.append(digits, std::size_t(decimal::formatFixedTo(amount.number, ledger::kAmountScale, digits)));
}

// One entry as a CSV line: ID,TypeName,Income,Outcome,Balance,ActName.
void appendEntry(std::string& out, const EntryRow& row, const ExportOptions& options)
{
    char digits[24];
    // to_chars writes no terminator, so the length is the distance from the start to the returned
    // pointer. 24 characters are enough for a 64-bit integer, which needs at most 20 with its
    // sign.
    out.append(digits, std::size_t(std::to_chars(digits, digits + sizeof digits, row.id()).ptr - digits));
    out += ',';
    appendText(out, row, ledger::kTypeName, options);
    // The order of the fields is fixed here by hand, while runExport builds the header by counting
    // through the field numbers. Both have to agree, or the columns stand under the wrong names.
    for (const int f : {ledger::kIncome, ledger::kOutcome, ledger::kBalance}) {
        out += ',';
        appendAmount(out, row.amount(f));
    }
    out += ',';
    appendText(out, row, ledger::kActName, options);
    out += "\r\n";
}

// Writes the header and then the entries one at a time, so memory does not grow with the ledger.
// An exception on the way skips publish(), and the file asked for never appears under its name.
int runExport(const Arguments& args)
{
    const ExportOptions options{args.has("--replace-broken-text"), args.has("--spreadsheet-safe")};
    // Opened before the work file is made, so a ledger that cannot be opened ends the command
    // before anything is created.
    ledger::LedgerFile file(ledgerOperand(args, 0));
    // To a file: made under its work name, and given its name once complete.
    std::unique_ptr<WorkFile> work;
    const auto output = args.value("--output");
    // "-" is treated like no --output at all: `work` stays null, and that null decides the handle,
    // the messages and the end of the export below.
    if (output && *output != QLatin1String("-")) {
        work = std::make_unique<WorkFile>(*output, ledger::kUnfinishedSuffix, WorkFile::Journal::None);
        // An earlier export to the same name may have been stopped and left its work file; the
        // user is told that it was removed.
        if (work->removedStale())
            sayRemovedWork(work->path());
    }
    // The second argument names the destination in words: the quoted path, or the standard output.
    Output out(work ? work->handle() : STDOUT_FILENO,
               work ? QStringLiteral("\"%1\"").arg(shown(*output)) : Text::tr("the standard output"));
    std::vector<QString> header;
    for (int f = 0; f < ledger::kFieldCount; ++f)
        header.push_back(ledger::fieldName(f));
    out.append(csv::formatRecord(header).toStdString());
    std::int64_t entries = 0;
    try {
        // The list has to hold each field that appendEntry reads from the row, so a new column
        // needs an entry here as well as there.
        file.forEachEntry({ledger::kId, ledger::kTypeName, ledger::kIncome, ledger::kOutcome, ledger::kBalance, ledger::kActName},
                          [&](const EntryRow& row) {
                              // The entry is built directly in the output's buffer, and written()
                              // is called only when the whole line is in it. `entries` counts
                              // after that, so it holds complete lines only.
                              appendEntry(out.buffer(), row, options);
                              out.written();
                              ++entries;
                          });
        // Has to come before publish(), or the file could get its final name while its last lines
        // are still in the buffer.
        out.flush();
    } catch (const ledger::StoredValueError& e) {
        // The two endings differ because a work file is dropped as a whole, whereas lines sent to
        // the standard output cannot be taken back.
        QString message = sentences(e.message(), work ? Text::tr(" Nothing was written.")
                                                      : Text::tr(" The export stopped there; the entries before it were written."));
        // The option helps only with broken text, so a bad amount is reported without the hint.
        if (!e.isAmount())
            message += Text::tr(" (--replace-broken-text writes U+FFFD for such bytes.)");
        throw DataError(message);
    }
    if (work) {
        // The last step that can fail. The change is noted and the success reported only after it,
        // so a failed publish does not claim an export.
        work->publish();
        changeMade();
        say(Text::tr("Exported %1 of %2 to %3\n").arg(counted(entries, Noun::Entry), file.name(), shown(*output)));
    }
    return kOk;
}

// The CSV file to read, or the standard input ("-"); and the way to read it
// again from the start, where there is one.
struct Input {
    // -1 until something is open. An Input is handed on by reference, since a copy would close the
    // same descriptor a second time.
    int fd = -1;
    // True only for a descriptor that openInput opened itself; the standard input belongs to the
    // process and stays open.
    bool owned = false;
    QString name;
    // Empty when the input can be read just once, such as a pipe. Whoever calls it has to test it
    // first, and also test the source it returns for null.
    csv::EntryReader::Reopen reopen;
    ~Input()
    {
        if (owned)
            ::close(fd);
    }
};

// Fills `in` step by step, so that its destructor does the right thing even when this throws
// halfway.
void openInput(const QString& path, Input& in)
{
    if (path == QLatin1String("-")) {
        in.fd = STDIN_FILENO;
        in.name = Text::tr("the standard input");
        // Read again only where the standard input is a file.
        const off_t start = lseek(STDIN_FILENO, 0, SEEK_CUR);
        // lseek fails with -1 on a pipe or a terminal, which leaves `reopen` empty. Otherwise
        // `start` is the present position, which need not be 0: after a shell has read two lines
        // of a redirected file, reading again begins at the third.
        if (start >= 0) {
            in.reopen = [start]() -> std::unique_ptr<csv::Source> {
                // Moves the one position that all readers of the standard input share, so an
                // earlier source must not be read on after this.
                if (lseek(STDIN_FILENO, start, SEEK_SET) < 0)
                    return nullptr;
                return std::make_unique<csv::FileSource>(STDIN_FILENO, Text::tr("the standard input"));
            };
        }
        return;
    }
    in.name = shown(path);
    // The system calls below want the path as bytes in the file system's encoding, whereas the
    // messages use the QString.
    const QByteArray name = QFile::encodeName(path);
    struct stat st;
    // Opening a folder for reading can succeed and fail only at the first read, so it is refused
    // here with a clearer message.
    if (stat(name.constData(), &st) == 0 && S_ISDIR(st.st_mode))
        throw DataError(Text::tr("\"%1\" is a folder, not a file.").arg(shown(path)));
    in.fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC);
    if (in.fd < 0)
        throw DataError(Text::tr("Cannot read \"%1\": %2.").arg(shown(path), QString::fromLocal8Bit(std::strerror(errno))));
    // Set only after open succeeded, so that the destructor is not given -1 to close.
    in.owned = true;
    // Only a regular file gives the same bytes a second time; a named pipe would wait for a writer
    // or give other data.
    if (S_ISREG(st.st_mode)) {
        // `name` and `path` are captured by value because the function object is kept in `in` and
        // called after this function has returned.
        in.reopen = [name, path]() -> std::unique_ptr<csv::Source> {
            // A source that closes the descriptor opened for it. Unlike the second reading of the
            // standard input, it has a position of its own and leaves the first reader's alone.
            struct Again : csv::FileSource {
                Again(int fd, const QString& n) : csv::FileSource(fd, n), fd_(fd) {}
                ~Again() override { ::close(fd_); }
                int fd_;
            };
            const int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC);
            if (fd < 0)
                return nullptr;
            return std::make_unique<Again>(fd, shown(path));
        };
    }
}

// "Left out 2 entries already in LEDGER (lines 3-4; ...)".
QString duplicatesNote(const std::vector<std::int64_t>& lines, const QString& ledgerName)
{
    return Text::tr("Left out %1 already in %2 (lines %3; --keep-duplicates adds them too)\n")
        .arg(counted(std::int64_t(lines.size()), Noun::Entry), ledgerName, lineList(lines));
}

// Reads the entries through `entries` into the ledger (new, empty or not)
// and says what was done.
void importEntries(csv::EntryReader& entries, const ledger::Location& where, const QString& from, const Arguments& args)
{
    // Decides between two ways to store: a missing ledger is built aside and published at the end,
    // while an existing one is added to in place, with duplicates looked for.
    if (!ledger::exists(where)) {
        ledger::NewLedger ledger(where, ledger::EmptyBalance::Computed);
        if (!ledger.removedStaleWork().isEmpty())
            sayRemovedWork(ledger.removedStaleWork());
        imports::CsvEntries source(entries);
        // Reading and storing happen together in this call, so a bad line in the middle of the
        // file throws from here, before publish() is reached.
        const imports::Imported imported = imports::addEntries(source, ledger.file(), true);
        // Takes over what the import found out about the balances, and comes before the note below
        // asks the ledger for its counts.
        ledger.publish(imported.wrongBalances);
        changeMade();
        say(Text::tr("Imported %1 from %2 into the new ledger %3, keeping their IDs\n")
                .arg(counted(imported.entries, Noun::Entry), from, ledger.name()));
        // The ledger is named as the user typed it, or by the default file name when the operand
        // was left out.
        say(importedBalancesNote(ledger.wrongBalances(), ledger.computedBalances(), ledger.balanceTooLarge(), from,
                                 args.operand(1, ledger::kFileName)));
        return;
    }
    ledger::LedgerFile file(where);
    imports::CsvEntries source(entries);
    imports::Duplicates duplicates;
    // Off by default, so entries that the ledger holds already are left out and their lines come
    // back in `imported.duplicates`.
    duplicates.keepAll = args.has("--keep-duplicates");
    const imports::Imported imported = imports::addToLedger(source, file, duplicates);
    const bool keepIds = imported.keptIds;
    // The number may be absent, which the note below takes as no wrong balances.
    const std::int64_t wrongBalances = imported.wrongBalances.value_or(0);
    const std::int64_t computedBalances = imported.computedBalances;
    changeMade();
    // The order of the cases matters. With no entry stored, duplicates tell a file whose entries
    // are all known from a file without entries; only then does it count whether the IDs were
    // kept. Five entries that are all known give entries 0 and five duplicates, hence the first
    // text.
    if (imported.entries == 0 && !imported.duplicates.empty())
        say(Text::tr("Every entry of %1 is in %2 already; it was left as it is\n").arg(from, file.name()));
    else if (imported.entries == 0)
        say(Text::tr("%1 holds no entries; %2 was left as it is\n").arg(from, file.name()));
    else if (keepIds)
        say(Text::tr("Imported %1 from %2 into the empty ledger %3, keeping their IDs\n")
                .arg(counted(imported.entries, Noun::Entry), from, file.name()));
    else
        say(Text::tr("Added %1 from %2 to %3 with the new IDs %4 to %5\n")
                .arg(counted(imported.entries, Noun::Entry), from, file.name(), QString::number(imported.ids ? imported.ids->first : 0),
                     QString::number(imported.ids ? imported.ids->second : 0)));
    // Follows whichever message came before, so even a file that added nothing still gets its
    // lines listed.
    if (!imported.duplicates.empty())
        say(duplicatesNote(imported.duplicates, file.name()));
    say(importedBalancesNote(wrongBalances, computedBalances, imported.balanceTooLarge, from, args.operand(1, ledger::kFileName)));
}

// --dry-run: every record read and checked, the first few shown with the
// balances the ledger will hold, those it holds already (`known`, of the
// ledger `ledgerName`) marked and without one, nothing stored.
void dryRun(csv::EntryReader& entries, const ledger::Location& where, const QString& from, csv::KnownEntries* known,
            const QString& ledgerName)
{
    // Bounds the rows kept in memory as well as those printed; later entries are checked and
    // counted only.
    constexpr std::size_t kShown = 10;
    std::vector<csv::Entry> shownRows;
    std::vector<bool> marked;
    std::vector<std::int64_t> duplicates;
    // Is told of each entry that would be stored, but asked for balances only of those shown.
    // Their places among the planned ones are below kShown, since no more than kShown rows are
    // kept.
    PlannedBalances balances(where, kShown);
    // Each entry shown that will be stored: its place among those planned.
    std::vector<std::optional<std::size_t>> planned;
    std::size_t plannedCount = 0;
    std::int64_t count = 0;
    EntryValues entry;
    while (entries.next(entry)) {
        // Each entry is offered to `known` once and in file order, as the import would meet them.
        // A null `known` means that nothing counts as a duplicate.
        const bool duplicate = known && known->take(entry);
        if (duplicate)
            duplicates.push_back(entries.line());
        if (shownRows.size() < kShown) {
            // A copy, because the next round reads into the same `entry`.
            shownRows.push_back(csv::Entry{entry, int(entries.line())});
            marked.push_back(duplicate);
            // A duplicate takes no place among the planned entries. If the second of three entries
            // is a duplicate, `planned` becomes 0, none, 1 and `plannedCount` ends at 2.
            planned.push_back(duplicate ? std::nullopt : std::optional(plannedCount));
        }
        if (!duplicate) {
            balances.add(entry);
            ++plannedCount;
        }
        // Counts duplicates too, since the summary speaks of entries read and not of entries that
        // would be stored.
        ++count;
    }
    // Done after the whole file was read, because a balance given further down may change how the
    // balances of a new or empty ledger are kept. Duplicates are shown with no balance at all.
    for (std::size_t i = 0; i < shownRows.size(); ++i)
        shownRows[i].values[ledger::kBalance] = planned[i] ? balances.balance(*planned[i]) : Value{};
    say(entryTable(shownRows, kShown, marked));
    // The key to the asterisk appears only if a row shown carries one; duplicates further down are
    // found in the list of lines below.
    if (std::find(marked.begin(), marked.end(), true) != marked.end())
        say(Text::tr("* in %1 already\n").arg(ledgerName));
    say(Text::tr("%1 read from %2%3; nothing was written (--dry-run)\n")
            .arg(counted(count, Noun::Entry), from,
                 count > std::int64_t(kShown) ? Text::tr(", the first %1 shown above").arg(kShown) : QString()));
    if (!duplicates.empty())
        say(duplicatesNote(duplicates, ledgerName));
    // With nothing to store there are no planned balances to speak of, so the note is left out.
    if (plannedCount > 0)
        say(balances.note(from));
}

// The ledger's entries and its name, for a dry run to mark those the file
// adds again; nothing when there is no such ledger or it holds no entries.
std::optional<std::pair<csv::KnownEntries, QString>> knownEntries(const ledger::Location& where)
{
    // Tested first because the ledger need not exist for a dry run, and opening it is for existing
    // ones.
    if (!ledger::exists(where))
        return std::nullopt;
    ledger::LedgerFile file(where);
    // A ledger without entries has no highest ID. It cannot hold duplicates, so it is treated like
    // a missing one.
    if (!file.highestId())
        return std::nullopt;
    // The name travels with the entries because `file` ends with this function, while the dry run
    // still needs the name for its messages.
    return std::pair(csv::KnownEntries::of(file), file.name());
}

// The fix of a file's text that is not in the encoding read, with the one
// that reads its start, where the file can be read again.
csv::Fix withEncoding(const csv::Fix& fix, const Input& input, const CsvImportOptions& options)
{
    // Only an encoding problem without a suggestion is worked on. A fix that already names an
    // encoding stands, and so does one for an input that cannot be read twice.
    if (fix.kind != csv::Fix::Kind::Encoding || !fix.value.isEmpty() || !input.reopen)
        return fix;
    // This runs while another error is being reported, so a failure to read again is swallowed and
    // the first problem is still the one told.
    try {
        const std::unique_ptr<csv::Source> again = input.reopen();
        if (!again)
            return fix;
        const csv::FileStart start = csv::readStart(*again);
        // The decoder's own name for the encoding, not the user's spelling, so that the
        // comparisons below match names of the same kind. They ignore case.
        const QString failed = csv::Decoder(options.format.encoding).name();
        csv::EncodingGuess guess = csv::guessEncoding(start.bytes, start.whole);
        // The start can look like the very encoding that failed, for example UTF-8 when the first
        // bad byte lies beyond the part looked at. A code page is guessed then, as suggesting the
        // failed encoding again would not help.
        if (guess.encoding.compare(failed, Qt::CaseInsensitive) == 0)
            guess = csv::guessCodePage(start.bytes, start.whole);
        // Still the same name means there is nothing new to offer. A byte order mark decides
        // whatever --encoding says, so a guess that rests on one is not suggested either.
        if (guess.encoding.compare(failed, Qt::CaseInsensitive) != 0 && !guess.byMark)
            return csv::Fix{fix.kind, guess.encoding};
    } catch (const DataError&) {
    }
    return fix;
}

// The choices of the user's that a guess keeps.
csv::GuessChoices choicesOf(const Arguments& args, const CsvImportOptions& options)
{
    // Looks at whether an option was typed and not at its value, because `options` holds defaults
    // too: without this, the default encoding would bind the guess as if the user had asked for
    // it.
    csv::GuessChoices chosen;
    if (args.value("--encoding"))
        chosen.encoding = options.format.encoding;
    // "auto" is a request to find the delimiter, so it leaves the guess free just as a missing
    // option does.
    if (args.value("--delimiter") && options.format.delimiter != csv::kDetect)
        chosen.delimiter = options.format.delimiter;
    if (args.value("--skip"))
        chosen.skip = options.format.skip;
    if (args.value("--decimal"))
        chosen.decimal = options.map.decimal;
    return chosen;
}

// --guess: the options that read the file, as a command line to run or change.
void guess(const Arguments& args, const CsvImportOptions& given, csv::Source& source)
{
    // Uses up the start of `source`. All that follows works on these bytes, which lets --guess run
    // on a pipe as well.
    const csv::FileStart start = csv::readStart(source);
    csv::Guess guessed = csv::guessOptions(start.bytes, start.whole, QLocale(), choicesOf(args, given));
    // Thrown as a content error so that runImportCsv puts the name of the input in front of it.
    if (guessed.header.fields.empty())
        throw csv::ContentError(Text::tr("it holds no lines to tell how it is written from"));
    csv::ImportOptions& options = guessed.options;
    // What the user says of the columns stands.
    if (given.map.mapped()) {
        // The four are replaced together, also where the user left one out, so that no guessed
        // column is mixed with the given ones into options that contradict each other.
        options.map.columns = given.map.columns;
        options.map.amount = given.map.amount;
        options.map.name = given.map.name;
        options.map.negate = given.map.negate;
        // What the user typed is not a guess, so neither is listed as doubtful below.
        guessed.certain.amount = guessed.certain.name = true;
    }
    // A flag counts when either side sets it: the user can add one, but cannot take back one that
    // the guess found necessary.
    options.map.truncate = options.map.truncate || given.map.truncate;
    options.skipIncomplete = options.skipIncomplete || given.skipIncomplete;

    QStringList words{QStringLiteral("ledgerdb"), QStringLiteral("import-csv"), args.operand(0)};
    // Added only when it was typed, so that the printed command keeps relying on the default
    // ledger otherwise.
    if (args.operands.size() > 1)
        words << args.operand(1);
    words << optionArguments(options);
    // These two are not part of csv::ImportOptions, which is all that optionArguments sees, so
    // they are carried over by hand. --guess itself is left out, or the printed command would only
    // guess again.
    for (const char* flag : {"--keep-duplicates", "--dry-run"}) {
        if (args.has(flag))
            words << QLatin1String(flag);
    }
    // Printed before the trial reading below, so the user has a command to change even when that
    // reading finds a problem. The lines after it start with "#", which a shell takes as comments.
    say(shellLine(words) + u'\n');

    QStringList doubtful;
    const csv::GuessCertainty& certain = guessed.certain;
    if (!certain.encoding)
        doubtful << QStringLiteral("--encoding");
    if (!certain.delimiter)
        doubtful << QStringLiteral("--delimiter");
    if (!certain.skip)
        doubtful << QStringLiteral("--skip");
    if (!certain.decimal)
        doubtful << QStringLiteral("--decimal");
    // Names the option that the printed command really uses: a single signed amount comes from
    // --amount, separate Income and Outcome from --columns.
    if (!certain.amount)
        doubtful << (options.map.amount ? QStringLiteral("--amount") : QStringLiteral("--columns"));
    if (!certain.name)
        doubtful << QStringLiteral("--name");
    // The first entries read with them, for a refusal to say at once.
    try {
        // Reads from the bytes in memory because `source` is already past them.
        csv::BytesSource again(start.bytes);
        csv::EntryReader entries(again, options);
        EntryValues entry;
        // The body is empty because reading is the test: a line that does not fit throws. It stops
        // at 50 entries or at the end of the bytes, whichever comes first.
        for (int n = 0; n < 50 && entries.next(entry); ++n) {
        }
    } catch (const csv::ContentError& e) {
        // Not the export, and no column that looks like an amount.
        if (e.fix().kind == csv::Fix::Kind::Options || e.fix().kind == csv::Fix::Kind::AmountColumns)
            say(
                Text::tr("# No column looks like an amount: name a signed one with --amount COLUMN, or Income and Outcome with "
                         "--columns.\n"));
        else
            say(Text::tr("# Read with these options: %1\n").arg(problemText(e)));
    }
    // Even without doubts the user is sent to --dry-run, since the trial reading shows that lines
    // can be read and not that the right columns were chosen.
    if (doubtful.isEmpty())
        say(Text::tr("# --dry-run shows the first entries as they would be stored.\n"));
    else
        say(Text::tr("# Guessed without certainty: %1; --dry-run shows the first entries as they would be stored.\n")
                .arg(doubtful.join(QStringLiteral(", "))));
}

// Picks one of three courses for the same input: guess, dry run or import. They share one handler,
// so that problems with the file's text are worded alike in all of them.
int runImportCsv(const Arguments& args)
{
    const QString inputPath = args.operand(0);
    const ledger::Location where = ledgerOperand(args, 1);
    // Read before the input is opened, so a wrong option ends the command without touching the
    // file.
    const CsvImportOptions options = csvImportOptions(args);
    // Declared outside the try block for two reasons: the handler needs `reopen` and `from`, and
    // the descriptor has to stay open until the readers inside the block are gone.
    Input input;
    QString from;
    try {
        openInput(inputPath, input);
        from = input.name;
        csv::FileSource file(input.fd, input.name);
        // Comes before the entry reader is made, because the given options need not fit the file
        // yet; finding those that do is the purpose of --guess.
        if (args.has("--guess")) {
            guess(args, options, file);
            return kOk;
        }
        // Gets `reopen` as well, so the reader can start over where the input allows it.
        csv::EntryReader entries(file, options, input.reopen);
        if (options.dryRun) {
            // With --keep-duplicates nothing is to be marked, so the ledger's entries are not even
            // loaded. `known` owns them for as long as dryRun uses the pointer into it.
            auto known = args.has("--keep-duplicates") ? std::nullopt : knownEntries(where);
            dryRun(entries, where, from, known ? &known->first : nullptr, known ? known->second : QString());
        } else
            importEntries(entries, where, from, args);
        // The list is complete only after the last entry was read, so it is reported after either
        // course has finished.
        if (!entries.leftOut().empty())
            say(Text::tr("Left out %1 without an amount (--skip-incomplete): %2\n")
                    .arg(counted(std::int64_t(entries.leftOut().size()), Noun::Line), lineList(entries.leftOut())));
    } catch (const DataError& e) {
        // A failure that is not about the file's text, such as a file that cannot be opened,
        // already names what it concerns and keeps its words.
        QString message = e.message();
        // What is wrong with the file's text gets its name in front.
        if (const auto* problem = dynamic_cast<const csv::ContentError*>(&e))
            message = from + QStringLiteral(": ") + problemText(*problem, withEncoding(problem->fix(), input, options));
        // A guess never sets out to import, so the remark that nothing was imported would only
        // puzzle there.
        throw DataError(args.has("--guess") ? sentences(message, QString()) : sentences(message, Text::tr(" Nothing was imported.")));
    }
    return kOk;
}

}  // namespace

// The texts are only marked for translation here, under the context "Command". The flag beside
// each option says whether a value follows it, and 0 and 1 are the fewest and most operands, as
// LEDGER may be left out. An option read in runExport has to be listed here too, and the field
// order in the help has to match appendEntry.
const Command kExportCommand{
    "export",
    "export [LEDGER] [--output FILE] [--spreadsheet-safe] [--replace-broken-text]",
    QT_TRANSLATE_NOOP("Command", "write a ledger's entries as CSV"),
    QT_TRANSLATE_NOOP("Command",
                      "Writes every entry of LEDGER (default: LEDGERDB.MDB in the working directory)\n"
                      "in ID order as CSV (RFC 4180, UTF-8, CRLF line ends) to the standard output,\n"
                      "or to FILE. The first line names the six fields: ID,TypeName,Income,Outcome,\n"
                      "Balance,ActName. Amounts are plain decimals with a point and two decimals\n"
                      "(1234.50); a text holding a comma, a quote or a line break is quoted; an\n"
                      "empty field is no value, \"\" an empty text. Texts are written exactly as\n"
                      "stored, also those that start with =, +, - or @, which a spreadsheet would\n"
                      "take for a formula (see --spreadsheet-safe). The ledger is only read, one\n"
                      "entry at a time.\n"
                      "\n"
                      "Options:\n"
                      "  --output FILE   write to FILE, which must not exist yet (\"-\" is the\n"
                      "                  standard output). It is written as FILE.ledgerdb-unfinished\n"
                      "                  and renamed to FILE once complete; an export that is\n"
                      "                  stopped leaves no FILE, and the next export to FILE\n"
                      "                  removes the unfinished one.\n"
                      "  --spreadsheet-safe\n"
                      "                  put a ' before a text that starts with =, +, -, @, a tab\n"
                      "                  or a carriage return, so that a spreadsheet shows it\n"
                      "                  rather than runs it; such a file no longer imports the\n"
                      "                  same texts\n"
                      "  --replace-broken-text\n"
                      "                  write U+FFFD for bytes of a stored text that are not\n"
                      "                  UTF-8, instead of stopping\n"
                      "  -h, --help      show this help and exit\n"
                      "\n"
                      "A stored amount that is not an exact amount of at most two decimals, or a\n"
                      "stored text that is not UTF-8, stops the export, naming the entry's ID;\n"
                      "with --output nothing is written then, to the standard output the entries\n"
                      "before it have been written.\n"),
    {{"--output", true}, {"--spreadsheet-safe", false}, {"--replace-broken-text", false}},
    0,
    1,
    runExport,
};

// FILE is required and LEDGER optional, hence 1 and 2. Options are listed here but read in several
// places: csvImportOptions, choicesOf, guess and the import functions. The help repeats figures
// from the code, such as the 10 entries of --dry-run, which are kShown in dryRun, so both have to
// change together.
const Command kImportCsvCommand{
    "import-csv",
    "import-csv FILE [LEDGER] [--columns FIELD=COLUMN,...]\n"
    "                [--amount COLUMN [--negate]] [--name COLUMNS] [--truncate]\n"
    "                [--decimal point|comma] [--delimiter D] [--encoding NAME]\n"
    "                [--skip N] [--skip-incomplete] [--keep-duplicates]\n"
    "                [--dry-run | --guess]",
    QT_TRANSLATE_NOOP("Command", "add the entries of a CSV file to a ledger"),
    QT_TRANSLATE_NOOP("Command",
                      "Reads the entries of the CSV file FILE (\"-\" for the standard input) into\n"
                      "LEDGER (default: LEDGERDB.MDB in the working directory): a file as \"ledgerdb\n"
                      "export\" writes them, or a bank's or a spreadsheet's, read with the options\n"
                      "below, which --guess finds. CRLF and LF line ends and a byte order mark are\n"
                      "accepted.\n"
                      "\n"
                      "Into a ledger that does not exist yet (no file; on a server, no table), or\n"
                      "one without entries, the entries keep their IDs (an empty ID is numbered by\n"
                      "the database, and later entries are numbered past the highest). To a ledger\n"
                      "that has entries they are added with new IDs from the database, leaving out\n"
                      "those it holds already (see --keep-duplicates).\n"
                      "\n"
                      "Entries added to a ledger that keeps its balance get their balances from\n"
                      "it. Into a new ledger, or an empty one that kept its balance, an entry that\n"
                      "brings no balance (FILE has no Balance column, or it is empty) gets the\n"
                      "ledger's, and the ledger keeps its balance itself (see \"ledgerdb help\n"
                      "balance\"); only when a balance FILE brings does not follow the rule are\n"
                      "all of them kept as they are in FILE, the ledger does not keep its\n"
                      "balance, and the tool says so.\n"
                      "\n"
                      "Every value is checked as the window checks what is typed: texts of at most\n"
                      "50 UTF-16 code units (an emoji counts two), amounts of at most 8 digits\n"
                      "before the point and 2 after. A bad line is reported with its number, the\n"
                      "reason and the option that reads it where one does, and then nothing of the\n"
                      "file is imported: the entries are stored as they are read, all in one\n"
                      "transaction, which a bad line undoes. A new ledger file is made as\n"
                      "LEDGER.ledgerdb-unfinished and renamed once complete; an import that is\n"
                      "stopped leaves no LEDGER, and the next import to it removes the unfinished\n"
                      "one.\n"
                      "\n"
                      "The first line (after --skip) is the header. Without --columns, --amount or\n"
                      "--name it must name the six fields in any order, and nothing else. With\n"
                      "them, each field takes the column named for it, else the column named as\n"
                      "the field, else it stays empty; other columns are left out, and texts lose\n"
                      "the blanks at their ends, runs of blanks inside becoming one. With Income\n"
                      "and Outcome in columns of their own and no TypeName column, the type is the\n"
                      "one of the amount that is filled (a zero in the other counts as none); a\n"
                      "line that fills both is refused. A line that gives no amount is refused\n"
                      "(see --skip-incomplete); lines of nothing but blanks and delimiters are\n"
                      "passed over.\n"
                      "\n"
                      "Options:\n"
                      "  --guess         print the options that read FILE, guessed from its first\n"
                      "                  megabyte, as a command line to run or change (quoted for a\n"
                      "                  POSIX shell), with the guesses it is not sure of; import\n"
                      "                  nothing. --encoding, --delimiter, --skip and --decimal\n"
                      "                  given with it stand, the rest is guessed to fit them, and\n"
                      "                  --columns, --amount and --name given replace the guess of\n"
                      "                  the columns\n"
                      "  --columns FIELD=COLUMN,...\n"
                      "                  the columns that give the ledger's fields, by their name\n"
                      "                  in the header (without regard to case) or their number\n"
                      "                  from 1, e.g. --columns Balance=Saldo,ActName=4; FIELD=\n"
                      "                  with no column leaves the field empty; one column gives\n"
                      "                  one field\n"
                      "  --amount COLUMN one signed amount: positive or zero goes into Income with\n"
                      "                  TypeName \"Income\", negative into Outcome without its sign\n"
                      "                  with TypeName \"Outcome\"\n"
                      "  --negate        the amount of --amount is positive for money going out\n"
                      "  --name COLUMNS  the columns, separated by blanks, whose texts are joined\n"
                      "                  by a blank into ActName, e.g. --name \"Date Memo\" (a name\n"
                      "                  holding blanks in double quotes); empty ones are left out\n"
                      "  --truncate      cut texts longer than 50 characters to 50 instead of\n"
                      "                  refusing their line\n"
                      "  --decimal point|comma\n"
                      "                  the decimal mark of amounts (default: point); the other\n"
                      "                  mark may separate thousands: 1,234.50 or 1.234,50\n"
                      "  --delimiter D   what separates the fields: comma (default), semicolon,\n"
                      "                  tab, any other one character, or auto for whichever of\n"
                      "                  comma, semicolon and tab the header holds most of\n"
                      "  --encoding NAME the file's encoding when it starts without a byte order\n"
                      "                  mark: UTF-8 (default), windows-1252, GB18030, UTF-16LE,\n"
                      "                  ISO-8859-15 or any other that ICU converts (UTF-16 and\n"
                      "                  UTF-32 themselves need the mark, which decides whatever\n"
                      "                  NAME says); bytes the encoding leaves undefined are\n"
                      "                  refused\n"
                      "  --skip N        skip the first N lines, empty ones too: what a bank\n"
                      "                  writes above the header; lines are still counted from\n"
                      "                  the file's first\n"
                      "  --skip-incomplete\n"
                      "                  leave out the lines that give no amount (a bank's\n"
                      "                  \"Beginning balance\", a total below the entries) and list\n"
                      "                  them, instead of refusing the file\n"
                      "  --keep-duplicates\n"
                      "                  add every entry to a ledger with entries; without it an\n"
                      "                  entry like one the ledger holds (the same TypeName,\n"
                      "                  Income, Outcome and ActName) is left out, counted (two\n"
                      "                  like entries of FILE and one of the ledger add one), and\n"
                      "                  the lines left out are listed\n"
                      "  --dry-run       show the first 10 entries as they would be stored, with\n"
                      "                  the balances the ledger will give them (those the ledger\n"
                      "                  holds already marked with *), and how many there are;\n"
                      "                  write nothing\n"
                      "  -h, --help      show this help and exit\n"
                      "\n"
                      "Example, a German bank's file with five lines above the header (account\n"
                      "details and an empty line), as \"ledgerdb import-csv umsaetze.csv --guess\"\n"
                      "prints it:\n"
                      "  ledgerdb import-csv umsaetze.csv --encoding windows-1252 \\\n"
                      "      --delimiter semicolon --skip 5 --decimal comma --amount 'Betrag (EUR)' \\\n"
                      "      --name 'Buchungstag \"Auftraggeber / Begünstigter\" Verwendungszweck' \\\n"
                      "      --truncate\n"),
    {{"--columns", true},
     {"--amount", true},
     {"--negate", false},
     {"--name", true},
     {"--truncate", false},
     {"--decimal", true},
     {"--delimiter", true},
     {"--encoding", true},
     {"--skip", true},
     {"--skip-incomplete", false},
     {"--keep-duplicates", false},
     {"--guess", false},
     {"--dry-run", false}},
    1,
    2,
    runImportCsv,
};

}  // namespace tool
