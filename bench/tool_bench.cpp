// The companion tool's benchmark: each command of ledgerdb on ledgers of
// 1,000,000 and 10,000,000 entries, beside what the sqlite3 shell (or a bare
// loop over SQLite's C API) does with the same data, and where the two differ
// in what they do, beside the floor of what the command must do; every
// command's start beside the shell's and a bare Qt Core program's. All in the
// same run, alternating so that each meets the machine in the same mood.
// Prints Google Benchmark's table, then one of wall-clock times (medians),
// peak memory (the largest resident set, from the kernel) and ratios (the
// median of each round's ratio).
//
// With LEDGER_BENCH_PG set, copying the ledger of 1,000,000 entries to that
// server is measured too, against a bare COPY ... FROM STDIN of the same rows.
#include "bench/BenchServer.h"
#include "bench/Collector.h"
#include "import/Csv.h"
#include "import/CsvEntryReader.h"
#include "ledger/LedgerFields.h"
#include "ledger/LedgerSchema.h"
#include "ledger/LedgerSql.h"
#include "platform/data/Decimal.h"
#include "platform/data/SqlIdentifier.h"
#include "platform/data/postgres/PostgresDialect.h"

#include <benchmark/benchmark.h>
#include <libpq-fe.h>
#include <sqlite3.h>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QStringEncoder>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

// The tool measured: the one built beside this program, or $LEDGERDB (a copy
// kept apart, so that a rebuild during a long run does not pull it away, or
// an earlier build, for figures before a change).
const std::string kTool = [] {
    const char* given = std::getenv("LEDGERDB");
    return std::string(given && *given ? given : LEDGERDB_PATH);
}();

// An earlier build of the tool ($LEDGERDB_BEFORE, say one of the main
// branch), run in the same rounds as the tool measured, for figures before
// and after a change that meet the machine in the same mood; none when unset.
const std::string kBefore = [] {
    const char* given = std::getenv("LEDGERDB_BEFORE");
    return std::string(given && *given ? given : "");
}();

// The floors built beside this program (bench/bare_*.cpp).
const std::string kBareQtCore = BENCH_DIR "/bare_qt_core";
const std::string kBareBalanceRead = BENCH_DIR "/bare_balance_read";

const std::vector<int> kSizes{1000000, 10000000};

QString folderFor(int entries)
{
    return QDir::temp().filePath(QStringLiteral("ledger-bench/tools-%1").arg(entries));
}

std::string pathIn(int entries, const char* name)
{
    return QFile::encodeName(QDir(folderFor(entries)).filePath(QString::fromLatin1(name))).toStdString();
}

std::string ledgerOf(int entries)
{
    return pathIn(entries, "LEDGERDB.MDB");
}
std::string csvOf(int entries)
{
    return pathIn(entries, "ledger.csv");
}
// The same entries as a bank's file (see generateBankFile).
std::string bankCsvOf(int entries)
{
    return pathIn(entries, "bank.csv");
}
// The same ledger with every balance wrong, for the fix.
std::string wrongOf(int entries)
{
    return pathIn(entries, "wrong.mdb");
}

void removeFile(const std::string& path)
{
    std::remove(path.c_str());
    std::remove((path + "-journal").c_str());
}

void exec(sqlite3* db, const char* sql)
{
    char* error = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
        std::fprintf(stderr, "benchmark setup failed: %s (%s)\n", error, sql);
        std::exit(1);
    }
}

// One program run, or work in this process: what is timed, and what is done
// before it untimed (removing an output, making an empty target).
struct Job {
    std::vector<std::string> command;  // empty: `work` in this process
    std::string out = "/dev/null";     // the standard output
    std::function<void()> prepare = [] {};
    std::function<void()> work;
    // The same with the earlier build of the tool, where its words differ
    // (an option it did not have); else `command` with kBefore for kTool.
    std::vector<std::string> beforeCommand = {};
};

// The job run by the earlier build, when one is given and the job is the tool's.
std::optional<Job> beforeOf(const Job& ours)
{
    if (kBefore.empty() || ours.command.empty() || ours.command[0] != kTool)
        return std::nullopt;
    Job before = ours;
    if (!before.beforeCommand.empty())
        before.command = before.beforeCommand;
    before.command[0] = kBefore;
    return before;
}

Job program(std::vector<std::string> command, std::string out = "/dev/null")
{
    return Job{std::move(command), std::move(out), [] {}, {}, {}};
}

pid_t start(const std::vector<std::string>& command, const std::string& out)
{
    std::vector<char*> args;
    for (const std::string& a : command)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = 0;
    if (posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ) != 0) {
        std::fprintf(stderr, "cannot run %s\n", args[0]);
        std::exit(1);
    }
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

void waitFor(pid_t pid, const std::string& what)
{
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "%s failed\n", what.c_str());
        std::exit(1);
    }
}

