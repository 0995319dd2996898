#include "platform/data/TableLoader.h"

#include "platform/data/DataError.h"

#include <algorithm>
#include <climits>
#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace {

// Rows reserved ahead from an estimate, at most: keys far apart make it far
// too high, and beyond this the store grows as the rows come (moving pages,
// not copying them).
constexpr std::int64_t kMostRowsReserved = std::int64_t(1) << 24;

int rowsToReserve(std::int64_t rows)
{
    return int(std::clamp<std::int64_t>(rows, 0, kMostRowsReserved));
}

// The reading thread's chunks came from a malloc arena of its own, which
// keeps what they took once they are freed (megabytes at a million rows):
// give it back to the system.
void giveBackFreedMemory()
{
#ifdef __GLIBC__
    malloc_trim(0);
#endif
}

}  // namespace

TableLoader::TableLoader(Client& client) : client_(client) {}

TableLoader::~TableLoader() = default;

void TableLoader::readAll(Engine& engine, const TableInfo& table, const std::vector<ColumnSpec>& columns, const RowDecoder& decoder,
                          RowStore& rows)
{
    stop();
    rows = RowStore(decoder.storeTypes());
    // Room for every row at once, from the estimate; what it gives too much
    // goes back once every row is there.
    engine.readSnapshot(
        table, columns, [&](std::int64_t estimate) { rows.reserve(rowsToReserve(estimate)); },
        [&](const RowReader& r) { decoder.append(rows, r); });
    rows.fitToRows();
}

void TableLoader::start(SnapshotLoader::EngineFactory openEngine, const TableInfo& table, const std::vector<ColumnSpec>& columns,
                        const RowDecoder& decoder, int firstRows, RowStore& rows, std::function<void()> wake)
{
    stop();
    rows = RowStore(decoder.storeTypes());
    rows_ = &rows;
    rowsReceived_ = 0;
    reserved_ = false;
    loader_ = std::make_unique<SnapshotLoader>(std::move(openEngine), table, columns, decoder, firstRows, std::move(wake));
    // The first rows (all of a small table) are there before this returns,
    // so that whatever shows them shows them at once.
    while (loader_ && rows.rowCount() == 0) {
        SnapshotLoader::Arrival arrival = loader_->take(true);
        if (arrival.failure) {
            stop();
            throw DataError(*arrival.failure);
        }
        absorb(std::move(arrival), false);
    }
}

void TableLoader::stop()
{
    loader_.reset();
    rows_ = nullptr;
}

int TableLoader::rowCount() const
{
    std::optional<std::int64_t> estimate = loader_->estimate();
    if (!estimate)
        estimate = loader_->waitForEstimate();
    if (!estimate)
        return rows_->rowCount();
    // Until the read has ended another row may come, whatever the estimate
    // says. An estimate too high shows no row that is not there: rows are
    // shown once held, and a move to a row waits for it.
    const std::int64_t coming = std::max<std::int64_t>(*estimate - rowsReceived_, 1);
    return int(std::min<std::int64_t>(rows_->rowCount() + coming, INT_MAX));
}

void TableLoader::absorb(SnapshotLoader::Arrival arrival, bool tell)
{
    RowStore& rows = *rows_;
    if (!reserved_) {
        if (const auto estimate = loader_->estimate()) {
            // The rest of the rows go where they will stay, without a copy.
            rows.reserve(rowsToReserve(rows.rowCount() + std::max<std::int64_t>(*estimate - rowsReceived_, 0)));
            reserved_ = true;
        }
    }
    // The last rows come with the end: once they are in, the row count is
    // exact, and whatever they tell sees it so.
    std::unique_ptr<SnapshotLoader> ended;
    if (arrival.finished)
        ended = std::move(loader_);
    for (std::unique_ptr<RowStore>& chunk : arrival.chunks) {
        const int first = rows.rowCount();
        const int last = first + chunk->rowCount() - 1;
        if (last >= first) {
            if (tell)
                client_.rowsAboutToBeLoaded(first, last);
            rows.append(*chunk);
            rowsReceived_ += chunk->rowCount();
            if (tell)
                client_.rowsLoaded(first, last);
        }
        if (loader_)
            loader_->recycle(std::move(chunk));
    }
    if (arrival.failure) {
        stop();
        throw Failed(*arrival.failure);
    }
    if (ended) {
        ended.reset();
        rows_ = nullptr;
        rows.fitToRows();
        giveBackFreedMemory();
        if (tell)
            client_.loadFinished();
    }
}

void TableLoader::take()
{
    if (loader_)
        absorb(loader_->take(false), true);
}

void TableLoader::fetchRows(int rows)
{
    if (!loader_ || rows_->rowCount() >= rows)
        return;
    bool waited = false;
    auto endWait = [&] {
        if (waited)
            client_.loadWaitEnds();
    };
    try {
        while (loader_ && rows_->rowCount() < rows) {
            SnapshotLoader::Arrival arrival = loader_->take(false);
            if (arrival.chunks.empty() && !arrival.finished && !arrival.failure) {
                if (!waited) {
                    waited = true;
                    client_.loadWaitBegins();
                }
                arrival = loader_->take(true);
            }
            absorb(std::move(arrival), true);
        }
    } catch (...) {
        endWait();
        throw;
    }
    endWait();
}
