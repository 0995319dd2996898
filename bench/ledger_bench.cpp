// The cash ledger's benchmark: speed and memory on realistic ledgers of
// 10,000, 100,000 and 1,000,000 rows, each figure set against a floor
// measured in the same run. Prints Google Benchmark's table, then a table of
// the figures and their ratios.
//
// With LEDGER_BENCH_PG set to a libpq connection string, the same ledgers of
// 10,000 and 100,000 rows are also copied to that server (schemas
// ledger_bench_N) and opening and storing are measured there, against a bare
// COPY ... TO STDOUT of the table and a bare UPDATE, each run alternating
// with its floor.
#include "app/Unit1.h"
#include "bench/BenchServer.h"
#include "bench/Collector.h"
#include "ledger/BalanceKeeping.h"
#include "ledger/LedgerCopy.h"
#include "ledger/LedgerFile.h"
#include "ledger/LedgerSchema.h"
#include "ledger/LedgerSql.h"
#include "ledger/LedgerStore.h"
#include "platform/data/Connection.h"
#include "platform/data/DataSet.h"
#include "platform/data/Decimal.h"
#include "platform/data/Field.h"
#include "platform/data/SqlIdentifier.h"
#include "platform/datagrid/DataGrid.h"
#include "platform/shell/Application.h"
#include "platform/shell/Dialogs.h"

#include <benchmark/benchmark.h>
#include <libpq-fe.h>
#include <malloc.h>
#include <sqlite3.h>
#include <xcb/damage.h>
#include <xcb/xcb.h>
#include <QDir>
#include <QHeaderView>
#include <QPainter>
#include <QProcess>
#include <QRandomGenerator>
#include <QTest>
#include <QTimer>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <map>
#include <memory>