// The job's wall-clock time, from its start to its end.
double timed(const Job& job)
{
    job.prepare();
    const auto begin = Clock::now();
    if (job.command.empty()) {
        job.work();
    } else {
        waitFor(start(job.command, job.out), job.command[0]);
    }
    return std::chrono::duration<double>(Clock::now() - begin).count();
}

// The job's largest resident set in MB, from a run of its own under GNU
// time: a child spawned from here starts in this process's memory, and the
// kernel's figure for it would count this process's own resident set (the
// benchmark holds 10,000,000 balances). Nothing for work in this process.
double peakOf(const Job& job)
{
    if (job.command.empty())
        return 0;
    job.prepare();
    const std::string peakFile = QDir::temp().filePath(QStringLiteral("ledger-bench/peak-kb")).toStdString();
    std::vector<std::string> argv{"/usr/bin/time", "-f", "%M", "-o", peakFile};
    argv.insert(argv.end(), job.command.begin(), job.command.end());
    waitFor(start(argv, job.out), job.command[0]);
    double mb = 0;
    if (FILE* peak = std::fopen(peakFile.c_str(), "r")) {
        long kb = 0;
        if (std::fscanf(peak, "%ld", &kb) == 1)
            mb = double(kb) / 1024.0;
        std::fclose(peak);
    }
    return mb;
}

