// The companion tool's benchmark: each command of ledgerdb on ledgers of
// 1,000,000 and 10,000,000 entries, beside what the sqlite3 shell (or a bare
// loop over SQLite's C API) does with the same data, in the same run, the two
// alternating so that both meet the machine in the same mood. Prints Google
// Benchmark's table, then one of wall-clock times, peak memory (the largest
// resident set, from the kernel) and ratios.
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
#include <QRandomGenerator>
#include <QStringEncoder>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

// The tool measured: the one built beside this program, or $LEDGERDB (a copy
// kept apart, so that a rebuild during a long run does not pull it away).
const std::string kTool = [] {
    const char* given = std::getenv("LEDGERDB");
    return std::string(given && *given ? given : LEDGERDB_PATH);
}();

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

// One program run: its wall-clock time and its largest resident set.
struct Run {
    double seconds = 0;
    double peakMb = 0;
};

// The peak is measured by GNU time: a child spawned from here starts in this
// process's memory, and the kernel's figure for it would count this
// process's own resident set (the benchmark holds 10,000,000 balances).
Run spawn(const std::vector<std::string>& command, const std::string& out = "/dev/null")
{
    const std::string peakFile = QDir::temp().filePath(QStringLiteral("ledger-bench/peak-kb")).toStdString();
    std::vector<std::string> argv{"/usr/bin/time", "-f", "%M", "-o", peakFile};
    argv.insert(argv.end(), command.begin(), command.end());
    std::vector<char*> args;
    for (const std::string& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const auto start = Clock::now();
    pid_t pid = 0;
    if (posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ) != 0) {
        std::fprintf(stderr, "cannot run %s\n", args[0]);
        std::exit(1);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    Run r;
    r.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    if (FILE* peak = std::fopen(peakFile.c_str(), "r")) {
        long kb = 0;
        if (std::fscanf(peak, "%ld", &kb) == 1)
            r.peakMb = double(kb) / 1024.0;
        std::fclose(peak);
    }
    posix_spawn_file_actions_destroy(&actions);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "%s failed\n", command[0].c_str());
        std::exit(1);
    }
    return r;
}

// The same in this process, for the bare loops over the C API.
template <typename Work>
Run inProcess(Work work)
{
    const auto start = Clock::now();
    work();
    return Run{std::chrono::duration<double>(Clock::now() - start).count(), 0};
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
    spawn({kTool, "export", path, "--output", csvOf(entries)});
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

// Runs ours and the other's in turn, `state.iterations()` times each;
// reports ours as the time and the other's as counters.
template <typename Ours, typename Theirs>
void compare(benchmark::State& state, Ours ours, Theirs theirs)
{
    Run mine, other;
    int n = 0;
    for (auto _ : state) {
        const Run a = ours();
        const Run b = theirs();
        state.SetIterationTime(a.seconds);
        mine.seconds += a.seconds;
        other.seconds += b.seconds;
        mine.peakMb = std::max(mine.peakMb, a.peakMb);
        other.peakMb = std::max(other.peakMb, b.peakMb);
        ++n;
    }
    state.counters["base_s"] = other.seconds / n;
    state.counters["x_base"] = mine.seconds / other.seconds;
    state.counters["peak_MB"] = mine.peakMb;
    state.counters["base_peak_MB"] = other.peakMb;
}

std::string output(int entries, const char* name)
{
    const std::string path = pathIn(entries, name);
    removeFile(path);
    removeFile(path + ".ledgerdb-unfinished");
    return path;
}

void exportToFile(benchmark::State& state)
{
    const int entries = int(state.range(0));
    compare(
        state,
        [&] {
            return spawn({kTool, "export", ledgerOf(entries), "--output", output(entries, "out.csv")});
        },
        [&] {
            return spawn({"sqlite3", "-csv", "-header", ledgerOf(entries), "select * from AList"}, output(entries, "shell.csv"));
        });
}

void exportToStdout(benchmark::State& state)
{
    const int entries = int(state.range(0));
    compare(
        state,
        [&] {
            return spawn({kTool, "export", ledgerOf(entries)}, output(entries, "out.csv"));
        },
        [&] {
            return spawn({"sqlite3", "-csv", "-header", ledgerOf(entries), "select * from AList"}, output(entries, "shell.csv"));
        });
}

void importCsv(benchmark::State& state)
{
    const int entries = int(state.range(0));
    compare(
        state,
        [&] {
            return spawn({kTool, "import-csv", csvOf(entries), output(entries, "imported.mdb")});
        },
        [&] {
            return spawn({"sqlite3", output(entries, "shell.db"), ".import --csv " + csvOf(entries) + " AList"});
        });
}

// A bank's file beside the export's own, the same entries into a new ledger:
// what decoding, splitting at another delimiter and the column map cost.
void importBankCsv(benchmark::State& state)
{
    const int entries = int(state.range(0));
    compare(
        state,
        [&] {
            return spawn({kTool, "import-csv", bankCsvOf(entries), output(entries, "bank.mdb"), "--encoding=UTF-16LE", "--delimiter=;",
                          "--decimal=comma", "--skip=2", "--amount=Betrag", "--name=Buchungstag Verwendungszweck"});
        },
        [&] {
            return spawn({kTool, "import-csv", csvOf(entries), output(entries, "imported.mdb")});
        });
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
        removeFile(target);
        QFile::copy(QString::fromStdString(ledgerOf(entries)), QString::fromStdString(target));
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
        return spawn(command);
    };
    compare(
        state, [&] { return into(false); }, [&] { return into(true); });
    removeFile(target);
}

