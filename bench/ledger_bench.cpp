// The cash ledger's benchmark: speed and memory on realistic ledgers of
// 10,000, 100,000 and 1,000,000 rows, each figure set against a floor
// measured in the same run. Prints Google Benchmark's table, then a table of
// the figures and their ratios.
#include "app/Unit1.h"
#include "ledger/LedgerSchema.h"
#include "ledger/LedgerStore.h"
#include "platform/data/Connection.h"
#include "platform/data/DataSet.h"
#include "platform/data/Field.h"
#include "platform/datagrid/DataGrid.h"
#include "platform/shell/Application.h"
#include "platform/shell/Dialogs.h"

#include <QDir>
#include <QHeaderView>
#include <QPainter>
#include <QRandomGenerator>
#include <QTest>
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <sqlite3.h>

#include <chrono>
#include <cstdio>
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

// A ledger like a real one: about a third income, amounts with cents, a
// running balance, names of varied length, some of them Chinese.
void generate(int rows)
{
    const QString folder = folderFor(rows);
    const QString path = QDir(folder).filePath(QStringLiteral("LEDGERDB.MDB"));
    if (QFile::exists(path))
        return;
    QDir().mkpath(folder);
    ledger::create(path);
    sqlite3* db = nullptr;
    sqlite3_open(QFile::encodeName(path).constData(), &db);
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO AList (TypeName, Income, Outcome, Balance, ActName) VALUES (?,?,?,?,?)", -1,
                       &insert, nullptr);
    QRandomGenerator random(rows);
    const char* words[] = {"Rent", "Groceries", "Salary", "Bus ticket", "Coffee", "Electricity bill", "Books",
                           "Phone", "Gift for a friend", "Dinner", "Insurance", "Repair of the kitchen tap"};
    const char* chinese[] = {"午餐", "电费", "工资", "房租", "交通费用", "朋友的礼物"};
    long long balance = 0;
    for (int i = 0; i < rows; ++i) {
        const bool income = random.bounded(3) == 0;
        const long long cents = income ? random.bounded(1000, 500000) : random.bounded(50, 80000);
        balance += income ? cents : -cents;
        char amount[32], total[32], name[96];
        std::snprintf(amount, sizeof amount, "%lld.%02lld", cents / 100, cents % 100);
        std::snprintf(total, sizeof total, "%s%lld.%02lld", balance < 0 ? "-" : "", std::llabs(balance) / 100,
                      std::llabs(balance) % 100);
        std::snprintf(name, sizeof name, "%s %u", random.bounded(10) == 0 ? chinese[random.bounded(6)] : words[random.bounded(12)],
                      random.bounded(1000));
        sqlite3_bind_text(insert, 1, income ? "Income" : "Outcome", -1, SQLITE_STATIC);
        if (income) {
            sqlite3_bind_text(insert, 2, amount, -1, SQLITE_TRANSIENT);
            sqlite3_bind_null(insert, 3);
        } else {
            sqlite3_bind_null(insert, 2);
            sqlite3_bind_text(insert, 3, amount, -1, SQLITE_TRANSIENT);
        }
        sqlite3_bind_text(insert, 4, total, -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(insert, 5, name, -1, SQLITE_TRANSIENT);
        sqlite3_step(insert);
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(db);
}

struct InFolder {
    explicit InFolder(int rows) : previous(QDir::currentPath()) { QDir::setCurrent(folderFor(rows)); }
    ~InFolder() { QDir::setCurrent(previous); }
    QString previous;
};

// The ledger table as the window has it.
struct Table {
    QObject owner;
    Connection* connection = new Connection(&owner);
    DataSet* table = new DataSet(&owner);
    TextField* name;
    Table()
    {
        ledger::designConnection(*connection);
        ledger::designTable(*table, *connection);
        ledger::createIdField(&owner, *table);
        ledger::createTypeNameField(&owner, *table);
        ledger::createAmountField(&owner, *table, "Income");
        ledger::createAmountField(&owner, *table, "Outcome");
        ledger::createAmountField(&owner, *table, "Balance");
        name = ledger::createActNameField(&owner, *table);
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
        sqlite3_prepare_v2(db, "SELECT ID, TypeName, Income, Outcome, Balance, ActName FROM AList ORDER BY ID", -1, &s,
                           nullptr);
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
        benchmark::DoNotOptimize(t.table->rowCount());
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

std::size_t heapInUse()
{
    malloc_trim(0);
    return mallinfo2().uordblks;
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
        full = heapInUse() - before;
    }
    state.counters["bytes_per_row"] = double(full - empty) / rows;
}

void storeRow(benchmark::State& state)
{
    InFolder in(int(state.range(0)));
    Table t;
    t.table->open();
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
        char name[32];
        std::snprintf(name, sizeof name, "Bare %d", i);
        sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        sqlite3_bind_text(update, 1, name, -1, SQLITE_TRANSIENT);
        sqlite3_bind_int(update, 2, 1 + i % 1000);
        sqlite3_step(update);
        sqlite3_reset(update);
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        ++i;
    }
    sqlite3_finalize(update);
    sqlite3_close(db);
}

void searchMissing(benchmark::State& state)
{
    InFolder in(int(state.range(0)));
    QuietBoxes boxes;
    auto form = showWindow();
    SearchRequest request;
    request.text = QStringLiteral("no such text");
    for (auto _ : state)
        benchmark::DoNotOptimize(form->DBGridEh1->findNext(request));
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
            case 0: QTest::keyClick(grid, Qt::Key_Down); break;
            case 1: QTest::keyClick(grid, Qt::Key_Tab); break;
            default: {
                const QModelIndex cell = grid->currentIndex().siblingAtColumn(1 + (i / 3) % 5);
                QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, grid->visualRect(cell).center());
            }
            }
        }
    }
    state.counters["notices"] = boxes.shown;
}