double median(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// Runs ours, the other's, the floor (when given) and the earlier build's
// (when given) in turn, `state.iterations()` times each; reports ours as the
// time, the others and the ratios as counters: medians of the times, and of
// each round's ratio.
void compare(benchmark::State& state, const Job& ours, const Job& theirs, const std::optional<Job>& floor = std::nullopt)
{
    const std::optional<Job> before = beforeOf(ours);
    std::vector<double> mine, other, bare, earlier, xOther, xBare, xEarlier;
    // The jobs of a round, in turn; every other round the other way round,
    // so that none is always the one that pays for what the one before it
    // left (a file still being written out, a page cache filled).
    std::vector<const Job*> jobs{&ours, &theirs};
    if (floor)
        jobs.push_back(&*floor);
    if (before)
        jobs.push_back(&*before);
    bool reversed = false;
    for (auto _ : state) {
        std::vector<double> t(jobs.size());
        for (std::size_t i = 0; i < jobs.size(); ++i) {
            const std::size_t j = reversed ? jobs.size() - 1 - i : i;
            t[j] = timed(*jobs[j]);
        }
        reversed = !reversed;
        const double a = t[0];
        state.SetIterationTime(a);
        mine.push_back(a);
        other.push_back(t[1]);
        xOther.push_back(a / t[1]);
        if (floor) {
            bare.push_back(t[2]);
            xBare.push_back(a / t[2]);
        }
        if (before) {
            const double d = t.back();
            earlier.push_back(d);
            xEarlier.push_back(d / a);
        }
    }
    if (before) {
        state.counters["before_s"] = median(earlier);
        state.counters["x_faster"] = median(xEarlier);
        state.counters["before_peak_MB"] = peakOf(*before);
    }
    state.counters["s"] = median(mine);
    state.counters["base_s"] = median(other);
    state.counters["x_base"] = median(xOther);
    state.counters["peak_MB"] = peakOf(ours);
    state.counters["base_peak_MB"] = peakOf(theirs);
    if (floor) {
        state.counters["floor_s"] = median(bare);
        state.counters["x_floor"] = median(xBare);
        state.counters["floor_peak_MB"] = peakOf(*floor);
    }
}

// A ledger like a real one: about a third income, amounts with cents, a
// running balance that stays within what an amount holds, names of varied
// length, some of them Chinese. Its CSV, as export writes it, and a copy
// with every balance wrong.
void generate(int entries)
{
    const std::string path = ledgerOf(entries);
    if (QFile::exists(QString::fromStdString(wrongOf(entries))))
        return;
    QDir().mkpath(folderFor(entries));
    removeFile(path);
    ledger::create(QString::fromStdString(path));
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    exec(db, "BEGIN");
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO AList (TypeName, Income, Outcome, Balance, ActName) VALUES (?,?,?,?,?)", -1, &insert, nullptr);
    QRandomGenerator random{quint32(entries)};
    const char* words[] = {"Rent",       "Groceries", "Salary",
                           "Bus ticket", "Coffee",    "Electricity bill",
                           "Books",      "Phone",     "Gift for a friend",
                           "Dinner",     "Insurance", "Repair of the kitchen tap"};
    const char* chinese[] = {"午餐", "电费", "工资", "房租", "交通费用", "朋友的礼物"};
    long long balance = 0;
    for (int i = 0; i < entries; ++i) {
        // Income when the balance runs low, now and then otherwise.
        const bool income = balance < 200000 || random.bounded(20) == 0;
        const long long cents = income ? random.bounded(1000, 500000) : random.bounded(50, 80000);
        balance += income ? cents : -cents;
        const std::string amount = decimal::formatFixed(cents, 2), total = decimal::formatFixed(balance, 2);
        std::string name = random.bounded(10) == 0 ? chinese[random.bounded(6)] : words[random.bounded(12)];
        name += ' ' + std::to_string(random.bounded(1000));
        sqlite3_bind_text(insert, 1, income ? "Income" : "Outcome", -1, SQLITE_STATIC);
        sqlite3_bind_text(insert, income ? 2 : 3, amount.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_null(insert, income ? 3 : 2);
        sqlite3_bind_text(insert, 4, total.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(insert, 5, name.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_step(insert);
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    exec(db, "COMMIT");
    sqlite3_close(db);
    removeFile(csvOf(entries));
    timed(program({kTool, "export", path, "--output", csvOf(entries)}));
    QFile::copy(QString::fromStdString(path), QString::fromStdString(wrongOf(entries)) + QStringLiteral(".tmp"));
    sqlite3_open((wrongOf(entries) + ".tmp").c_str(), &db);
    exec(db, "UPDATE AList SET Balance = 0");
    sqlite3_close(db);
    std::rename((wrongOf(entries) + ".tmp").c_str(), wrongOf(entries).c_str());
}

// The ledger's entries as a spreadsheet saves a bank's statement: UTF-16LE
// with its byte order mark, two lines about the account above the header,
// semicolons, one signed amount with a decimal comma and thousands, the
// name in quotes.
void generateBankFile(int entries)
{
    const std::string path = bankCsvOf(entries);
    if (QFile::exists(QString::fromStdString(path)))
        return;
    QFile out(QString::fromStdString(path) + QStringLiteral(".tmp"));
    out.open(QIODevice::WriteOnly);
    QStringEncoder toUtf16(QStringEncoder::Utf16LE, QStringEncoder::Flag::WriteBom);
    QString text = QStringLiteral(
        "Kontoauszug Girokonto\r\nKonto;DE12 3456 7890 1234 5678 90;Stand;3.030,33 €\r\n"
        "Buchungstag;Betrag;Verwendungszweck\r\n");
    sqlite3* db = nullptr;
    sqlite3_open_v2(ledgerOf(entries).c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(db, "SELECT Income, Outcome, ActName FROM AList ORDER BY ID", -1, &s, nullptr);
    while (sqlite3_step(s) == SQLITE_ROW) {
        const bool income = sqlite3_column_type(s, 0) != SQLITE_NULL;
        const long long cents = std::llround(sqlite3_column_double(s, income ? 0 : 1) * 100);
        QString whole = QString::number(cents / 100);
        for (qsizetype at = whole.size() - 3; at > 0; at -= 3)
            whole.insert(at, u'.');
        text += QStringLiteral("01.03.2024;%1%2,%3;\"%4\"\r\n")
                    .arg(income ? QString() : QStringLiteral("-"), whole)
                    .arg(cents % 100, 2, 10, QChar(u'0'))
                    .arg(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, 2))));
        if (text.size() > (1 << 16)) {
            out.write(toUtf16.encode(text));
            text.clear();
        }
    }
    out.write(toUtf16.encode(text));
    sqlite3_finalize(s);
    sqlite3_close(db);
    out.close();
    std::rename((path + ".tmp").c_str(), path.c_str());
}

// A month's statement that overlaps the ledger: its last 50 entries as a
// bank writes them (semicolons, one signed amount with a decimal comma),
// then 50 new ones.
std::string statementOf(int entries)
{
    const std::string path = pathIn(entries, "statement.csv");
    if (QFile::exists(QString::fromStdString(path)))
        return path;
    QFile out(QString::fromStdString(path));
    out.open(QIODevice::WriteOnly);
    QString text = QStringLiteral("Buchungstag;Betrag;Verwendungszweck\n");
    sqlite3* db = nullptr;
    sqlite3_open_v2(ledgerOf(entries).c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(db, "SELECT * FROM (SELECT Income, Outcome, ActName, ID FROM AList ORDER BY ID DESC LIMIT 50) ORDER BY ID", -1, &s,
                       nullptr);
    while (sqlite3_step(s) == SQLITE_ROW) {
        const bool income = sqlite3_column_type(s, 0) != SQLITE_NULL;
        const QString amount = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, income ? 0 : 1)));
        text += QStringLiteral("31.03.2024;%1%2;\"%3\"\n")
                    .arg(income ? QString() : QStringLiteral("-"), QString(amount).replace(u'.', u','),
                         QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, 2))));
    }
    sqlite3_finalize(s);
    sqlite3_close(db);
    for (int i = 1; i <= 50; ++i)
        text += QStringLiteral("01.04.2024;-%1,50;\"April %1\"\n").arg(i);
    out.write(text.toUtf8());
    return path;
}

