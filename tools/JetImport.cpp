#include "tools/JetImport.h"

#include "import/IdSet.h"
#include "import/JetFile.h"
#include "ledger/BalanceWalk.h"
#include "ledger/LedgerFile.h"
#include "ledger/LedgerSchema.h"
#include "ledger/NewLedger.h"
#include "platform/data/DataError.h"
#include "platform/data/EngineFactory.h"
#include "platform/data/Field.h"
#include "tools/Keeping.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <fcntl.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <csignal>
#include <functional>
#include <map>
#include <thread>

namespace {

// The context of this file's texts in the translations.
struct Text {
    Q_DECLARE_TR_FUNCTIONS(JetImport)
};

}  // namespace

namespace tool {

namespace {

using ledger::EntryValues;

// Where the entries go: NEW, or LEDGERDB.MDB beside the old file when it is
// not there yet.
ledger::Location newLedgerLocation(const QString& oldPath, const QString& given)
{
    if (!given.isEmpty())
        return ledger::parseLocation(given);
    const auto beside = ledger::Location::inFile(QFileInfo(oldPath).absoluteDir().filePath(ledger::kFileName));
    if (ledger::exists(beside))
        throw DataError(Text::tr("There is a \"%1\" beside the old file already; it was left as it is. "
                                 "Name the new ledger: ledgerdb import-jet OLD.MDB NEW.MDB.")
                            .arg(shown(beside.file)));
    return beside;
}

// The index of each field's column in the Jet table, or -1 when it has none,
// checked by the window's rules.
std::array<int, ledger::kFieldCount> bindColumns(const jet::Table& table, const ledger::EntryFields& fields, const ColumnNames& names)
{
    std::array<int, ledger::kFieldCount> columnOf{};
    const std::vector<ColumnInfo>& columns = table.columns();
    for (int f = 0; f < ledger::kFieldCount; ++f) {
        const std::optional<QString>& named = names[std::size_t(f)];
        const QString column = named.value_or(ledger::fieldName(f));
        if (column.isEmpty()) {
            columnOf[std::size_t(f)] = -1;
            continue;
        }
        try {
            const ColumnInfo& found = columnFor(fields[f], columns, column);
            columnOf[std::size_t(f)] = int(&found - columns.data());
        } catch (const DataError& e) {
            const QString which = named ? Text::tr(" (the column \"%1\" of --columns)").arg(column) : QString();
            throw DataError(QStringLiteral("%1: %2%3").arg(table.name(), e.message(), which));
        }
    }
    return columnOf;
}

// An ID found twice, at `row`; the first row with it is looked for after.
struct SameIdTwice {
    std::int64_t id;
    std::int64_t row;
};

// Hands every row of the table to `each` as an entry, one at a time, each
// value checked as the window checks what is typed. Raises SameIdTwice for
// an ID given twice.
void readEntries(jet::Table& table, const ledger::EntryFields& fields, const std::array<int, ledger::kFieldCount>& columnOf,
                 const std::function<void(const EntryValues&)>& each)
{
    std::vector<int> read;
    std::array<int, ledger::kFieldCount> slot{};
    for (int f = 0; f < ledger::kFieldCount; ++f) {
        slot[std::size_t(f)] = columnOf[std::size_t(f)] < 0 ? -1 : int(read.size());
        if (columnOf[std::size_t(f)] >= 0)
            read.push_back(columnOf[std::size_t(f)]);
    }
    IdSet seen;
    std::int64_t row = 0;
    EntryValues e;
    table.read(read, [&](const std::vector<std::optional<QString>>& values) {
        ++row;
        e = EntryValues{};
        QString which = Text::tr("row %1 of \"%2\"").arg(QString::number(row), table.name());
        // The ID first, so that a refusal can name the row by it.
        for (int f : {ledger::kId, ledger::kTypeName, ledger::kIncome, ledger::kOutcome, ledger::kBalance, ledger::kActName}) {
            if (slot[std::size_t(f)] < 0)
                continue;
            const std::optional<QString>& text = values[std::size_t(slot[std::size_t(f)])];
            try {
                e[std::size_t(f)] = fields[f].parse(text.value_or(QString()));
            } catch (const DataError& error) {
                throw DataError(QStringLiteral("%1: %2").arg(which, error.message()));
            }
            if (f == ledger::kId) {
                if (e[ledger::kId].null)
                    throw DataError(Text::tr("%1 has no ID.").arg(which));
                which = Text::tr("the row with ID %1 of \"%2\"").arg(QString::number(e[ledger::kId].number), table.name());
                if (!seen.insert(e[ledger::kId].number))
                    throw SameIdTwice{e[ledger::kId].number, row};
            }
        }
        each(e);
    });
}

// The first row of the table with the ID: the table read again.
std::int64_t firstRowWith(jet::Table& table, int idColumn, std::int64_t id, const ledger::EntryFields& fields)
{
    struct Found {
        std::int64_t row;
    };
    std::int64_t row = 0;
    try {
        table.read({idColumn}, [&](const std::vector<std::optional<QString>>& values) {
            ++row;
            try {
                const Value v = fields[ledger::kId].parse(values.front().value_or(QString()));
                if (!v.null && v.number == id)
                    throw Found{row};
            } catch (const DataError&) {
            }
        });
    } catch (const Found& found) {
        return found.row;
    }
    return 0;
}

// Watches over the reading of a Jet file by libmdb. libmdb tells what it finds
// odd in a file on stderr, and a badly damaged file can make it print
// millions of such lines, or read on for a very long time. While this object
// lives, stderr goes into a pipe that a thread of its own empties, keeping
// the first few kilobytes (shown if the import fails) and dropping the rest,
// so that no amount of it fills a disk; and when reading takes longer than a
// minute plus a second per megabyte, the tool stops with a message, removing
// the new ledger's work file. Nothing has been stored at that point, so
// stopping loses nothing.
class ReadingWatch {
public:
    explicit ReadingWatch(const QString& path)
    {
        const qint64 megabytes = QFileInfo(path).size() / (qint64{1024} * 1024);
        message_ = Text::tr(
                       "ledgerdb import-jet: reading \"%1\" takes too long; the file is "
                       "probably damaged. Nothing was written.\n")
                       .arg(shown(path))
                       .toUtf8();
        s_message = message_.constData();
        s_messageLength = std::size_t(message_.size());
        int ends[2];
        if (pipe2(ends, O_CLOEXEC) == 0) {
            std::fflush(stderr);
            saved_ = fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 0);
            if (saved_ >= 0 && dup2(ends[1], STDERR_FILENO) >= 0) {
                reader_ = std::thread([this, from = ends[0]] { keep(from); });
            } else {
                ::close(ends[0]);
                if (saved_ >= 0)
                    ::close(saved_);
                saved_ = -1;
            }
            ::close(ends[1]);
        }
        s_savedStderr = saved_;
        std::signal(SIGALRM, &ReadingWatch::timeUp);
        alarm(unsigned(60 + megabytes));
    }
    ~ReadingWatch()
    {
        alarm(0);
        std::signal(SIGALRM, SIG_DFL);
        s_removeFile = nullptr;
        s_removeJournal = nullptr;
        restore();
    }
    ReadingWatch(const ReadingWatch&) = delete;
    ReadingWatch& operator=(const ReadingWatch&) = delete;

