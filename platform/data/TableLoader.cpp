#include "platform/data/TableLoader.h"

#include "platform/data/DataError.h"

#include <algorithm>
#include <climits>
#include <limits>
#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace {

// Rows reserved ahead from an estimate, at most: keys far apart make it far
// too high, and beyond this the store grows as the rows come (moving pages,
// not copying them).
constexpr std::int64_t kMostRowsReserved = std::int64_t(1) << 24;
// Rows shown for a gap at most, however many the estimate puts in it: keys
// far apart make it far too high, and each row shown costs the view a little.
constexpr std::int64_t kMostRowsInAGap = std::int64_t(1) << 24;
// A row at most this far into a gap is read from the rows before it (or
// after it); one further in, from a key about as far between theirs.
constexpr int kNear = 2048;
// Reads by key that one call may make, at most, to hold a row.
constexpr int kMostReads = 8;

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
        [&](const RowReader& r) { decoder.append(rows, r); }, {});
    rows.fitToRows();
}

void TableLoader::start(SnapshotLoader::EngineFactory openEngine, const TableInfo& table, const std::vector<ColumnSpec>& columns,
                        const RowDecoder& decoder, int keyColumn, int firstRows, RowStore& rows, std::function<void()> wake)
{
    stop();
    rows = RowStore(decoder.storeTypes());
    rows_ = &rows;
    keyed_ = keyColumn >= 0;
    runs_ = std::make_unique<RowRuns>(client_, rows, std::max(keyColumn, 0));
    readRows_ = std::max(firstRows, 1);
    ending_ = false;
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
    runs_.reset();
    rows_ = nullptr;
}

std::optional<std::int64_t> TableLoader::estimate() const
{
    if (!loader_)
        return std::nullopt;
    std::optional<std::int64_t> estimate = loader_->estimate();
    if (!estimate)
        estimate = loader_->waitForEstimate();
    return estimate;
}

int TableLoader::rowCount() const
{
    const int shown = runs_->shownRows();
    const std::optional<std::int64_t> estimate = this->estimate();
    if (ending_ || !estimate || runs_->endsWithLastRow())
        return shown;
    // Until the read has ended another row may come, whatever the estimate
    // says. An estimate too high shows no row that is not there: rows are
    // shown once held, and a move to a row holds it first.
    const std::int64_t coming = std::max<std::int64_t>(*estimate - runs_->rowsAccounted(), 1);
    return int(std::min<std::int64_t>(shown + coming, INT_MAX));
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
    if (arrival.finished) {
        ended = std::move(loader_);
        ending_ = true;
    }
    for (std::unique_ptr<RowStore>& chunk : arrival.chunks) {
        runs_->addScanned(*chunk, tell);
        rowsReceived_ += chunk->rowCount();
        if (loader_)
            loader_->recycle(std::move(chunk));
    }
    if (arrival.failure) {
        stop();
        throw Failed(*arrival.failure);
    }
    if (ended) {
        runs_->scanEnded();
        ended.reset();
        runs_.reset();
        rows_ = nullptr;
        ending_ = false;
        rows.fitToRows();
        giveBackFreedMemory();
        if (tell)
            client_.loadFinished();
    }
}

void TableLoader::take()
{
    if (loader_ && !busy_) {
        const Busy busy(busy_);
        absorb(loader_->take(false), true);
    }
}

void TableLoader::fetchRows(int rows)
{
    // Asked again while the rows it takes in are told (the view that shows
    // them scrolls), the outer call goes on taking them.
    if (busy_)
        return;
    const Busy busy(busy_);
    waitForRows(rows);
}

void TableLoader::waitForRows(int rows)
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
                arrival = client_.waitForArrival([this] { return loader_->take(true); });
            }
            absorb(std::move(arrival), true);
        }
    } catch (...) {
        endWait();
        throw;
    }
    endWait();
}

int TableLoader::holdRow(int row)
{
    if (busy_)
        return row;
    const Busy busy(busy_);
    return readToHold(row);
}

int TableLoader::readToHold(int row)
{
    for (int reads = 0; loader_ && reads < kMostReads; ++reads) {
        const RowRuns::Place place = runs_->placeOf(std::max(row, 0));
        if (!place.inGap)
            return row;
        if (place.run >= runs_->runCount() && runs_->endsWithLastRow())
            return runs_->shownRows() - 1;  // there is no such row: the last one
        if (!keyed_ || !readFor(place, row))
            break;
    }
    if (!loader_ || !runs_->placeOf(std::max(row, 0)).inGap)
        return row;
    // Nothing read by key: the row is waited for. Where rows further on are
    // shown already, it stands where it does once every row is there.
    waitForRows(runs_->runCount() == 0 && row < INT_MAX ? row + 1 : INT_MAX);
    return row;
}