// The checks alone: a first pass that reads and checks every line, storing
// nothing, as an import that checked before storing would make.
void importChecksOnly(benchmark::State& state)
{
    const int entries = int(state.range(0));
    for (auto _ : state) {
        const auto start = Clock::now();
        const int fd = ::open(csvOf(entries).c_str(), O_RDONLY);
        csv::FileSource source(fd, QStringLiteral("the CSV"));
        csv::EntryReader reader(source);
        ledger::EntryValues entry;
        std::int64_t n = 0;
        while (reader.next(entry))
            ++n;
        ::close(fd);
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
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
        const std::string target = output(entries, "imported.mdb");
        const auto start = Clock::now();
        std::vector<std::string> argv{kTool, "import-csv", bad, target};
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
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 1 || QFile::exists(QString::fromStdString(target)))
            state.SkipWithError("the bad line was not refused");
    }
}

// The floor of balance: reading ID, Income, Outcome and Balance of every
// entry in ID order, each by its type.
void bareRead(const std::string& path)
{
    sqlite3* db = nullptr;
    sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(db, "SELECT ID, Income, Outcome, Balance FROM AList ORDER BY ID", -1, &s, nullptr);
    double sum = 0;
    while (sqlite3_step(s) == SQLITE_ROW) {
        sum += double(sqlite3_column_int64(s, 0));
        for (int c = 1; c < 4; ++c)
            sum += sqlite3_column_double(s, c);
    }
    sqlite3_finalize(s);
    sqlite3_close(db);
    benchmark::DoNotOptimize(sum);
}