namespace {

using Clock = std::chrono::steady_clock;

QString benchRoot()
{
    return QDir::temp().filePath(QStringLiteral("ledger-bench"));
}

QString folderFor(int rows)
{
    return QDir(benchRoot()).filePath(QString::number(rows));
}

// The ledgers of the cold start, whose names are as long as real ones
// (about 24 bytes: two words and a number).
QString coldFolderFor(int rows)
{
    return QDir(benchRoot()).filePath(QStringLiteral("names24-%1").arg(rows));
}

// A ledger like a real one: about a third income, amounts with cents, a
// running balance, names of varied length, some of them Chinese.
void generate(int rows, bool longNames = false)
{
    const QString folder = longNames ? coldFolderFor(rows) : folderFor(rows);
    const QString path = QDir(folder).filePath(QStringLiteral("LEDGERDB.MDB"));
    if (QFile::exists(path))
        return;
    QDir().mkpath(folder);
    ledger::create(path, /*keepBalance=*/false);
    sqlite3* db = nullptr;
    sqlite3_open(QFile::encodeName(path).constData(), &db);
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO AList (TypeName, Income, Outcome, Balance, ActName) VALUES (?,?,?,?,?)", -1, &insert, nullptr);
    QRandomGenerator random(rows);
    const char* words[] = {"Rent",       "Groceries", "Salary",
                           "Bus ticket", "Coffee",    "Electricity bill",
                           "Books",      "Phone",     "Gift for a friend",
                           "Dinner",     "Insurance", "Repair of the kitchen tap"};
    const char* chinese[] = {"午餐", "电费", "工资", "房租", "交通费用", "朋友的礼物"};
    long long balance = 0;
    for (int i = 0; i < rows; ++i) {
        const bool income = random.bounded(3) == 0;
        const long long cents = income ? random.bounded(1000, 500000) : random.bounded(50, 80000);
        balance += income ? cents : -cents;
        const std::string amount = decimal::formatFixed(cents, 2);
        const std::string total = decimal::formatFixed(balance, 2);
        std::string name = random.bounded(10) == 0 ? chinese[random.bounded(6)] : words[random.bounded(12)];
        name += ' ';
        if (longNames) {
            name += words[random.bounded(12)];
            name += ' ';
        }
        name += std::to_string(random.bounded(1000));
        sqlite3_bind_text(insert, 1, income ? "Income" : "Outcome", -1, SQLITE_STATIC);
        if (income) {
            sqlite3_bind_text(insert, 2, amount.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_null(insert, 3);
        } else {
            sqlite3_bind_null(insert, 2);
            sqlite3_bind_text(insert, 3, amount.c_str(), -1, SQLITE_TRANSIENT);
        }
        sqlite3_bind_text(insert, 4, total.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(insert, 5, name.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_step(insert);
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(db);
}

struct InFolder {
    explicit InFolder(int rows) : previous(QDir::currentPath()) { QDir::setCurrent(folderFor(rows)); }
    explicit InFolder(const QString& folder) : previous(QDir::currentPath()) { QDir::setCurrent(folder); }
    ~InFolder() { QDir::setCurrent(previous); }
    QString previous;
};

// The same ledger, kept by the database: a copy that keeps its balance.
QString keptFolderFor(int rows)
{
    return QDir(benchRoot()).filePath(QStringLiteral("kept-%1").arg(rows));
}

// Its incomes are cut to about the outcomes, so that its balances stay
// within what an amount holds (the large ledger's grow past it).
void generateKept(int rows)
{
    const QString folder = keptFolderFor(rows);
    const QString path = QDir(folder).filePath(QStringLiteral("LEDGERDB.MDB"));
    if (QFile::exists(path))
        return;
    QDir().mkpath(folder);
    QFile::copy(QDir(folderFor(rows)).filePath(QStringLiteral("LEDGERDB.MDB")), path);
    sqlite3* db = nullptr;
    sqlite3_open(QFile::encodeName(path).constData(), &db);
    sqlite3_exec(db,
                 "BEGIN; UPDATE AList SET Income = round(Income * 0.32, 2) WHERE Income IS NOT NULL;"
                 " UPDATE AList SET Balance = r.c / 100.0 FROM (SELECT ID, sum(round(coalesce(Income, 0) * 100)"
                 " - round(coalesce(Outcome, 0) * 100)) OVER (ORDER BY ID) AS c FROM AList) AS r WHERE r.ID = AList.ID; COMMIT",
                 nullptr, nullptr, nullptr);
    sqlite3_close(db);
    ledger::LedgerFile file(ledger::Location::inFile(path));
    file.engine().inTransaction([&] {
        file.engine().lockTable(file.table());
        ledger::startKeeping(file);
    });
}

// The ledger table as the window has it.
struct Table {
    QObject owner;
    Connection* connection = new Connection(&owner);
    DataSet* table = new DataSet(&owner);
    ledger::WindowFields fields;
    TextField* name;
    explicit Table(const ledger::Location& where = ledger::Location())
    {
        ledger::designConnection(*connection, where);
        ledger::designTable(*table, *connection);
        fields = ledger::createFields(&owner, *table);
        name = fields.actName;
    }
};

// Notices are counted, not shown.
struct QuietBoxes {
    QuietBoxes()
    {
        dialogs::setPresenter([this](const dialogs::Box&) {
            ++shown;
            return dialogs::Answer::Ok;
        });
    }
    ~QuietBoxes() { dialogs::setPresenter({}); }
    int shown = 0;
};

// Waits until `widget` has been painted once.
class PaintWatch : public QObject {
public:
    explicit PaintWatch(QWidget* widget) { widget->installEventFilter(this); }
    bool painted = false;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            painted = true;
        return false;
    }
};

std::unique_ptr<TForm1> showWindow()
{
    auto form = std::make_unique<TForm1>();
    PaintWatch watch(form->DBGridEh1->viewport());
    form->show();
    while (!watch.painted)
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    // The paint event has been delivered; flush so that it has also finished.
    QCoreApplication::processEvents();
    return form;
}

double seconds(Clock::duration d)
{
    return std::chrono::duration<double>(d).count();
}

const std::vector<int> kSizes{10000, 100000, 1000000};

void floorRead(benchmark::State& state)
{
    const int rows = int(state.range(0));
    const QByteArray path = QFile::encodeName(QDir(folderFor(rows)).filePath(QStringLiteral("LEDGERDB.MDB")));
    for (auto _ : state) {
        sqlite3* db = nullptr;
        sqlite3_open_v2(path.constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
        sqlite3_stmt* s = nullptr;
        sqlite3_prepare_v2(db, "SELECT ID, TypeName, Income, Outcome, Balance, ActName FROM AList ORDER BY ID", -1, &s, nullptr);
        std::size_t bytes = 0;
        while (sqlite3_step(s) == SQLITE_ROW) {
            for (int c = 0; c < 6; ++c) {
                benchmark::DoNotOptimize(sqlite3_column_text(s, c));
                bytes += std::size_t(sqlite3_column_bytes(s, c));
            }
        }
        sqlite3_finalize(s);
        sqlite3_close(db);
        benchmark::DoNotOptimize(bytes);
    }
}

void programOpen(benchmark::State& state)
{
    InFolder in(int(state.range(0)));
    for (auto _ : state) {
        Table t;
        t.table->open();
        t.table->fetchAll();  // the whole snapshot, not only its first rows
        benchmark::DoNotOptimize(t.table->rowCount());
    }
}

// F5 in the window: the snapshot taken again with the cursor on the middle
// entry, as far as the window shows it (reload returns with the first rows
// and the cursor's), and read whole, set against the first open and the floor.
void programReload(benchmark::State& state)
{
    InFolder in(int(state.range(0)));
    Table t;
    t.table->open();
    t.table->fetchAll();
    t.table->moveTo(t.table->rowCount() / 2);
    const bool whole = state.range(1) != 0;
    for (auto _ : state) {
        t.table->reload();
        if (whole)
            t.table->fetchAll();
        benchmark::DoNotOptimize(t.table->rowsHeld());
    }
}

void firstPaint(benchmark::State& state)
{
    InFolder in(int(state.range(0)));
    QuietBoxes boxes;
    for (auto _ : state) {
        const auto start = Clock::now();
        auto form = showWindow();
        state.SetIterationTime(seconds(Clock::now() - start));
        state.PauseTiming();
        form.reset();
        state.ResumeTiming();
    }
}

// Resident memory, freed heap given back first. (The rows' big blocks are
// mapped by the store itself, past malloc's own figures.)
std::size_t heapInUse()
{
    malloc_trim(0);
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    return std::size_t(statm.readAll().split(' ').value(1).toLongLong()) * std::size_t(sysconf(_SC_PAGESIZE));
}

void memoryPerRow(benchmark::State& state)
{
    const int rows = int(state.range(0));
    QuietBoxes boxes;
    std::size_t empty = 0, full = 0;
    for (auto _ : state) {
        {
            InFolder in(0);
            const std::size_t before = heapInUse();
            auto form = showWindow();
            empty = heapInUse() - before;
        }
        InFolder in(rows);
        const std::size_t before = heapInUse();
        auto form = showWindow();
        form->ADOTable1->fetchAll();
        full = heapInUse() - before;
    }
    state.counters["bytes_per_row"] = double(full - empty) / rows;
}

void storeRow(benchmark::State& state)
{
    InFolder in(int(state.range(0)));
    Table t;
    t.table->open();
    t.table->fetchAll();
    int i = 0;
    for (auto _ : state) {
        t.table->moveTo(i % 1000);
        t.name->setAsString(QStringLiteral("Edited %1").arg(i));
        t.table->post();
        ++i;
    }
}

void bareUpdate(benchmark::State& state)
{
    const QByteArray path = QFile::encodeName(QDir(folderFor(int(state.range(0)))).filePath(QStringLiteral("LEDGERDB.MDB")));
    sqlite3* db = nullptr;
    sqlite3_open_v2(path.constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
    sqlite3_exec(db, "PRAGMA synchronous = FULL", nullptr, nullptr, nullptr);
    sqlite3_stmt* update = nullptr;
    sqlite3_prepare_v2(db, "UPDATE AList SET ActName = ? WHERE ID = ?", -1, &update, nullptr);
    int i = 0;
    for (auto _ : state) {
        const std::string name = "Bare " + std::to_string(i);
        sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        sqlite3_bind_text(update, 1, name.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int(update, 2, 1 + i % 1000);
        sqlite3_step(update);
        sqlite3_reset(update);
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        ++i;
    }
    sqlite3_finalize(update);
    sqlite3_close(db);
}

// Changing the amount of the first entry of a ledger that keeps its balance,
// as the window stores it: the triggers move every later balance, and the
// data set reads back the stored row and the later balances. Amounts go up
// and down by turns, so that the ledger stays as it was.
void keptFirstAmount(benchmark::State& state)
{
    InFolder in(keptFolderFor(int(state.range(0))));
    Table t;
    t.table->open();
    Field* outcome = t.fields.outcome;
    Field* balance = t.fields.balance;
    t.table->moveTo(t.table->rowCount() - 1);
    const QString last = balance->asString();
    t.table->moveTo(0);
    const QString original = outcome->asString();
    const QString other = original == QLatin1String("0.01") ? QStringLiteral("0.02") : QStringLiteral("0.01");
    int i = 0;
    for (auto _ : state) {
        t.table->moveTo(0);
        outcome->setAsString(i % 2 == 0 ? other : original);
        t.table->post();
        ++i;
    }
    if (i % 2 == 1) {
        // The window shows what the database made of the later balances.
        t.table->moveTo(t.table->rowCount() - 1);
        if (balance->asString() == last)
            state.SkipWithError("the last balance on screen did not follow the change");
        t.table->moveTo(0);
        outcome->setAsString(original);
        t.table->post();
    }
}

// The same change, as the main thread lives it: the longest time between two
// turns of its event loop from the row change to the later balances shown
// (a timer that fires at every turn; what the user sees as a frozen window).
void keptFirstAmountStall(benchmark::State& state)
{
    InFolder in(keptFolderFor(int(state.range(0))));
    Table t;
    t.table->open();
    // The rest of the background read, which a first store waits for, is not the store's.
    t.table->fetchAll();
    Field* outcome = t.fields.outcome;
    t.table->moveTo(0);
    const QString original = outcome->asString();
    const QString other = original == QLatin1String("0.01") ? QStringLiteral("0.02") : QStringLiteral("0.01");
    Clock::duration worst{};
    Clock::time_point last = Clock::now();
    Clock::duration longest{};
    QTimer tick;
    tick.setInterval(0);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        const Clock::time_point now = Clock::now();
        longest = std::max(longest, now - last);
        last = now;
    });
    tick.start();
    int i = 0;
    for (auto _ : state) {
        t.table->moveTo(0);
        outcome->setAsString(i % 2 == 0 ? other : original);
        QCoreApplication::processEvents();
        last = Clock::now();
        longest = {};
        t.table->post();
        QCoreApplication::processEvents();
        state.SetIterationTime(std::chrono::duration<double>(longest).count());
        worst = std::max(worst, longest);
        ++i;
    }
    state.counters["worst_ms"] = std::chrono::duration<double, std::milli>(worst).count();
    if (i % 2 == 1) {
        t.table->moveTo(0);
        outcome->setAsString(original);
        t.table->post();
    }
}

// Runs `forth` and `back` in turn, each committed, on the ledger in
// `folder` with full durability, and leaves the ledger as it was.
void alternatingUpdates(benchmark::State& state, const QString& folder, const char* forth, const char* back)
{
    const QByteArray path = QFile::encodeName(QDir(folder).filePath(QStringLiteral("LEDGERDB.MDB")));
    sqlite3* db = nullptr;
    sqlite3_open_v2(path.constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
    sqlite3_exec(db, "PRAGMA synchronous = FULL", nullptr, nullptr, nullptr);
    int i = 0;
    for (auto _ : state) {
        sqlite3_exec(db, i % 2 == 0 ? forth : back, nullptr, nullptr, nullptr);
        ++i;
    }
    if (i % 2 == 1)
        sqlite3_exec(db, back, nullptr, nullptr, nullptr);
    sqlite3_close(db);
}

// The floor for it: one bare UPDATE of the balance of every entry after the
// first, committed, in a ledger that does not keep its balance.
void bareShift(benchmark::State& state)
{
    alternatingUpdates(state, folderFor(int(state.range(0))), "UPDATE AList SET Balance = Balance - 0.01 WHERE ID > 1",
                       "UPDATE AList SET Balance = Balance + 0.01 WHERE ID > 1");
}

// What the triggers themselves cost: the first amount of the kept ledger
// changed by one bare UPDATE, committed, as the sqlite3 shell runs it; the
// triggers move every later balance and record the change.
void keptStatement(benchmark::State& state)
{
    alternatingUpdates(state, keptFolderFor(int(state.range(0))), "UPDATE AList SET Outcome = Outcome + 0.01 WHERE ID = 1",
                       "UPDATE AList SET Outcome = Outcome - 0.01 WHERE ID = 1");
}

void searchMissing(benchmark::State& state)
{
    InFolder in(int(state.range(0)));
    QuietBoxes boxes;
    auto form = showWindow();
    form->ADOTable1->fetchAll();
    SearchRequest request;
    request.text = QStringLiteral("no such text");
    for (auto _ : state)
        benchmark::DoNotOptimize(form->DBGridEh1->cursor().findNext(request));
}

void thousandMoves(benchmark::State& state)
{
    InFolder in(int(state.range(0)));
    QuietBoxes boxes;
    auto form = showWindow();
    form->activateWindow();
    (void)QTest::qWaitForWindowActive(form.get());
    DataGrid* grid = form->DBGridEh1;
    for (auto _ : state) {
        state.PauseTiming();
        form->ADOTable1->moveTo(0);
        state.ResumeTiming();
        for (int i = 0; i < 1000; ++i) {
            switch (i % 3) {
                case 0:
                    QTest::keyClick(grid, Qt::Key_Down);
                    break;
                case 1:
                    QTest::keyClick(grid, Qt::Key_Tab);
                    break;
                default: {
                    const QModelIndex cell = grid->currentIndex().siblingAtColumn(1 + (i / 3) % 5);
                    QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, grid->visualRect(cell).center());
                }
            }
        }
    }
    state.counters["notices"] = boxes.shown;
}

// ---------------------------------------------------------------------------
// The same ledgers on a PostgreSQL server.

const std::vector<int> kServerSizes{10000, 100000};

QString schemaFor(int rows)
{
    return QStringLiteral("ledger_bench_%1").arg(rows);
}

QString serverFor(int rows)
{
    return benchServer() + QStringLiteral(" options='-c search_path=%1'").arg(schemaFor(rows));
}

void run(PGconn* conn, const QString& sql)
{
    PGresult* r = PQexec(conn, sql.toUtf8().constData());
    if (PQresultStatus(r) != PGRES_COMMAND_OK && PQresultStatus(r) != PGRES_TUPLES_OK) {
        std::fprintf(stderr, "benchmark setup failed: %s", PQerrorMessage(conn));
        std::exit(1);
    }
    PQclear(r);
}

// The file ledger of `rows` rows, copied to the server once by the tool's own copy.
void generateOnServer(int rows)
{
    PGconn* conn = connectTo(benchServer());
    const QString schema = sqlIdentifier(schemaFor(rows));
    PGresult* count = PQexec(conn, QStringLiteral("SELECT count(*) FROM %1.\"AList\"").arg(schema).toUtf8().constData());
    const bool there = PQresultStatus(count) == PGRES_TUPLES_OK && QByteArray(PQgetvalue(count, 0, 0)).toInt() == rows;
    PQclear(count);
    if (!there) {
        run(conn, QStringLiteral("DROP SCHEMA IF EXISTS %1 CASCADE; CREATE SCHEMA %1").arg(schema));
        ledger::copy(ledger::Location::inFile(QDir(folderFor(rows)).filePath(QStringLiteral("LEDGERDB.MDB"))),
                     ledger::Location::atServer(serverFor(rows)));
        run(conn, QStringLiteral("VACUUM ANALYZE %1.\"AList\"").arg(schema));
    }
    PQfinish(conn);
}

// The floor: connecting and a bare COPY of the table's rows, in key order,
// to the client as text, each row taken and dropped.
Clock::duration floorCopy(const QString& info)
{
    const auto start = Clock::now();
    PGconn* conn = connectTo(info);
    PGresult* r = PQexec(conn,
                         "COPY (SELECT \"ID\", \"TypeName\", \"Income\", \"Outcome\", \"Balance\", \"ActName\""
                         " FROM \"AList\" ORDER BY \"ID\") TO STDOUT");
    if (PQresultStatus(r) != PGRES_COPY_OUT) {
        std::fprintf(stderr, "COPY failed: %s", PQerrorMessage(conn));
        std::exit(1);
    }
    PQclear(r);
    std::size_t bytes = 0;
    char* line = nullptr;
    int n = 0;
    while ((n = PQgetCopyData(conn, &line, 0)) > 0) {
        bytes += std::size_t(n);
        PQfreemem(line);
    }
    while ((r = PQgetResult(conn)))
        PQclear(r);
    PQfinish(conn);
    benchmark::DoNotOptimize(bytes);
    return Clock::now() - start;
}

// Opening the ledger on the server (connecting, the table's design, every
// row into the data set), against the floor. The two alternate, so that both
// meet the machine in the same mood.
void serverOpen(benchmark::State& state)
{
    const QString info = serverFor(int(state.range(0)));
    Clock::duration opens{}, floors{};
    int n = 0;
    for (auto _ : state) {
        floors += floorCopy(info);
        const auto start = Clock::now();
        {
            Table t(ledger::Location::atServer(info));
            t.table->open();
            if (t.table->rowCount() != state.range(0))
                state.SkipWithError("wrong row count");
        }
        const Clock::duration open = Clock::now() - start;
        opens += open;
        state.SetIterationTime(seconds(open));
        ++n;
    }
    state.counters["floor_ms"] = seconds(floors) * 1e3 / n;
    state.counters["x_floor"] = seconds(opens) / seconds(floors);
}

// A store through the data set, against the floor of one bare UPDATE by the
// row's key, committed on its own. The two alternate, so that both meet the
// same disk: a commit waits for the server's log to reach it, and that wait
// is most of either figure and varies from moment to moment.
void serverStoreRow(benchmark::State& state)
{
    const QString info = serverFor(int(state.range(0)));
    Table t(ledger::Location::atServer(info));
    t.table->open();
    PGconn* conn = connectTo(info);
    Clock::duration stores{}, bare{};
    int i = 0;
    for (auto _ : state) {
        auto start = Clock::now();
        t.table->moveTo(i % 1000);
        t.name->setAsString(QStringLiteral("Edited %1").arg(i));
        t.table->post();
        const Clock::duration store = Clock::now() - start;
        stores += store;
        state.SetIterationTime(seconds(store));

        const QByteArray name = "Bare " + QByteArray::number(i), id = QByteArray::number(1001 + i % 1000);
        const char* values[] = {name.constData(), id.constData()};
        start = Clock::now();
        PGresult* r =
            PQexecParams(conn, "UPDATE \"AList\" SET \"ActName\" = $1 WHERE \"ID\" = $2", 2, nullptr, values, nullptr, nullptr, 0);
        bare += Clock::now() - start;
        if (PQresultStatus(r) != PGRES_COMMAND_OK || qstrcmp(PQcmdTuples(r), "1") != 0)
            state.SkipWithError(PQerrorMessage(conn));
        PQclear(r);
        ++i;
    }
    PQfinish(conn);
    state.counters["bare_update_ms"] = seconds(bare) * 1e3 / i;
    state.counters["x_bare"] = seconds(stores) / seconds(bare);
}

// One round trip that changes nothing: what the network and the server's
// loop cost without a commit.
void serverRoundTrip(benchmark::State& state)
{
    PGconn* conn = connectTo(benchServer());
    for (auto _ : state)
        PQclear(PQexecParams(conn, "SELECT 1", 0, nullptr, nullptr, nullptr, nullptr, 0));
    PQfinish(conn);
}

void printTable(const Collector& c)
{
    auto t = [&](const char* bench, int rows) { return c.time(bench, rows); };
    std::printf(
        "\n| rows | floor ms | open ms (x floor) | first paint ms (x floor) | bytes/row | store ms (x bare UPDATE) "
        "| search ms (x floor) |\n|---:|---:|---:|---:|---:|---:|---:|\n");
    for (int rows : kSizes) {
        const double floor = t("floorRead", rows);
        const double bytes = c.counter("memoryPerRow", rows, "bytes_per_row");
        std::printf("| %d | %.1f | %.1f (%.2f) | %.1f (%.2f) | %.0f | %.3f (%.2f) | %.1f (%.2f) |\n", rows, floor * 1e3,
                    t("programOpen", rows) * 1e3, t("programOpen", rows) / floor, t("firstPaint", rows) * 1e3,
                    t("firstPaint", rows) / floor, bytes, t("storeRow", rows) * 1e3, t("storeRow", rows) / t("bareUpdate", rows),
                    t("searchMissing", rows) * 1e3, t("searchMissing", rows) / floor);
    }
    std::printf(
        "\nChanging the first amount of a ledger that keeps its balance (triggers and the window's read-back)\n"
        "\n| rows | change ms | x bare UPDATE of one row | x bare UPDATE of every later balance | x the same UPDATE with the triggers "
        "|\n|---:|---:|---:|---:|---:|\n");
    for (int rows : kSizes) {
        const double kept = t("keptFirstAmount", rows);
        std::printf("| %d | %.1f | %.0f | %.2f | %.2f |\n", rows, kept * 1e3, kept / t("bareUpdate", rows), kept / t("bareShift", rows),
                    kept / t("keptStatement", rows));
    }
    std::printf(
        "\nThe main thread's longest stall during that change (no repaint, no timer)\n\n| rows | stall ms (mean) | worst ms |\n"
        "|---:|---:|---:|\n");
    for (int rows : kSizes)
        std::printf("| %d | %.1f | %.1f |\n", rows, t("keptFirstAmountStall", rows) * 1e3,
                    c.counter("keptFirstAmountStall", rows, "worst_ms"));
    std::printf(
        "\nF5 with the cursor on the middle entry: until the window shows it, and until every row is read again\n"
        "\n| rows | shown ms (x open) | whole ms (x open, x floor) |\n|---:|---:|---:|\n");
    for (int rows : kSizes) {
        const double open = t("programOpen", rows), shown = t("programReloadShown", rows), whole = t("programReloadWhole", rows);
        std::printf("| %d | %.1f (%.2f) | %.1f (%.2f, %.2f) |\n", rows, shown * 1e3, shown / open, whole * 1e3, whole / open,
                    whole / t("floorRead", rows));
    }
    const double small = t("thousandMoves", 1000), big = t("thousandMoves", 1000000);
    std::printf("\n1000 moves (Down, Tab, click; notices recorded): %.1f ms on 1,000 rows, %.1f ms on 1,000,000 rows (x %.2f)\n",
                small * 1e3, big * 1e3, big / small);
    if (benchServer().isEmpty())
        return;
    std::printf(
        "\nPostgreSQL (LEDGER_BENCH_PG); one round trip without a commit: %.3f ms\n"
        "\n| rows | COPY floor ms | open ms (x floor) | store ms (x bare UPDATE) |\n|---:|---:|---:|---:|\n",
        c.time("serverRoundTrip", 0) * 1e3);
    for (int rows : kServerSizes) {
        std::printf("| %d | %.1f | %.1f (%.2f) | %.3f (%.2f; bare %.3f) |\n", rows, c.counter("serverOpen", rows, "floor_ms"),
                    t("serverOpen", rows) * 1e3, c.counter("serverOpen", rows, "x_floor"), t("serverStoreRow", rows) * 1e3,
                    c.counter("serverStoreRow", rows, "x_bare"), c.counter("serverStoreRow", rows, "bare_update_ms"));
    }
}

// ---------------------------------------------------------------------------
// Today's triggers of a ledger that keeps its balance against the older form
// an earlier ledgerdb made (tests/support/olderkeeping), on the kept ledger of
// 1,000,000 entries, in a file and (with LEDGER_BENCH_PG) on the server:
// "ledger_bench --keeping". A change of the first amount through the window's
// data set, one INSERT at the end by another program, and other programs'
// DELETEs of the first entries, each in a transaction rolled back after it is
// timed, so that every run finds the ledger as it was.

enum Form { kOlder = 0, kToday = 1 };
enum Where { kFile = 0, kServer = 1 };
constexpr int kKeptRows = 1000000;
const char* const kFormName[] = {"older", "today"};

QString formFolder(int form)
{
    return QDir(benchRoot()).filePath(QStringLiteral("kept-%1-%2").arg(QLatin1String(kFormName[form])).arg(kKeptRows));
}

QString formServer(int form)
{
    return benchServer() + QStringLiteral(" options='-c search_path=ledger_bench_kept_%1'").arg(QLatin1String(kFormName[form]));
}

ledger::Location formLocation(int form, int where)
{
    if (where == kServer)
        return ledger::Location::atServer(formServer(form));
    return ledger::Location::inFile(QDir(formFolder(form)).filePath(QStringLiteral("LEDGERDB.MDB")));
}

QByteArray olderKeeping(int where)
{
    QFile sql(QStringLiteral(OLDER_KEEPING_DIR "/%1.sql").arg(where == kServer ? "server" : "file"));
    if (!sql.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot read %s\n", qPrintable(sql.fileName()));
        std::exit(1);
    }
    return sql.readAll();
}

// The kept ledger, its triggers made again in `form`.
void generateKeptForm(int form, int where)
{
    const QString source = QDir(keptFolderFor(kKeptRows)).filePath(QStringLiteral("LEDGERDB.MDB"));
    if (where == kFile) {
        const QString path = formLocation(form, kFile).file;
        if (QFile::exists(path))
            return;
        QDir().mkpath(formFolder(form));
        QFile::copy(source, path);
    } else {
        PGconn* conn = connectTo(benchServer());
        const QString schema = QStringLiteral("ledger_bench_kept_%1").arg(QLatin1String(kFormName[form]));
        PGresult* count = PQexec(conn, QStringLiteral("SELECT count(*) FROM %1.\"AList\"").arg(schema).toUtf8().constData());
        const bool there = PQresultStatus(count) == PGRES_TUPLES_OK && QByteArray(PQgetvalue(count, 0, 0)).toInt() == kKeptRows;
        PQclear(count);
        if (there) {
            PQfinish(conn);
            return;
        }
        run(conn, QStringLiteral("DROP SCHEMA IF EXISTS %1 CASCADE; CREATE SCHEMA %1").arg(schema));
        PQfinish(conn);
        ledger::copy(ledger::Location::inFile(source), formLocation(form, kServer));
    }
    ledger::LedgerFile file(formLocation(form, where));
    file.engine().inTransaction([&] {
        file.engine().lockTable(file.table());
        if (form == kToday)
            ledger::startKeeping(file);
        else
            ledger::stopKeeping(file);
    });
    if (form == kOlder)
        file.engine().runScript(QString::fromUtf8(olderKeeping(where)), Operation::Create);
    if (ledger::keepingForm(file) != (form == kToday ? ledger::KeepingForm::Current : ledger::KeepingForm::Older)) {
        std::fprintf(stderr, "the %s ledger does not keep its balance in its form\n", kFormName[form]);
        std::exit(1);
    }
    if (where == kServer) {
        PGconn* conn = connectTo(formServer(form));
        run(conn, QStringLiteral("VACUUM ANALYZE \"AList\""));
        PQfinish(conn);
    }
}

// Another program's connection to the ledger, statements run as they come.
class Writer {
public:
    Writer(int form, int where) : where_(where)
    {
        if (where == kServer) {
            pg_ = connectTo(formServer(form));
        } else {
            sqlite3_open_v2(QFile::encodeName(formLocation(form, kFile).file).constData(), &db_, SQLITE_OPEN_READWRITE, nullptr);
            sqlite3_exec(db_, "PRAGMA synchronous = FULL", nullptr, nullptr, nullptr);
        }
    }
    ~Writer()
    {
        if (pg_)
            PQfinish(pg_);
        if (db_)
            sqlite3_close(db_);
    }
    Writer(const Writer&) = delete;
    Writer& operator=(const Writer&) = delete;
    bool exec(const char* sql)
    {
        if (where_ == kServer) {
            PGresult* r = PQexec(pg_, sql);
            const bool ok = PQresultStatus(r) == PGRES_COMMAND_OK || PQresultStatus(r) == PGRES_TUPLES_OK;
            if (!ok)
                std::fprintf(stderr, "%s: %s", sql, PQerrorMessage(pg_));
            PQclear(r);
            return ok;
        }
        char* error = nullptr;
        const bool ok = sqlite3_exec(db_, sql, nullptr, nullptr, &error) == SQLITE_OK;
        if (!ok)
            std::fprintf(stderr, "%s: %s\n", sql, error);
        sqlite3_free(error);
        return ok;
    }

private:
    int where_;
    PGconn* pg_ = nullptr;
    sqlite3* db_ = nullptr;
};

// The same work on a ledger kept in the older form and on one kept in
// today's, one after the other in each iteration, the order alternating, and
// timed apart: both meet the machine in the same mood. The counters are the
// best time of each, and today's over the older one's.
class FormPair {
public:
    explicit FormPair(benchmark::State& state) : state_(state) {}
    // Times `work(form)` for both forms.
    template <typename Work>
    void both(Work&& work)
    {
        for (const int form : {first_, 1 - first_}) {
            const auto start = Clock::now();
            if (!work(form))
                state_.SkipWithError("the statement failed");
            const double taken = seconds(Clock::now() - start);
            best_[form] = best_[form] == 0 ? taken : std::min(best_[form], taken);
            total_ += taken;
        }
        first_ = 1 - first_;
        state_.SetIterationTime(total_);
        total_ = 0;
    }
    // Times `work(kToday)` alone, where the older form would take too long.
    template <typename Work>
    void todayOnly(Work&& work)
    {
        const auto start = Clock::now();
        if (!work(kToday))
            state_.SkipWithError("the statement failed");
        const double taken = seconds(Clock::now() - start);
        best_[kToday] = best_[kToday] == 0 ? taken : std::min(best_[kToday], taken);
        state_.SetIterationTime(taken);
    }
    ~FormPair()
    {
        state_.counters["older_ms"] = best_[kOlder] * 1e3;
        state_.counters["today_ms"] = best_[kToday] * 1e3;
        if (best_[kOlder] > 0)
            state_.counters["x_older"] = best_[kToday] / best_[kOlder];
    }

private:
    benchmark::State& state_;
    int first_ = kOlder;
    double total_ = 0;
    double best_[2] = {0, 0};
};

// The first entry's amount changed through the window's data set, as
// keptFirstAmount does: argument where.
void formFirstAmount(benchmark::State& state)
{
    const int where = int(state.range(0));
    std::unique_ptr<Table> tables[2];
    QString original[2], other[2];
    int i[2] = {0, 0};
    for (const int form : {kOlder, kToday}) {
        tables[form] = std::make_unique<Table>(formLocation(form, where));
        tables[form]->table->open();
        tables[form]->table->fetchAll();
        tables[form]->table->moveTo(0);
        original[form] = tables[form]->fields.outcome->asString();
        other[form] = original[form] == QLatin1String("0.01") ? QStringLiteral("0.02") : QStringLiteral("0.01");
    }
    {
        FormPair pair(state);
        for (auto _ : state) {
            pair.both([&](int form) {
                Table& t = *tables[form];
                t.table->moveTo(0);
                t.fields.outcome->setAsString(i[form]++ % 2 == 0 ? other[form] : original[form]);
                t.table->post();
                return true;
            });
        }
    }
    for (const int form : {kOlder, kToday}) {
        if (i[form] % 2 == 1) {
            tables[form]->table->moveTo(0);
            tables[form]->fields.outcome->setAsString(original[form]);
            tables[form]->table->post();
        }
    }
}

const char* const kInsert = "INSERT INTO \"AList\" (\"TypeName\", \"Outcome\", \"ActName\") VALUES ('Outcome', 1.5, 'Bench')";

// One INSERT at the end by another program, committed; the entry is
// deleted again untimed: argument where.
void formInsertAtEnd(benchmark::State& state)
{
    const int where = int(state.range(0));
    Writer older(kOlder, where), today(kToday, where);
    Writer* writers[2] = {&older, &today};
    const char* remove = where == kServer ? "DELETE FROM \"AList\" WHERE \"ID\" = (SELECT max(\"ID\") FROM \"AList\")"
                                          : "DELETE FROM AList WHERE ID = (SELECT max(ID) FROM AList)";
    FormPair pair(state);
    for (auto _ : state) {
        pair.both([&](int form) { return writers[form]->exec(kInsert); });
        older.exec(remove);
        today.exec(remove);
    }
}

// A thousand INSERTs at the end by another program in one transaction,
// rolled back untimed: what the triggers add to each new entry, without a
// commit's wait for the disk. Argument where.
void formThousandInserts(benchmark::State& state)
{
    const int where = int(state.range(0));
    Writer older(kOlder, where), today(kToday, where);
    Writer* writers[2] = {&older, &today};
    const char* begin = where == kServer ? "BEGIN" : "BEGIN IMMEDIATE";
    FormPair pair(state);
    for (auto _ : state) {
        older.exec(begin);
        today.exec(begin);
        pair.both([&](int form) {
            for (int i = 0; i < 1000; ++i) {
                if (!writers[form]->exec(kInsert))
                    return false;
            }
            return true;
        });
        older.exec("ROLLBACK");
        today.exec("ROLLBACK");
    }
}

// Another program's DELETE of the first N entries, in a transaction rolled
// back untimed: arguments where, N. The older form on a server only for a
// few entries: its cost grows with their square (10 take minutes, 100 would
// take hours).
void formBulkDelete(benchmark::State& state)
{
    const int where = int(state.range(0));
    const bool todayOnly = where == kServer && state.range(1) > 10;
    Writer older(kOlder, where), today(kToday, where);
    Writer* writers[2] = {&older, &today};
    const QByteArray sql = "DELETE FROM \"AList\" WHERE \"ID\" <= " + QByteArray::number(qlonglong(state.range(1)));
    const char* begin = where == kServer ? "BEGIN" : "BEGIN IMMEDIATE";
    FormPair pair(state);
    for (auto _ : state) {
        older.exec(begin);
        today.exec(begin);
        auto remove = [&](int form) { return writers[form]->exec(sql.constData()); };
        if (todayOnly)
            pair.todayOnly(remove);
        else
            pair.both(remove);
        older.exec("ROLLBACK");
        today.exec("ROLLBACK");
    }
}

// The fast way of a large change to a kept file: keeping stopped, the change,
// every balance from the first changed one set in one statement, keeping
// started again (what "ledgerdb balance --stop-keeping", the change and
// "ledgerdb balance --keep" do, the change not recorded), in a transaction
// rolled back untimed.
void fileDeleteKeepingStopped(benchmark::State& state)
{
    ledger::LedgerFile file(formLocation(kToday, kFile));
    Engine& engine = file.engine();
    const auto sql = ledger::LedgerSql::of(engine);
    const ledger::LedgerNames names = ledger::LedgerNames::of(file);
    const QString remove = QStringLiteral("DELETE FROM \"AList\" WHERE \"ID\" <= %1").arg(state.range(0));
    for (auto _ : state) {
        try {
            engine.inTransaction([&] {
                engine.lockTable(file.table());
                ledger::stopKeeping(file);
                engine.execute(SqlStatement{remove, {}}, Operation::Delete);
                engine.execute(
                    SqlStatement{sql->balancesFrom(names), {SqlParameter{ColumnSpec{{}, ValueType::Integer, 0}, Value::ofNumber(1)}}},
                    Operation::Update);
                ledger::startKeeping(file);
                state.PauseTiming();
                throw DataError(QStringLiteral("rolled back"));
            });
        } catch (const DataError&) {
        }
        state.ResumeTiming();
    }
}

// The best of the runs of each benchmark and its arguments ("name/0/10"),
// the repetitions of one run each, and the counters of its last run.
class BestRuns : public benchmark::ConsoleReporter {
public:
    double best(const std::string& name) const
    {
        const auto it = best_.find(name);
        return it == best_.end() ? 0.0 : it->second;
    }
    double counter(const std::string& name, const std::string& key) const
    {
        const auto it = counters_.find(name + ":" + key);
        return it == counters_.end() ? 0.0 : it->second;
    }
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs) {
            if (r.run_type != Run::RT_Iteration || r.error_occurred)
                continue;
            const double s = r.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(r.time_unit);
            const std::string name = r.run_name.function_name + "/" + r.run_name.args;
            const auto it = best_.find(name);
            if (it == best_.end() || s < it->second)
                best_[name] = s;
            for (const auto& [key, counter] : r.counters)
                counters_[name + ":" + key] = counter.value;
        }
    }

private:
    std::map<std::string, double> best_;
    std::map<std::string, double> counters_;
};

int keepingForms(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    generate(kKeptRows);
    generateKept(kKeptRows);
    std::vector<int> places{kFile};
    if (!benchServer().isEmpty())
        places.push_back(kServer);
    for (const int where : places) {
        for (const int form : {kOlder, kToday})
            generateKeptForm(form, where);
        benchmark::RegisterBenchmark("formFirstAmount", formFirstAmount)
            ->Arg(where)
            ->Unit(benchmark::kMillisecond)
            ->UseManualTime()
            ->Iterations(where == kServer ? 10 : 30);
        benchmark::RegisterBenchmark("formInsertAtEnd", formInsertAtEnd)
            ->Arg(where)
            ->Unit(benchmark::kMillisecond)
            ->UseManualTime()
            ->Iterations(300);
        benchmark::RegisterBenchmark("formThousandInserts", formThousandInserts)
            ->Arg(where)
            ->Unit(benchmark::kMillisecond)
            ->UseManualTime()
            ->Iterations(10);
        for (const int n : {10, 100}) {
            benchmark::RegisterBenchmark("formBulkDelete", formBulkDelete)
                ->Args({where, n})
                ->Unit(benchmark::kMillisecond)
                ->UseManualTime()
                ->Iterations(3);
        }
    }
    benchmark::RegisterBenchmark("fileDeleteKeepingStopped", fileDeleteKeepingStopped)
        ->Arg(100)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(1)
        ->Repetitions(3);
    BestRuns c;
    benchmark::RunSpecifiedBenchmarks(&c);
    std::printf(
        "\nKept ledger of %d entries, today's triggers against the older form (the best of each, runs alternating)\n"
        "\n| statement | where | older form ms | today's ms | today / older |\n|---|---|---:|---:|---:|\n",
        kKeptRows);
    for (const int where : places) {
        const char* place = where == kServer ? "server" : "file";
        auto row = [&](const char* what, const std::string& name) {
            const double o = c.counter(name, "older_ms"), t = c.counter(name, "today_ms");
            if (o > 0)
                std::printf("| %s | %s | %.1f | %.1f | %.2f |\n", what, place, o, t, t / o);
            else
                std::printf("| %s | %s | - | %.1f | - |\n", what, place, t);
        };
        auto name = [&](const char* bench, const char* more = "") {
            return QStringLiteral("%1/%2%3").arg(QLatin1String(bench), QString::number(where), QLatin1String(more)).toStdString();
        };
        row("the first amount changed in the window", name("formFirstAmount"));
        row("one INSERT at the end", name("formInsertAtEnd"));
        row("1,000 INSERTs at the end, one transaction", name("formThousandInserts"));
        row("DELETE of the first 10 entries", name("formBulkDelete", "/10"));
        row("DELETE of the first 100 entries", name("formBulkDelete", "/100"));
    }
    std::printf("\nThe same DELETE of 100 in a file, keeping stopped and started again around it: %.1f ms\n",
                c.best("fileDeleteKeepingStopped/100") * 1e3);
    benchmark::Shutdown();
    return 0;
}

// ---------------------------------------------------------------------------
// A cold start as a user waits for it: each figure from the start of a fresh
// process (this program again, in one of the modes below), beside the floor
// measured the same way, runs alternating.

constexpr const char* kLaunched = "LEDGER_BENCH_LAUNCHED";

double sinceLaunch()
{
    const long long launched = qEnvironmentVariable(kLaunched).toLongLong();
    return double(std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch()).count() - launched) / 1e9;
}

// "VmRSS" (now) or "VmHWM" (the peak) of this process.
long long residentBytes(const QByteArray& which)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(which + ':'))
            return line.mid(which.size() + 1).trimmed().split(' ').front().toLongLong() * 1024;
    }
    return 0;
}