std::optional<int> TableLoader::holdKey(std::int64_t key, int near)
{
    if (busy_)
        return std::nullopt;
    const Busy busy(busy_);
    for (int reads = 0; loader_ && keyed_ && reads < kMostReads; ++reads) {
        const RowRuns::Found found = runs_->find(key);
        if (found.held)
            return found.row;
        const bool atEnd = found.run >= runs_->runCount();
        const std::optional<std::int64_t> after = runs_->keyAfter(found.run);
        std::unique_ptr<RowStore> rows =
            loader_->readRange(KeyRange{key, after ? *after - 1 : std::numeric_limits<std::int64_t>::max()}, false, readRows_);
        if (!rows)
            break;
        if (rows->rowCount() == 0) {
            // None from the key to the next run: its first row is the one.
            if (!atEnd)
                return runs_->runStart(found.run);
            readEnd();
            continue;
        }
        const int gapStart = runs_->runStart(found.run) - runs_->gapBefore(found.run);
        const auto offset = int(std::clamp<std::int64_t>(std::int64_t(near) - gapStart, 1, kMostRowsInAGap));
        runs_->addRun(found.run, offset, *rows, rows->rowCount() < readRows_);
    }
    return std::nullopt;
}

void TableLoader::holdRows(int first, int last)
{
    if (busy_)
        return;
    const Busy busy(busy_);
    for (int reads = 0; loader_ && reads < kMostReads; ++reads) {
        int missing = -1;
        for (int row = std::max(first, 0); row <= last; ++row) {
            const RowRuns::Place place = runs_->placeOf(row);
            if (place.inGap) {
                if (place.run >= runs_->runCount() && runs_->endsWithLastRow())
                    return;
                missing = row;
                break;
            }
        }
        if (missing < 0)
            return;
        readToHold(missing);
    }
}

void TableLoader::fetchEnd()
{
    if (busy_)
        return;
    const Busy busy(busy_);
    readEnd();
}

void TableLoader::readEnd()
{
    if (!loader_ || runs_->endsWithLastRow())
        return;
    if (keyed_) {
        const int run = runs_->runCount();
        const std::optional<std::int64_t> before = runs_->keyBefore(run);
        const KeyRange range{before ? *before + 1 : std::numeric_limits<std::int64_t>::min(), std::numeric_limits<std::int64_t>::max()};
        if (std::unique_ptr<RowStore> rows = loader_->readRange(range, true, readRows_)) {
            if (rows->rowCount() < readRows_) {
                runs_->addAfter(run, *rows, true);  // every row that is left
            } else {
                const std::int64_t estimated = estimate().value_or(0) - runs_->rowsAccounted() - rows->rowCount();
                runs_->addRun(run, int(std::clamp<std::int64_t>(estimated, 1, kMostRowsInAGap)), *rows, true);
            }
            return;
        }
    }
    waitForRows(INT_MAX);
}

bool TableLoader::readFor(const RowRuns::Place& place, int& row)
{
    const int run = place.run;
    const bool atEnd = run >= runs_->runCount();
    const int gap = atEnd ? INT_MAX : runs_->gapBefore(run);
    const int toNext = atEnd ? INT_MAX : gap - place.offset;  // rows from `row` to the next run
    const std::optional<std::int64_t> before = runs_->keyBefore(run), after = runs_->keyAfter(run);
    const KeyRange range{before ? *before + 1 : std::numeric_limits<std::int64_t>::min(),
                         after ? *after - 1 : std::numeric_limits<std::int64_t>::max()};
    if (place.offset < kNear) {
        const int limit = place.offset + readRows_;
        std::unique_ptr<RowStore> rows = loader_->readRange(range, false, limit);
        if (!rows)
            return false;
        runs_->addAfter(run, *rows, rows->rowCount() < limit);
        return true;
    }
    if (atEnd) {
        // Far past every row shown: the end first, then a row between.
        readEnd();
        return true;
    }
    auto readBefore = [&] {
        const int limit = std::min(toNext, kNear) + readRows_;
        const int shown = runs_->shownRows();
        std::unique_ptr<RowStore> rows = loader_->readRange(range, true, limit);
        if (!rows)
            return false;
        runs_->addBefore(run, *rows, rows->rowCount() < limit);
        // The rows came before `row`'s place or went from there, as far as
        // the run after it moved.
        row += runs_->shownRows() - shown;
        return true;
    };
    if (toNext <= kNear)
        return readBefore();
    // Far from both: from the key about as far between theirs as the row
    // stands between the rows.
    const long double share = (long double)(place.offset) / (long double)(gap);
    const auto from = std::int64_t((long double)(range.first) + share * ((long double)(range.last) - (long double)(range.first)));
    std::unique_ptr<RowStore> rows = loader_->readRange(KeyRange{std::clamp(from, range.first, range.last), range.last}, false, readRows_);
    if (!rows)
        return false;
    if (rows->rowCount() == 0)
        return readBefore();  // no row from there on: the last ones before the run
    runs_->addRun(run, place.offset, *rows, rows->rowCount() < readRows_);
    return true;
}