// An output file, removed (with what a stopped run left of it) before each
// run: `path` names it, `prepare` removes it.
struct Output {
    std::string path;
    std::function<void()> prepare;
};

Output output(int entries, const char* name)
{
    const std::string path = pathIn(entries, name);
    return {path, [path] {
                removeFile(path);
                removeFile(path + ".ledgerdb-unfinished");
            }};
}

// A program writing the output `out`, removed before each run.
Job writing(std::vector<std::string> command, const Output& out, std::string stdoutFile = "/dev/null")
{
    Job job = program(std::move(command), std::move(stdoutFile));
    job.prepare = out.prepare;
    return job;
}

// A program whose standard output is the output `out`.
Job printingTo(std::vector<std::string> command, const Output& out)
{
    return writing(std::move(command), out, out.path);
}

const char* const kSelectAll = "select * from AList";

void exportToFile(benchmark::State& state)
{
    const int entries = int(state.range(0));
    const Output out = output(entries, "out.csv"), shell = output(entries, "shell.csv");
    compare(state, writing({kTool, "export", ledgerOf(entries), "--output", out.path}, out),
            printingTo({"sqlite3", "-csv", "-header", ledgerOf(entries), kSelectAll}, shell));
}

void exportToStdout(benchmark::State& state)
{
    const int entries = int(state.range(0));
    const Output out = output(entries, "out.csv"), shell = output(entries, "shell.csv");
    compare(state, printingTo({kTool, "export", ledgerOf(entries)}, out),
            printingTo({"sqlite3", "-csv", "-header", ledgerOf(entries), kSelectAll}, shell));
}

// import-csv beside the shell's .import of the same file into a ledger's
// table made beforehand (without the triggers that keep the balance: with
// them every row would also be recorded in the history table).
void importCsv(benchmark::State& state)
{
    const int entries = int(state.range(0));
    const Output out = output(entries, "imported.mdb"), shell = output(entries, "shell.db");
    Job shellImport = program({"sqlite3", shell.path, ".import --csv --skip 1 " + csvOf(entries) + " AList"});
    shellImport.prepare = [shell] {
        shell.prepare();
        ledger::create(QString::fromStdString(shell.path), /*keepBalance=*/false);
    };
    compare(state, writing({kTool, "import-csv", csvOf(entries), out.path}, out), shellImport);
}

// A bank's file beside the export's own, the same entries into a new ledger:
// what decoding, splitting at another delimiter and the column map cost.
void importBankCsv(benchmark::State& state)
{
    const int entries = int(state.range(0));
    const Output bank = output(entries, "bank.mdb"), own = output(entries, "imported.mdb");
    compare(state,
            writing({kTool, "import-csv", bankCsvOf(entries), bank.path, "--encoding=UTF-16LE", "--delimiter=;", "--decimal=comma",
                     "--skip=2", "--amount=Betrag", "--name=Buchungstag Verwendungszweck"},
                    bank),
            writing({kTool, "import-csv", csvOf(entries), own.path}, own));
}

// A statement into the large ledger: the 50 entries it holds already left
// out, for which every entry of the ledger is read once, beside the same
// import taking all of them (--keep-duplicates), which reads none. Each
// into a copy of the ledger made before it, not timed.
void importStatement(benchmark::State& state)
{
    const int entries = int(state.range(0));
    const std::string statement = statementOf(entries);
    const std::string target = pathIn(entries, "statement-target.mdb");
    const auto into = [&](bool keep) {
        std::vector<std::string> command{kTool,
                                         "import-csv",
                                         statement,
                                         target,
                                         "--delimiter=semicolon",
                                         "--decimal=comma",
                                         "--amount=Betrag",
                                         "--name=Verwendungszweck"};
        if (keep)
            command.push_back("--keep-duplicates");
        Job job = program(command);
        job.prepare = [&] {
            removeFile(target);
            QFile::copy(QString::fromStdString(ledgerOf(entries)), QString::fromStdString(target));
        };
        return job;
    };
    compare(state, into(false), into(true));
    removeFile(target);
}

// The checks alone: a first pass that reads and checks every line, storing
// nothing, as an import that checked before storing would make.
void importChecksOnly(benchmark::State& state)
{
    const int entries = int(state.range(0));
    for (auto _ : state) {
        const auto begin = Clock::now();
        const int fd = ::open(csvOf(entries).c_str(), O_RDONLY);
        csv::FileSource source(fd, QStringLiteral("the CSV"));
        csv::EntryReader reader(source);
        ledger::EntryValues entry;
        std::int64_t n = 0;
        while (reader.next(entry))
            ++n;
        ::close(fd);
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - begin).count());
        if (n != entries)
            state.SkipWithError("wrong count");
    }
}