    // The file, and its journal, that go when the time is up.
    void removeWhenTimeIsUp(const QString& path)
    {
        if (path.isEmpty())
            return;
        removeFile_ = QFile::encodeName(path);
        removeJournal_ = removeFile_ + "-journal";
        s_removeFile = removeFile_.constData();
        s_removeJournal = removeJournal_.constData();
    }

    // What libmdb said, at most a few lines of it.
    QString said()
    {
        restore();
        QStringList lines;
        for (const QByteArray& line : kept_.split('\n')) {
            if (lines.size() == 3)
                break;
            if (!line.trimmed().isEmpty())
                lines << QString::fromUtf8(line).trimmed();
        }
        return lines.join(QStringLiteral(" / "));
    }

private:
    static constexpr qsizetype kKept = 4096;

    // Runs in the thread: reads what comes until the pipe is closed.
    void keep(int from)
    {
        char chunk[65536];
        for (;;) {
            const ssize_t n = ::read(from, chunk, sizeof chunk);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                break;
            if (kept_.size() < kKept)
                kept_.append(chunk, std::min<qsizetype>(qsizetype(n), kKept - kept_.size()));
        }
        ::close(from);
    }

    void restore()
    {
        if (saved_ < 0)
            return;
        std::fflush(stderr);
        // The pipe's last writing end closes: the thread reads to its end.
        dup2(saved_, STDERR_FILENO);
        ::close(saved_);
        saved_ = -1;
        s_savedStderr = -1;
        if (reader_.joinable())
            reader_.join();
    }