// The floor in a process of its own: open the file, read every row as text.
int coldFloor()
{
    sqlite3* db = nullptr;
    sqlite3_open_v2("LEDGERDB.MDB", &db, SQLITE_OPEN_READWRITE, nullptr);
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(db, "SELECT ID, TypeName, Income, Outcome, Balance, ActName FROM AList ORDER BY ID", -1, &s, nullptr);
    std::size_t bytes = 0;
    while (sqlite3_step(s) == SQLITE_ROW) {
        for (int c = 0; c < 6; ++c) {
            benchmark::DoNotOptimize(sqlite3_column_text(s, c));
            bytes += std::size_t(sqlite3_column_bytes(s, c));
        }
    }
    sqlite3_finalize(s);
    sqlite3_close(db);
    benchmark::DoNotOptimize(bytes);
    std::printf("floor %.6f\n", sinceLaunch());
    return 0;
}

// The window: its first screenful painted, then (as `mode` asks) the whole
// snapshot held and the window closed, Ctrl+End pressed at once, or the
// window closed at once.
int coldWindow(int argc, char** argv, const QString& mode)
{
    Application app(argc, argv);
    QuietBoxes boxes;
    // The rows' blocks are mapped, not taken from the heap: count resident memory.
    const long long before = residentBytes("VmRSS");
    auto form = std::make_unique<TForm1>();
    PaintWatch watch(form->DBGridEh1->viewport());
    form->show();
    while (!watch.painted)
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    QCoreApplication::processEvents();
    std::printf("first %.6f\n", sinceLaunch());
    DataSet* table = form->ADOTable1;
    if (mode == QLatin1String("ctrl-end")) {
        const auto start = Clock::now();
        QTest::keyClick(form->DBGridEh1, Qt::Key_End, Qt::ControlModifier);
        std::printf("ctrl_end %.6f\nmissed %d\n", seconds(Clock::now() - start), int(table->currentRow() != table->rowCount() - 1));
    } else if (mode == QLatin1String("held")) {
        while (table->isLoading())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        std::printf("held %.6f\nrss %lld\n", sinceLaunch(), residentBytes("VmHWM"));
        // The window's own memory counted in too, as a user's would.
        std::printf("bytes_per_row %.1f\n", double(residentBytes("VmRSS") - before) / table->rowCount());
    }
    const auto start = Clock::now();
    form.reset();
    std::printf("close %.6f\n", seconds(Clock::now() - start));
    return 0;
}