// An import whose last line is bad: every line read, checked and stored,
// then all of it undone.
void importFailingAtTheEnd(benchmark::State& state)
{
    const int entries = int(state.range(0));
    const std::string bad = pathIn(entries, "bad-last-line.csv");
    if (!QFile::exists(QString::fromStdString(bad))) {
        QFile::copy(QString::fromStdString(csvOf(entries)), QString::fromStdString(bad));
        QFile f(QString::fromStdString(bad));
        f.open(QIODevice::Append);
        f.write(",Income,lots,,,x\r\n");
    }
    for (auto _ : state) {
        const Output target = output(entries, "imported.mdb");
        target.prepare();
        const auto begin = Clock::now();
        std::vector<std::string> argv{kTool, "import-csv", bad, target.path};
        pid_t pid = 0;
        std::vector<char*> args;
        for (const std::string& a : argv)
            args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
        posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ);
        int status = 0;
        waitpid(pid, &status, 0);
        posix_spawn_file_actions_destroy(&actions);
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - begin).count());
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 1 || QFile::exists(QString::fromStdString(target.path)))
            state.SkipWithError("the bad line was not refused");
    }
}

// balance beside the shell's sums of the same columns, and beside its floor:
// a bare program that reads ID, Income, Outcome and Balance of every entry
// in ID order, in whole cents, and walks the balance, without checking
// anything (bench/bare_balance_read.cpp).
void balance(benchmark::State& state)
{
    const int entries = int(state.range(0));
    compare(state, program({kTool, "balance", ledgerOf(entries)}),
            program({"sqlite3", ledgerOf(entries), "select sum(Income), sum(Outcome), count(Balance) from AList"}),
            program({kBareBalanceRead, ledgerOf(entries)}));
}

// The same ledger keeping its balance, with a history of one change of each
// entry (its name), for history.
std::string historyOf(int entries)
{
    return pathIn(entries, "history.mdb");
}

void generateHistory(int entries)
{
    const std::string path = historyOf(entries);
    if (QFile::exists(QString::fromStdString(path)))
        return;
    const std::string work = path + ".tmp";
    removeFile(work);
    QFile::copy(QString::fromStdString(ledgerOf(entries)), QString::fromStdString(work));
    timed(program({kTool, "balance", "--keep", work}));
    sqlite3* db = nullptr;
    sqlite3_open(work.c_str(), &db);
    exec(db, "UPDATE AList SET ActName = substr(ActName, 1, 49) || '!'");
    sqlite3_close(db);
    std::rename(work.c_str(), path.c_str());
}

// The floor of history: every change read newest first, each column as text.
void bareHistory(const std::string& path)
{
    sqlite3* db = nullptr;
    sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(db, "SELECT * FROM AList_history ORDER BY \"Change\" DESC", -1, &s, nullptr);
    std::size_t bytes = 0;
    while (sqlite3_step(s) == SQLITE_ROW) {
        for (int c = 0; c < sqlite3_column_count(s); ++c) {
            benchmark::DoNotOptimize(sqlite3_column_text(s, c));
            bytes += std::size_t(sqlite3_column_bytes(s, c));
        }
    }
    sqlite3_finalize(s);
    sqlite3_close(db);
    benchmark::DoNotOptimize(bytes);
}

void history(benchmark::State& state)
{
    const int entries = int(state.range(0));
    Job bare;
    bare.work = [&] { bareHistory(historyOf(entries)); };
    compare(state, program({kTool, "history", historyOf(entries)}), bare);
}

// The floor of the fix: one UPDATE of the balance for each wrong entry, all
// in one transaction, the new balances known beforehand.
void bareFix(const std::string& path, const std::vector<std::pair<std::int64_t, std::string>>& balances)
{
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    exec(db, "PRAGMA synchronous = FULL; BEGIN IMMEDIATE");
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(db, "UPDATE AList SET Balance = ? WHERE ID = ?", -1, &s, nullptr);
    for (const auto& [id, text] : balances) {
        sqlite3_bind_text(s, 1, text.c_str(), int(text.size()), SQLITE_STATIC);
        sqlite3_bind_int64(s, 2, id);
        sqlite3_step(s);
        sqlite3_reset(s);
    }
    sqlite3_finalize(s);
    exec(db, "COMMIT");
    sqlite3_close(db);
}

std::vector<std::pair<std::int64_t, std::string>> rightBalances(const std::string& path)
{
    std::vector<std::pair<std::int64_t, std::string>> out;
    sqlite3* db = nullptr;
    sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(db, "SELECT ID, Balance FROM AList ORDER BY ID", -1, &s, nullptr);
    while (sqlite3_step(s) == SQLITE_ROW)
        out.emplace_back(sqlite3_column_int64(s, 0), reinterpret_cast<const char*>(sqlite3_column_text(s, 1)));
    sqlite3_finalize(s);
    sqlite3_close(db);
    return out;
}