    static void timeUp(int)
    {
        // Only what is safe in a signal handler.
        if (s_savedStderr >= 0)
            dup2(s_savedStderr, STDERR_FILENO);
        if (s_removeFile) {
            unlink(s_removeJournal);
            unlink(s_removeFile);
        }
        [[maybe_unused]] const ssize_t n = write(STDERR_FILENO, s_message, s_messageLength);
        _exit(1);
    }

    static inline int s_savedStderr = -1;
    static inline const char* s_message = nullptr;
    static inline std::size_t s_messageLength = 0;
    static inline const char* volatile s_removeFile = nullptr;
    static inline const char* volatile s_removeJournal = nullptr;
    QByteArray message_;
    QByteArray removeFile_, removeJournal_;
    QByteArray kept_;
    std::thread reader_;
    int saved_ = -1;
};

int importJet(const QString& oldPath, const ledger::Location& target, const QString& tableName, const ColumnNames& names);

int runImportJet(const Arguments& args)
{
    const QString oldPath = args.operand(0);
    const QString tableName = args.value("--table").value_or(ledger::kTableName);
    const ColumnNames names = parseColumnNames(args.value("--columns").value_or(QString()));
    const ledger::Location target = newLedgerLocation(oldPath, args.operand(1));
    // Said before the old file is read; a server's table is looked at later.
    checkNewLocation(target);

    try {
        return importJet(oldPath, target, tableName, names);
    } catch (const DataError& e) {
        throw DataError(sentences(e.message(), Text::tr(" Nothing was written.")));
    }
}

int importJet(const QString& oldPath, const ledger::Location& target, const QString& tableName, const ColumnNames& names)
{
    std::optional<ReadingWatch> watch(std::in_place, oldPath);
    std::unique_ptr<jet::File> file;
    std::unique_ptr<jet::Table> table;
    const ledger::EntryFields fields;
    std::array<int, ledger::kFieldCount> columnOf{};
    // What libmdb said goes with a failure of the reading.
    auto withWhatLibmdbSaid = [&](const DataError& e) {
        const QString said = watch ? watch->said() : QString();
        return said.isEmpty() ? e : DataError(Text::tr("%1 (libmdb said: %2)").arg(e.message(), said));
    };
    try {
        file = std::make_unique<jet::File>(oldPath);
        table = file->table(tableName);
        columnOf = bindColumns(*table, fields, names);
    } catch (const DataError& e) {
        throw withWhatLibmdbSaid(e);
    }
    // The rows go to the new ledger as they are read.
    ledger::NewLedger ledger(target, ledger::EmptyBalance::Computed);
    const QString removedStale = ledger.removedStaleWork();
    watch->removeWhenTimeIsUp(ledger.workFile());
    std::int64_t rows = 0, stored = 0;
    ledger::IncomingBalances balances;
    try {
        const auto appender = ledger.file().appendEntries(/*keepIds=*/columnOf[ledger::kId] >= 0);
        readEntries(*table, fields, columnOf, [&](const EntryValues& e) {
            appender->add(e);
            balances.add(e);
            ++rows;
        });
        stored = appender->finish();
    } catch (const SameIdTwice& twice) {
        const std::int64_t first = firstRowWith(*table, columnOf[ledger::kId], twice.id, fields);
        throw DataError(Text::tr("rows %1 and %2 of \"%3\" have the same ID %4.")
                            .arg(QString::number(first), QString::number(twice.row), table->name(), QString::number(twice.id)));
    } catch (const DataError& e) {
        throw withWhatLibmdbSaid(e);
    }
    watch.reset();
    const std::int64_t rowCount = table->rowCount();
    if (rows != rowCount)
        throw DataError(
            Text::tr("\"%1\" counts %2 rows but %3 were read.").arg(table->name(), QString::number(rowCount), QString::number(rows)));
    if (stored != rowCount)
        throw DataError(Text::tr("The new ledger holds %1 entries, but \"%2\" counts %3 rows.")
                            .arg(QString::number(stored), table->name(), QString::number(rowCount)));
    ledger.publish(balances.wrong(/*emptyIsWrong=*/false));
    changeMade();
    if (!removedStale.isEmpty())
        sayRemovedWork(removedStale);
    say(Text::tr("Read %1 of the table \"%2\" of %3 (%4), which was only read.\n"
                 "Wrote them as %5%6 to the new ledger %7\n")
            .arg(counted(rowCount, Noun::Row), table->name(), shown(oldPath), file->format(), counted(rowCount, Noun::Entry),
                 columnOf[ledger::kId] >= 0 ? Text::tr(", keeping their IDs,") : Text::tr(" numbered from 1"), ledger.name()));
    say(importedBalancesNote(ledger.wrongBalances(), ledger.computedBalances(), ledger.balanceTooLarge(),
                             QStringLiteral("\"%1\"").arg(table->name()), target.word()));
    return kOk;
}

}  // namespace