// The window over the kept ledger of a million entries, every row held: the
// first entry's amount changed and stored five times, as keptFirstAmount
// does, each change timed from the row change to the store's end with the
// later balances in the snapshot and the grid painted; the resident memory
// before, after the first change and after the fifth.
int coldKeptChanges(int argc, char** argv)
{
    Application app(argc, argv);
    QuietBoxes boxes;
    auto form = std::make_unique<TForm1>();
    PaintWatch watch(form->DBGridEh1->viewport());
    form->show();
    while (!watch.painted)
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    DataSet* table = form->ADOTable1;
    while (table->isLoading())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    QCoreApplication::processEvents();
    malloc_trim(0);
    const long long before = residentBytes("VmRSS");
    Field* outcome = form->ADOTable1Outcome;
    table->moveTo(0);
    const QString original = outcome->asString();
    const QString other = original == QLatin1String("0.01") ? QStringLiteral("0.02") : QStringLiteral("0.01");
    for (int i = 1; i <= 6; ++i) {
        const auto start = Clock::now();
        table->moveTo(0);
        outcome->setAsString(i % 2 == 1 ? other : original);
        table->post();
        form->DBGridEh1->viewport()->repaint();
        std::printf("change%d %.6f\n", i, seconds(Clock::now() - start));
        if (i == 1 || i == 5)
            std::printf("rss%d %lld\n", i, residentBytes("VmRSS") - before);
    }
    return 0;
}