void balance(benchmark::State& state)
{
    const int entries = int(state.range(0));
    compare(
        state,
        [&] {
            return spawn({kTool, "balance", ledgerOf(entries)});
        },
        [&] { return inProcess([&] { bareRead(ledgerOf(entries)); }); });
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
    spawn({kTool, "balance", "--keep", work});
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
    compare(
        state,
        [&] {
            return spawn({kTool, "history", historyOf(entries)});
        },
        [&] { return inProcess([&] { bareHistory(historyOf(entries)); }); });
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

std::string freshWrongLedger(int entries)
{
    const std::string path = output(entries, "fix.mdb");
    QFile::copy(QString::fromStdString(wrongOf(entries)), QString::fromStdString(path));
    return path;
}

void balanceFix(benchmark::State& state)
{
    const int entries = int(state.range(0));
    const auto balances = rightBalances(ledgerOf(entries));
    compare(
        state,
        [&] {
            const std::string path = freshWrongLedger(entries);
            return spawn({kTool, "balance", path, "--fix"});
        },
        [&] {
            const std::string path = freshWrongLedger(entries);
            return inProcess([&] { bareFix(path, balances); });
        });
}

void copyFileToFile(benchmark::State& state)
{
    const int entries = int(state.range(0));
    compare(
        state,
        [&] {
            return spawn({kTool, "copy", ledgerOf(entries), output(entries, "copy.mdb")});
        },
        [&] {
            // A ledger without the triggers that keep its balance: with them,
            // every row inserted would also be recorded in the history table.
            // The copy fills its target without them too.
            const std::string target = output(entries, "shell-copy.mdb");
            ledger::create(QString::fromStdString(target), /*keepBalance=*/false);
            return spawn(
                {"sqlite3", target, "ATTACH '" + ledgerOf(entries) + "' AS source; INSERT INTO main.AList SELECT * FROM source.AList;"});
        });
}

void backupFile(benchmark::State& state)
{
    const int entries = int(state.range(0));
    const std::string ledger = ledgerOf(entries);
    compare(
        state,
        [&] {
            return spawn({kTool, "backup", ledger, output(entries, "backup.mdb")});
        },
        [&] {
            return spawn({"sqlite3", ledger, ".backup '" + output(entries, "shell-backup.mdb") + "'"});
        });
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
    compare(
        state,
        [&] {
            emptySchema();
            return spawn({kTool, "copy", ledgerOf(entries), ("pg:" + inSchema()).toStdString()});
        },
        [&] {
            emptySchema();
            return inProcess([&] { bareCopyToServer(ledgerOf(entries)); });
        });
}

struct Row {
    const char* bench;
    const char* ours;
    const char* theirs;
};

const Row kRows[] = {
    {"exportToFile", "export --output FILE", "sqlite3 -csv -header ... > FILE"},
    {"exportToStdout", "export > FILE", "sqlite3 -csv -header ... > FILE"},
    {"importCsv", "import-csv into a new ledger", "sqlite3 .import --csv"},
    {"importBankCsv", "import-csv of a bank's file (UTF-16, ;, decimal comma, --skip, --amount)", "import-csv of the export's own file"},
    {"importStatement", "import-csv of a statement of 100 entries, 50 in the ledger, left out", "the same with --keep-duplicates"},
    {"balance", "balance", "bare read of ID, Income, Outcome, Balance"},
    {"balanceFix", "balance --fix, all wrong", "one UPDATE per wrong row, one transaction"},
    {"history", "history of a change of every entry", "bare read of the history, newest first"},
    {"copyFileToFile", "copy file to file", "INSERT INTO ... SELECT, two attached files"},
    {"backupFile", "backup of a file", "sqlite3 .backup"},
    {"copyFileToServer", "copy file to server", "bare COPY FROM STDIN of the rows"},
};

void printTable(const Collector& c)
{
    std::printf(
        "\n| command | entries | ledgerdb s | peak MB | beside it | s | peak MB | x |\n"
        "|---|---:|---:|---:|---|---:|---:|---:|\n");
    for (int entries : kSizes) {
        for (const Row& row : kRows) {
            if (!c.find(row.bench, entries))
                continue;
            const double peak = c.counter(row.bench, entries, "base_peak_MB");
            std::printf("| %s | %d | %.2f | %.0f | %s | %.2f | %s | %.2f |\n", row.ours, entries, c.time(row.bench, entries),
                        c.counter(row.bench, entries, "peak_MB"), row.theirs, c.counter(row.bench, entries, "base_s"),
                        peak > 0 ? std::to_string(int(peak + 0.5)).c_str() : "-", c.counter(row.bench, entries, "x_base"));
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
        add("exportToFile", exportToFile);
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
        add("copyFileToFile", copyFileToFile);
        add("backupFile", backupFile);
        if (!benchServer().isEmpty() && entries == 1000000)
            add("copyFileToServer", copyFileToServer);
    }
    Collector collector;
    benchmark::RunSpecifiedBenchmarks(&collector);
    printTable(collector);
    benchmark::Shutdown();
    return 0;
}