const Command kImportJetCommand{
    "import-jet",
    "import-jet OLD.MDB [NEW] [--table NAME] [--columns FIELD=COLUMN,...]",
    QT_TRANSLATE_NOOP("Command", "copy a ledger kept in a Microsoft Access (Jet) file into a new ledger"),
    QT_TRANSLATE_NOOP("Command",
                      "Reads the table \"AList\" of the Microsoft Access database OLD.MDB (Jet 3 of\n"
                      "Access 97 or Jet 4 of Access 2000 to 2003, through libmdb) and writes its\n"
                      "rows to the new ledger NEW: a new file, or on a server the table \"AList\",\n"
                      "made when it is not there, else it must hold no entries. Without NEW the\n"
                      "ledger is LEDGERDB.MDB beside OLD.MDB, made only when there is no such file\n"
                      "yet. An existing file is never written over, and OLD.MDB is only read: it is\n"
                      "left exactly as it was.\n"
                      "\n"
                      "The six fields ID, TypeName, Income, Outcome, Balance and ActName are found\n"
                      "by name, without regard to case, and checked as the window checks its table:\n"
                      "ID must be a whole-number column (an auto-number, Long Integer, Integer or\n"
                      "Byte), the texts Text columns, the amounts Currency, Decimal, Double or\n"
                      "Single columns. Every row keeps its ID.\n"
                      "\n"
                      "Amounts are copied exactly: Currency and Decimal values are exact decimals,\n"
                      "and a Double or Single is taken as the shortest decimal that is the same\n"
                      "binary number (the 0.1 a Double holds is 0.10). A value that does not fit\n"
                      "the ledger -- more than 8 digits before the point or 2 after it, a text\n"
                      "longer than 50 characters -- stops the import, naming the row by its ID.\n"
                      "All rows are written in one transaction and their number is checked\n"
                      "against the table's own count; when anything fails nothing is left behind,\n"
                      "neither a file nor a table. A new file is made as NEW.ledgerdb-unfinished\n"
                      "and renamed once complete; the next import to NEW removes one that an\n"
                      "import stopped midway left.\n"
                      "The new ledger keeps its balance itself (see \"ledgerdb help balance\"),\n"
                      "giving a row without a balance the ledger's, when every balance the rows\n"
                      "bring follows the rule; otherwise every balance is copied as it is, and\n"
                      "the tool says so.\n"
                      "\n"
                      "Options:\n"
                      "  --table NAME    read the table NAME instead of \"AList\"\n"
                      "  --columns FIELD=COLUMN,...\n"
                      "                  the columns that stand for the ledger's fields, e.g.\n"
                      "                  --columns ID=Nr,ActName=Text; a field not named is looked\n"
                      "                  for under its own name; FIELD= with no column leaves the\n"
                      "                  field empty (for ID: the entries are numbered from 1)\n"
                      "  -h, --help      show this help and exit\n"),
    {{"--table", true}, {"--columns", true}},
    1,
    2,
    runImportJet,
};

}  // namespace tool