// Runs this program in `mode` in the cold ledger of `rows` rows; its figures.
std::map<std::string, double> coldRun(const QString& self, int rows, const QString& mode)
{
    QProcess child;
    child.setWorkingDirectory(coldFolderFor(rows));
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    const auto launched = std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch()).count();
    env.insert(QString::fromLatin1(kLaunched), QString::number(launched));
    child.setProcessEnvironment(env);
    child.start(self, {QStringLiteral("--cold-child"), mode});
    child.waitForFinished(-1);
    std::map<std::string, double> figures;
    for (const QByteArray& line : child.readAllStandardOutput().split('\n')) {
        const QList<QByteArray> parts = line.split(' ');
        if (parts.size() == 2)
            figures[parts[0].toStdString()] = parts[1].toDouble();
    }
    return figures;
}

double median(std::vector<double> v)
{
    if (v.empty())
        return 0.0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// The window's kept changes in processes of their own (coldKeptChanges).
void keptChanges(const QString& self)
{
    std::map<std::string, std::vector<double>> f;
    for (int run = 0; run < 5; ++run) {
        QProcess child;
        child.setWorkingDirectory(keptFolderFor(1000000));
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        child.setProcessEnvironment(env);
        child.start(self, {QStringLiteral("--cold-child"), QStringLiteral("kept-changes")});
        child.waitForFinished(-1);
        for (const QByteArray& line : child.readAllStandardOutput().split('\n')) {
            const QList<QByteArray> parts = line.split(' ');
            if (parts.size() == 2)
                f[parts[0].toStdString()].push_back(parts[1].toDouble());
        }
    }
    std::vector<double> changes;
    for (int i = 2; i <= 6; ++i)
        changes.insert(changes.end(), f["change" + std::to_string(i)].begin(), f["change" + std::to_string(i)].end());
    std::printf(
        "\nThe window over the kept ledger of 1,000,000 entries, the first amount changed (medians of five processes):\n\n"
        "| first change ms | later changes ms | RSS growth after one MiB | after five MiB |\n|---:|---:|---:|---:|\n"
        "| %.1f | %.1f | %.1f | %.1f |\n",
        median(f["change1"]) * 1e3, median(changes) * 1e3, median(f["rss1"]) / 1048576.0, median(f["rss5"]) / 1048576.0);
}

void coldStart(const QString& self)
{
    std::printf(
        "\nCold start (process start to the figure; names ~24 bytes; medians of alternating runs):\n\n"
        "| rows | floor s | first screenful s (x floor) | whole snapshot s (x floor) | bytes/row | bytes/added row "
        "| peak RSS MB | close s | Ctrl+End at once s |\n|---:|---:|---:|---:|---:|---:|---:|---:|---:|\n");
    // What a row costs apart from the window's own memory: the growth from
    // a ledger a tenth the size.
    constexpr int kSmaller = 100000;
    generate(kSmaller, true);
    std::vector<double> smaller;
    for (int run = 0; run < 3; ++run)
        smaller.push_back(coldRun(self, kSmaller, QStringLiteral("held"))["bytes_per_row"] * kSmaller);
    const double smallerGrowth = median(smaller);
    for (int rows : {1000000, 10000000}) {
        generate(rows, true);
        const bool huge = rows > 1000000;
        std::map<std::string, std::vector<double>> f;
        for (int run = 0; run < (huge ? 3 : 7); ++run) {
            for (const QString& mode : {QStringLiteral("floor"), QStringLiteral("held"), QStringLiteral("ctrl-end")}) {
                if (huge && mode == QLatin1String("held"))
                    continue;  // the first screenful is the point here
                for (const auto& [key, value] : coldRun(self, rows, mode))
                    f[mode.toStdString() + "." + key].push_back(value);
            }
        }
        const double floor = median(f["floor.floor"]);
        const double first = median(f["ctrl-end.first"].empty() ? f["held.first"] : f["ctrl-end.first"]);
        const double held = median(f["held.held"]);
        const QString dash = QStringLiteral("-");
        const double perRow = median(f["held.bytes_per_row"]);
        std::printf("| %d | %.3f | %.3f (%.2f) | %s | %s | %s | %s | %.3f | %.3f |\n", rows, floor, first, first / floor,
                    qPrintable(huge ? dash : QStringLiteral("%1 (%2)").arg(held, 0, 'f', 3).arg(held / floor, 0, 'f', 2)),
                    qPrintable(huge ? dash : QString::number(perRow, 'f', 0)),
                    qPrintable(huge ? dash : QString::number((perRow * rows - smallerGrowth) / (rows - kSmaller), 'f', 0)),
                    qPrintable(huge ? dash : QString::number(median(f["held.rss"]) / 1048576.0, 'f', 0)),
                    median(huge ? f["ctrl-end.close"] : f["held.close"]), median(f["ctrl-end.ctrl_end"]));
        const auto& missed = f["ctrl-end.missed"];
        if (std::find(missed.begin(), missed.end(), 1.0) != missed.end())
            std::printf("Ctrl+End did not land on the last row\n");
    }
    std::printf(
        "(close: the window destroyed after the whole snapshot at 1,000,000 rows, during the read at 10,000,000;"
        " Ctrl+End pressed at the first paint, until it has landed on the last row;"
        " bytes/added row: the growth beyond that of a 100,000-row ledger, per row)\n");
}

// ---------------------------------------------------------------------------
// The window's start as a user sees it: from the program's start to its
// window mapped on an X server (Xvfb, no window manager), and to the first
// frame drawn in it, beside a bare Qt Widgets program that shows an empty
// QTableView in a window of the same size (bench/bare_qt_window.cpp), the
// floor of any Qt program here. Project1 itself, the program a user starts
// ($PROJECT1 for another build of it), on an empty ledger and on one of
// 10,000,000 entries. Wall-clock times vary with what else the machine runs;
// the main thread's time on the CPU until the window is mapped much less.

// One start: seconds from the program's start to its window mapped and to
// its first frame, the main thread's seconds on the CPU until mapped, and
// the program's largest resident set (MB) by its first frame.
struct WindowStart {
    double mapped = -1;
    double drawn = -1;
    double cpuAtMap = -1;
    double peakMB = -1;
};

// The main thread's time on the CPU so far (its first figure in schedstat).
double cpuSeconds(pid_t pid)
{
    QFile stat(QStringLiteral("/proc/%1/schedstat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return -1;
    return stat.readAll().split(' ').value(0).toDouble() / 1e9;
}

// The process's largest resident set so far, in MB (VmHWM in its status).
double peakMegabytes(pid_t pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    }
    return -1;
}

// Watches an X server for the first top-level window mapped and what is drawn in it.
class MapWatch {
public:
    explicit MapWatch(const QByteArray& display) : c_(xcb_connect(display.constData(), nullptr))
    {
        if (xcb_connection_has_error(c_))
            return;
        xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c_)).data;
        const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(c_, screen->root, XCB_CW_EVENT_MASK, &mask);
        free(xcb_damage_query_version_reply(c_, xcb_damage_query_version(c_, 1, 1), nullptr));
        damage_ = xcb_get_extension_data(c_, &xcb_damage_id);
        xcb_flush(c_);
        ok_ = damage_ && damage_->present;
    }
    ~MapWatch() { xcb_disconnect(c_); }
    bool ok() const { return ok_; }

    // Starts `program` in `folder` with `env`, waits for its window, then ends it.
    WindowStart time(const QString& program, const QString& folder, const QStringList& env)
    {
        WindowStart w;
        const QByteArray path = QFile::encodeName(program);
        std::vector<QByteArray> envBytes;
        for (const QString& e : env)
            envBytes.push_back(e.toLocal8Bit());
        std::vector<char*> envp;
        for (QByteArray& e : envBytes)
            envp.push_back(e.data());
        envp.push_back(nullptr);
        const QByteArray dir = QFile::encodeName(folder);
        const auto begin = Clock::now();
        const pid_t pid = fork();
        if (pid == 0) {
            if (chdir(dir.constData()) != 0)
                _exit(126);
            const int null = ::open("/dev/null", O_WRONLY);
            dup2(null, STDOUT_FILENO);
            dup2(null, STDERR_FILENO);
            char* argv[] = {const_cast<char*>(path.constData()), nullptr};
            execve(path.constData(), argv, envp.data());
            _exit(127);
        }
        int damages = 0;
        const int fd = xcb_get_file_descriptor(c_);
        while (w.drawn < 0 && seconds(Clock::now() - begin) < 20) {
            while (xcb_generic_event_t* e = xcb_poll_for_event(c_)) {
                const int type = e->response_type & 0x7f;
                if (type == XCB_MAP_NOTIFY && w.mapped < 0) {
                    const auto* m = reinterpret_cast<xcb_map_notify_event_t*>(e);
                    if (!m->override_redirect) {
                        w.mapped = seconds(Clock::now() - begin);
                        w.cpuAtMap = cpuSeconds(pid);
                        const xcb_damage_damage_t d = xcb_generate_id(c_);
                        xcb_damage_create(c_, d, m->window, XCB_DAMAGE_REPORT_LEVEL_RAW_RECTANGLES);
                        xcb_flush(c_);
                    }
                } else if (type == damage_->first_event + XCB_DAMAGE_NOTIFY) {
                    // The first rectangle is the window's own background as
                    // it is mapped; the second, the first frame Qt draws.
                    if (++damages == 2) {
                        w.drawn = seconds(Clock::now() - begin);
                        w.peakMB = peakMegabytes(pid);
                    }
                }
                free(e);
            }
            pollfd ready{fd, POLLIN, 0};
            poll(&ready, 1, 5);
        }
        kill(pid, SIGTERM);
        waitpid(pid, nullptr, 0);
        // Events of the window that is gone.
        while (xcb_generic_event_t* e = xcb_poll_for_event(c_))
            free(e);
        return w;
    }

private:
    xcb_connection_t* c_;
    const xcb_query_extension_reply_t* damage_ = nullptr;
    bool ok_ = false;
};