// A fresh copy of the ledger with every balance wrong, before each run.
std::function<void()> freshWrongLedger(int entries, const std::string& path)
{
    return [entries, path] {
        removeFile(path);
        QFile::copy(QString::fromStdString(wrongOf(entries)), QString::fromStdString(path));
    };
}

void balanceFix(benchmark::State& state)
{
    const int entries = int(state.range(0));
    const auto balances = rightBalances(ledgerOf(entries));
    const std::string path = pathIn(entries, "fix.mdb");
    Job ours = program({kTool, "balance", path, "--fix"});
    ours.prepare = freshWrongLedger(entries, path);
    Job bare;
    bare.prepare = ours.prepare;
    bare.work = [&] { bareFix(path, balances); };
    compare(state, ours, bare);
}

// The shell's page copy of the whole file, as backup makes it.
Job shellBackup(int entries)
{
    const Output copy = output(entries, "shell-backup.mdb");
    return writing({"sqlite3", ledgerOf(entries), ".backup '" + copy.path + "'"}, copy);
}

// copy beside the shell's page copy of the whole file, and beside its floor:
// the shell's INSERT ... SELECT of the rows into a ledger without the
// triggers that keep its balance (with them every row would also be recorded
// in the history table), as the copy fills its own, without checking them.
void copyFileToFile(benchmark::State& state)
{
    const int entries = int(state.range(0));
    const Output out = output(entries, "copy.mdb"), target = output(entries, "shell-copy.mdb");
    Job insertSelect = program(
        {"sqlite3", target.path, "ATTACH '" + ledgerOf(entries) + "' AS source; INSERT INTO main.AList SELECT * FROM source.AList;"});
    insertSelect.prepare = [target] {
        target.prepare();
        ledger::create(QString::fromStdString(target.path), /*keepBalance=*/false);
    };
    compare(state, writing({kTool, "copy", ledgerOf(entries), out.path}, out), shellBackup(entries), insertSelect);
}

void backupFile(benchmark::State& state)
{
    const int entries = int(state.range(0));
    const Output out = output(entries, "backup.mdb");
    compare(state, writing({kTool, "backup", ledgerOf(entries), out.path}, out), shellBackup(entries));
}

// The same with the whole copy read back and checked by SQLite's quick_check.
void backupChecked(benchmark::State& state)
{
    const int entries = int(state.range(0));
    const Output out = output(entries, "backup.mdb");
    Job ours = writing({kTool, "backup", ledgerOf(entries), out.path, "--check"}, out);
    // Before --check, every backup was checked.
    ours.beforeCommand = {kTool, "backup", ledgerOf(entries), out.path};
    compare(state, ours, shellBackup(entries));
}

// ---------------------------------------------------------------------------
// Every command's start, beside the shell's and a bare Qt Core program's
// (bench/bare_qt_core.cpp), which loads what any Qt program loads.

std::string smallLedger()
{
    const std::string path = QDir::temp().filePath(QStringLiteral("ledger-bench/tools-start/small.mdb")).toStdString();
    if (!QFile::exists(QString::fromStdString(path))) {
        QDir().mkpath(QFileInfo(QString::fromStdString(path)).path());
        timed(program({kTool, "demo", path}));
    }
    return path;
}

void versionStart(benchmark::State& state)
{
    compare(state, program({kTool, "--version"}), program({"sqlite3", "-version"}), program({kBareQtCore}));
}

// balance on the 8 entries of "ledgerdb demo".
void balanceStart(benchmark::State& state)
{
    compare(state, program({kTool, "balance", smallLedger()}), program({"sqlite3", "-version"}), program({kBareQtCore}));
}

// ---------------------------------------------------------------------------
// A server.

void run(PGconn* conn, const char* sql)
{
    PGresult* r = PQexec(conn, sql);
    if (PQresultStatus(r) != PGRES_COMMAND_OK && PQresultStatus(r) != PGRES_TUPLES_OK && PQresultStatus(r) != PGRES_COPY_IN) {
        std::fprintf(stderr, "benchmark server: %s", PQerrorMessage(conn));
        std::exit(1);
    }
    PQclear(r);
}

const char* const kSchema = "ledger_tool_bench";

QString inSchema()
{
    return benchServer() + QStringLiteral(" options='-c search_path=%1'").arg(QLatin1String(kSchema));
}

void emptySchema()
{
    PGconn* conn = connectTo(benchServer());
    run(conn, (std::string("DROP SCHEMA IF EXISTS ") + kSchema + " CASCADE; CREATE SCHEMA " + kSchema).c_str());
    PQfinish(conn);
}