// Keeps each run's time, for the table of ratios.
class Collector : public benchmark::ConsoleReporter {
public:
    std::map<std::string, double> seconds;
    std::map<std::string, double> counters;
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs) {
            const std::string name = r.run_name.function_name + "/" + r.run_name.args;
            seconds[name] = r.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(r.time_unit);
            for (const auto& [key, counter] : r.counters)
                counters[name + ":" + key] = counter.value;
        }
    }
};

void printTable(const Collector& c)
{
    auto t = [&](const char* bench, int rows) {
        const auto it = c.seconds.find(std::string(bench) + "/" + std::to_string(rows));
        return it == c.seconds.end() ? 0.0 : it->second;
    };
    std::printf("\n| rows | floor ms | open ms (x floor) | first paint ms (x floor) | bytes/row | store ms (x bare UPDATE) "
                "| search ms (x floor) |\n|---:|---:|---:|---:|---:|---:|---:|\n");
    for (int rows : kSizes) {
        const double floor = t("floorRead", rows);
        const auto bytes = c.counters.find("memoryPerRow/" + std::to_string(rows) + ":bytes_per_row");
        std::printf("| %d | %.1f | %.1f (%.2f) | %.1f (%.2f) | %.0f | %.3f (%.2f) | %.1f (%.2f) |\n", rows, floor * 1e3,
                    t("programOpen", rows) * 1e3, t("programOpen", rows) / floor, t("firstPaint", rows) * 1e3,
                    t("firstPaint", rows) / floor, bytes == c.counters.end() ? 0.0 : bytes->second,
                    t("storeRow", rows) * 1e3, t("storeRow", rows) / t("bareUpdate", rows), t("searchMissing", rows) * 1e3,
                    t("searchMissing", rows) / floor);
    }
    const double small = t("thousandMoves", 1000), big = t("thousandMoves", 1000000);
    std::printf("\n1000 moves (Down, Tab, click; notices recorded): %.1f ms on 1,000 rows, %.1f ms on 1,000,000 rows (x %.2f)\n",
                small * 1e3, big * 1e3, big / small);
}

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // The offscreen platform's remarks would drown the tables.
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& message) {
        if (type != QtDebugMsg && type != QtInfoMsg && !message.contains(QLatin1String("propagateSizeHints")))
            std::fprintf(stderr, "%s\n", qPrintable(message));
    });
    Application app(argc, argv);
    benchmark::Initialize(&argc, argv);
    for (int rows : {0, 1000, 10000, 100000, 1000000})
        generate(rows);
    for (int rows : kSizes) {
        benchmark::RegisterBenchmark("floorRead", floorRead)->Arg(rows)->Unit(benchmark::kMillisecond)->MinTime(1.0);
        benchmark::RegisterBenchmark("programOpen", programOpen)->Arg(rows)->Unit(benchmark::kMillisecond)->MinTime(1.0);
        benchmark::RegisterBenchmark("firstPaint", firstPaint)->Arg(rows)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(1.0);
        benchmark::RegisterBenchmark("memoryPerRow", memoryPerRow)->Arg(rows)->Iterations(1)->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("storeRow", storeRow)->Arg(rows)->Unit(benchmark::kMillisecond)->MinTime(1.0);
        benchmark::RegisterBenchmark("bareUpdate", bareUpdate)->Arg(rows)->Unit(benchmark::kMillisecond)->MinTime(1.0);
        benchmark::RegisterBenchmark("searchMissing", searchMissing)->Arg(rows)->Unit(benchmark::kMillisecond)->MinTime(1.0);
    }
    for (int rows : {1000, 1000000})
        benchmark::RegisterBenchmark("thousandMoves", thousandMoves)->Arg(rows)->Unit(benchmark::kMillisecond)->MinTime(2.0);
    Collector collector;
    benchmark::RunSpecifiedBenchmarks(&collector);
    printTable(collector);
    benchmark::Shutdown();
    return 0;
}