// An X server of its own; nothing when Xvfb cannot be started.
class Xvfb {
public:
    Xvfb()
    {
        server_.start(QStringLiteral("Xvfb"),
                      {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"), QStringLiteral("0"),
                       QStringLiteral("1920x1080x24"), QStringLiteral("-nolisten"), QStringLiteral("tcp")});
        if (!server_.waitForStarted(5000))
            return;
        while (!server_.canReadLine() && server_.waitForReadyRead(5000)) {
        }
        const QByteArray number = server_.readLine().trimmed();
        if (!number.isEmpty())
            display_ = ':' + number;
    }
    ~Xvfb()
    {
        server_.terminate();
        server_.waitForFinished(5000);
    }
    QByteArray display() const { return display_; }

private:
    QProcess server_;
    QByteArray display_;
};

void windowStart()
{
    const Xvfb server;
    if (server.display().isEmpty()) {
        std::printf("\n(the window's start on an X server: Xvfb is not installed)\n");
        return;
    }
    MapWatch watch(server.display());
    if (!watch.ok()) {
        std::printf("\n(the window's start on an X server: no DAMAGE extension)\n");
        return;
    }
    const QString project1 = qEnvironmentVariableIsEmpty("PROJECT1") ? QStringLiteral(PROJECT1_PATH) : qEnvironmentVariable("PROJECT1");
    // As the X11 tests do: no session bus, so that nothing waits for one to start.
    const QStringList env{QStringLiteral("DISPLAY=") + QString::fromLatin1(server.display()),
                          QStringLiteral("QT_QPA_PLATFORM=xcb"),
                          QStringLiteral("DBUS_SESSION_BUS_ADDRESS=unix:path=/nonexistent"),
                          QStringLiteral("LANG=C.UTF-8"),
                          QStringLiteral("HOME=") + QDir::homePath(),
                          QStringLiteral("PATH=/usr/bin:/bin")};
    generate(0);
    generate(10000000, true);
    struct Program {
        const char* name;
        QString path;
        QString folder;
    };
    std::vector<Program> programs{
        {"bare Qt Widgets program, empty QTableView", QStringLiteral(BENCH_DIR "/bare_qt_window"), folderFor(0)},
        {"Project1, empty ledger", project1, folderFor(0)},
        {"Project1, 10,000,000 entries", project1, coldFolderFor(10000000)},
    };
    // An earlier build of the window ($PROJECT1_BEFORE), in the same rounds.
    if (const QString before = qEnvironmentVariable("PROJECT1_BEFORE"); !before.isEmpty()) {
        programs.push_back({"Project1 before, empty ledger", before, folderFor(0)});
        programs.push_back({"Project1 before, 10,000,000 entries", before, coldFolderFor(10000000)});
    }
    constexpr int kRounds = 30;
    std::vector<std::vector<WindowStart>> starts(programs.size());
    for (int round = 0; round < kRounds; ++round) {
        for (std::size_t p = 0; p < programs.size(); ++p)
            starts[p].push_back(watch.time(programs[p].path, programs[p].folder, env));
    }
    std::printf(
        "\nThe window's start on an X server (Xvfb, no window manager), from the program's start; medians of %d alternating "
        "runs, x: the median of each run's ratio to the bare program's in the same round\n\n"
        "| program | mapped ms (x) | main thread's CPU until mapped ms (x) | first frame drawn ms (x) | peak MB by the first frame (x) |\n"
        "|---|---:|---:|---:|---:|\n",
        kRounds);
    for (std::size_t p = 0; p < programs.size(); ++p) {
        auto figure = [&](double WindowStart::*field, double scale = 1e3) {
            std::vector<double> values, ratios;
            for (int r = 0; r < kRounds; ++r) {
                const double v = starts[p][std::size_t(r)].*field, bare = starts[0][std::size_t(r)].*field;
                if (v < 0 || bare <= 0)
                    continue;
                values.push_back(v);
                ratios.push_back(v / bare);
            }
            return QStringLiteral("%1 (%2)").arg(median(values) * scale, 0, 'f', 1).arg(median(ratios), 0, 'f', 2).toStdString();
        };
        std::printf("| %s | %s | %s | %s | %s |\n", programs[p].name, figure(&WindowStart::mapped).c_str(),
                    figure(&WindowStart::cpuAtMap).c_str(), figure(&WindowStart::drawn).c_str(), figure(&WindowStart::peakMB, 1).c_str());
    }
}
}  // namespace