// The floor: the ledger's rows read from the file and sent by a bare COPY,
// unchecked, into the same table, committed.
void bareCopyToServer(const std::string& path)
{
    PGconn* conn = connectTo(inSchema());
    run(conn, ledger::LedgerSql::of(postgresDialect())->createTable().toUtf8().constData());
    run(conn, "BEGIN");
    run(conn, "COPY \"AList\" (\"ID\", \"TypeName\", \"Income\", \"Outcome\", \"Balance\", \"ActName\") FROM STDIN");
    sqlite3* db = nullptr;
    sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(db, "SELECT ID, TypeName, Income, Outcome, Balance, ActName FROM AList ORDER BY ID", -1, &s, nullptr);
    std::string buffer;
    while (sqlite3_step(s) == SQLITE_ROW) {
        for (int c = 0; c < 6; ++c) {
            if (c > 0)
                buffer += '\t';
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, c));
            buffer += text ? text : "\\N";
        }
        buffer += '\n';
        if (buffer.size() > 65536) {
            PQputCopyData(conn, buffer.data(), int(buffer.size()));
            buffer.clear();
        }
    }
    PQputCopyData(conn, buffer.data(), int(buffer.size()));
    PQputCopyEnd(conn, nullptr);
    while (PGresult* r = PQgetResult(conn))
        PQclear(r);
    run(conn, "COMMIT");
    sqlite3_finalize(s);
    sqlite3_close(db);
    PQfinish(conn);
}

void copyFileToServer(benchmark::State& state)
{
    const int entries = int(state.range(0));
    Job ours = program({kTool, "copy", ledgerOf(entries), ("pg:" + inSchema()).toStdString()});
    ours.prepare = emptySchema;
    Job bare;
    bare.prepare = emptySchema;
    bare.work = [&] { bareCopyToServer(ledgerOf(entries)); };
    compare(state, ours, bare);
}

struct Row {
    const char* bench;
    const char* ours;
    const char* theirs;
    const char* floor = nullptr;  // where it differs from `theirs` in what it does
};

const Row kRows[] = {
    {"exportToFile", "export --output FILE", "sqlite3 -csv -header ... > FILE"},
    {"exportToStdout", "export > FILE", "sqlite3 -csv -header ... > FILE"},
    {"importCsv", "import-csv into a new ledger", "sqlite3: the ledger's table, then .import --csv"},
    {"importBankCsv", "import-csv of a bank's file (UTF-16, ;, decimal comma, --skip, --amount)", "import-csv of the export's own file"},
    {"importStatement", "import-csv of a statement of 100 entries, 50 in the ledger, left out", "the same with --keep-duplicates"},
    {"balance", "balance", "sqlite3: select sum(Income), sum(Outcome), count(Balance)",
     "bare read of ID, Income, Outcome, Balance in cents, walked"},
    {"balanceFix", "balance --fix, all wrong", "one UPDATE per wrong row, one transaction"},
    {"history", "history of a change of every entry", "bare read of the history, newest first"},
    {"copyFileToFile", "copy file to file", "sqlite3 .backup", "sqlite3: INSERT INTO ... SELECT *, two attached files"},
    {"backupFile", "backup of a file", "sqlite3 .backup"},
    {"backupChecked", "backup --check of a file", "sqlite3 .backup"},
    {"copyFileToServer", "copy file to server", "bare COPY FROM STDIN of the rows"},
};

std::string megabytes(double mb)
{
    return mb > 0 ? std::to_string(int(mb + 0.5)) : "-";
}

void printTable(const Collector& c)
{
    std::printf(
        "\n| command | entries | ledgerdb s | peak MB | beside it | s | peak MB | x | floor | s | peak MB | x floor |\n"
        "|---|---:|---:|---:|---|---:|---:|---:|---|---:|---:|---:|\n");
    for (int entries : kSizes) {
        for (const Row& row : kRows) {
            if (!c.find(row.bench, entries))
                continue;
            auto counter = [&](const char* key) { return c.counter(row.bench, entries, key); };
            std::printf("| %s | %d | %.2f | %s | %s | %.2f | %s | %.2f |", row.ours, entries, counter("s"),
                        megabytes(counter("peak_MB")).c_str(), row.theirs, counter("base_s"), megabytes(counter("base_peak_MB")).c_str(),
                        counter("x_base"));
            if (row.floor)
                std::printf(" %s | %.2f | %s | %.2f |\n", row.floor, counter("floor_s"), megabytes(counter("floor_peak_MB")).c_str(),
                            counter("x_floor"));
            else
                std::printf(" | | | |\n");
        }
    }
    for (int entries : kSizes) {
        if (!c.find("importChecksOnly", entries))
            continue;
        std::printf(
            "\nimport-csv of %d entries: checking every line alone %.2f s; an import refused at its last line "
            "(all read, checked, stored and undone) %.2f s; a successful one %.2f s\n",
            entries, c.time("importChecksOnly", entries), c.time("importFailingAtTheEnd", entries), c.time("importCsv", entries));
    }
    const struct {
        const char* bench;
        const char* ours;
    } starts[] = {{"versionStart", "ledgerdb --version"}, {"balanceStart", "ledgerdb balance, 8 entries"}};
    const bool anyStart = std::any_of(std::begin(starts), std::end(starts), [&](const auto& s) { return c.find(s.bench, 0); });
    if (anyStart)
        std::printf(
            "\n| start | ms | peak MB | sqlite3 -version ms | peak MB | x | bare Qt Core program ms | peak MB | x floor |\n"
            "|---|---:|---:|---:|---:|---:|---:|---:|---:|\n");
    for (const auto& start : starts) {
        if (!c.find(start.bench, 0))
            continue;
        auto counter = [&](const char* key) { return c.counter(start.bench, 0, key); };
        std::printf("| %s | %.1f | %s | %.1f | %s | %.2f | %.1f | %s | %.2f |\n", start.ours, counter("s") * 1e3,
                    megabytes(counter("peak_MB")).c_str(), counter("base_s") * 1e3, megabytes(counter("base_peak_MB")).c_str(),
                    counter("x_base"), counter("floor_s") * 1e3, megabytes(counter("floor_peak_MB")).c_str(), counter("x_floor"));
    }
    if (kBefore.empty())
        return;
    std::printf(
        "\nBefore (%s) and after, in the same rounds (x faster: the median of each round's before / after)\n\n"
        "| command | entries | before s | peak MB | after s | peak MB | x faster |\n|---|---:|---:|---:|---:|---:|---:|\n",
        kBefore.c_str());
    // Seconds, or milliseconds for a start (no entries).
    auto beforeAfter = [&](const char* bench, const char* ours, int entries) {
        if (!c.find(bench, entries) || c.counter(bench, entries, "before_s") <= 0)
            return;
        auto counter = [&](const char* key) { return c.counter(bench, entries, key); };
        const double scale = entries ? 1 : 1e3;
        std::printf("| %s | %d | %.*f%s | %s | %.*f%s | %s | %.2f |\n", ours, entries, entries ? 2 : 1, counter("before_s") * scale,
                    entries ? "" : " ms", megabytes(counter("before_peak_MB")).c_str(), entries ? 2 : 1, counter("s") * scale,
                    entries ? "" : " ms", megabytes(counter("peak_MB")).c_str(), counter("x_faster"));
    };
    for (int entries : kSizes) {
        for (const Row& row : kRows)
            beforeAfter(row.bench, row.ours, entries);
    }
    for (const auto& start : starts)
        beforeAfter(start.bench, start.ours, 0);
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    for (int entries : kSizes) {
        generate(entries);
        const int n = entries > 1000000 ? 1 : 3;
        auto add = [&](const char* name, void (*f)(benchmark::State&), int iterations = 0) {
            benchmark::RegisterBenchmark(name, f)
                ->Arg(entries)
                ->Unit(benchmark::kMillisecond)
                ->UseManualTime()
                ->Iterations(iterations > 0 ? iterations : n);
        };
        // Two rounds even at the larger size, one each way round.
        add("exportToFile", exportToFile, entries > 1000000 ? 2 : 3);
        add("exportToStdout", exportToStdout);
        add("importCsv", importCsv);
        if (entries == 1000000) {
            generateBankFile(entries);
            add("importBankCsv", importBankCsv);
            add("importStatement", importStatement, 5);
        }
        add("importChecksOnly", importChecksOnly);
        add("importFailingAtTheEnd", importFailingAtTheEnd);
        // A few seconds a pair even at the larger size, and then the most
        // at the mercy of what else runs: more pairs.
        add("balance", balance, entries > 1000000 ? 3 : 5);
        add("balanceFix", balanceFix);
        if (entries == 1000000) {
            generateHistory(entries);
            add("history", history);
        }
        add("copyFileToFile", copyFileToFile, entries > 1000000 ? 3 : 5);
        add("backupFile", backupFile, entries > 1000000 ? 3 : 5);
        add("backupChecked", backupChecked);
        if (!benchServer().isEmpty() && entries == 1000000)
            add("copyFileToServer", copyFileToServer);
    }
    // A hundred rounds of a few milliseconds each.
    benchmark::RegisterBenchmark("versionStart", versionStart)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(100);
    benchmark::RegisterBenchmark("balanceStart", balanceStart)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(100);
    Collector collector;
    benchmark::RunSpecifiedBenchmarks(&collector);
    printTable(collector);
    benchmark::Shutdown();
    return 0;
}