int main(int argc, char** argv)
{
    if (argc == 3 && std::strcmp(argv[1], "--cold-child") == 0) {
        const QString mode = QString::fromLatin1(argv[2]);
        if (mode == QLatin1String("floor"))
            return coldFloor();
        if (mode == QLatin1String("kept-changes"))
            return coldKeptChanges(argc, argv);
        return coldWindow(argc, argv, mode);
    }
    // With --keeping, only the comparison of the forms of keeping.
    if (argc > 1 && std::strcmp(argv[argc - 1], "--keeping") == 0) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        int args = argc - 1;
        Application app(args, argv);
        return keepingForms(args, argv);
    }
    // With --cold, only the cold start; with --window, only the window's
    // start on an X server; with --kept, only the window's kept changes.
    const bool coldOnly = argc > 1 && std::strcmp(argv[argc - 1], "--cold") == 0;
    const bool windowOnly = argc > 1 && std::strcmp(argv[argc - 1], "--window") == 0;
    const bool keptOnly = argc > 1 && std::strcmp(argv[argc - 1], "--kept") == 0;
    if (coldOnly || windowOnly || keptOnly)
        --argc;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    Application app(argc, argv);
    if (windowOnly) {
        windowStart();
        return 0;
    }
    if (coldOnly) {
        coldStart(QCoreApplication::applicationFilePath());
        windowStart();
        return 0;
    }
    if (keptOnly) {
        generate(1000000);
        generateKept(1000000);
        keptChanges(QCoreApplication::applicationFilePath());
        return 0;
    }
    benchmark::Initialize(&argc, argv);
    for (int rows : {0, 1000, 10000, 100000, 1000000})
        generate(rows);
    for (int rows : kSizes)
        generateKept(rows);
    for (int rows : kSizes) {
        benchmark::RegisterBenchmark("floorRead", floorRead)->Arg(rows)->Unit(benchmark::kMillisecond)->MinTime(1.0);
        benchmark::RegisterBenchmark("programOpen", programOpen)->Arg(rows)->Unit(benchmark::kMillisecond)->MinTime(1.0);
        benchmark::RegisterBenchmark("programReloadShown", programReload)->Args({rows, 0})->Unit(benchmark::kMillisecond)->MinTime(1.0);
        benchmark::RegisterBenchmark("programReloadWhole", programReload)->Args({rows, 1})->Unit(benchmark::kMillisecond)->MinTime(1.0);
        benchmark::RegisterBenchmark("firstPaint", firstPaint)->Arg(rows)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(1.0);
        benchmark::RegisterBenchmark("memoryPerRow", memoryPerRow)->Arg(rows)->Iterations(1)->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("storeRow", storeRow)->Arg(rows)->Unit(benchmark::kMillisecond)->MinTime(1.0);
        benchmark::RegisterBenchmark("bareUpdate", bareUpdate)->Arg(rows)->Unit(benchmark::kMillisecond)->MinTime(1.0);
        benchmark::RegisterBenchmark("keptFirstAmount", keptFirstAmount)->Arg(rows)->Unit(benchmark::kMillisecond)->MinTime(1.0);
        benchmark::RegisterBenchmark("keptFirstAmountStall", keptFirstAmountStall)
            ->Arg(rows)
            ->Unit(benchmark::kMillisecond)
            ->UseManualTime()
            ->Iterations(rows >= 1000000 ? 6 : 20);
        benchmark::RegisterBenchmark("bareShift", bareShift)->Arg(rows)->Unit(benchmark::kMillisecond)->MinTime(1.0);
        benchmark::RegisterBenchmark("keptStatement", keptStatement)->Arg(rows)->Unit(benchmark::kMillisecond)->MinTime(1.0);
        benchmark::RegisterBenchmark("searchMissing", searchMissing)->Arg(rows)->Unit(benchmark::kMillisecond)->MinTime(1.0);
    }
    for (int rows : {1000, 1000000})
        benchmark::RegisterBenchmark("thousandMoves", thousandMoves)->Arg(rows)->Unit(benchmark::kMillisecond)->MinTime(2.0);
    if (!benchServer().isEmpty()) {
        benchmark::RegisterBenchmark("serverRoundTrip", serverRoundTrip)->Unit(benchmark::kMillisecond)->MinTime(1.0);
        for (int rows : kServerSizes) {
            generateOnServer(rows);
            benchmark::RegisterBenchmark("serverOpen", serverOpen)
                ->Arg(rows)
                ->Unit(benchmark::kMillisecond)
                ->UseManualTime()
                ->Iterations(rows > 10000 ? 20 : 60);
            benchmark::RegisterBenchmark("serverStoreRow", serverStoreRow)
                ->Arg(rows)
                ->Unit(benchmark::kMillisecond)
                ->UseManualTime()
                ->Iterations(2000);
        }
    }
    Collector collector;
    benchmark::RunSpecifiedBenchmarks(&collector);
    printTable(collector);
    keptChanges(QCoreApplication::applicationFilePath());
    coldStart(QCoreApplication::applicationFilePath());
    windowStart();
    benchmark::Shutdown();
    return 0;
}
