#include "platform/data/SnapshotLoader.h"

#include "platform/data/DataError.h"

#include <sys/resource.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <exception>

namespace {

// Chunks grow from the first rows to this many, so that the first come at
// once and the rest cost the other thread few takes.
constexpr int kLargestChunk = 65536;

// How much nicer than the window's thread the reader is (see run()).
constexpr int kReaderNice = 10;
// Chunks handed over and not yet taken, at most: a thread that does not take
// them holds the read back instead of a second copy of the table.
constexpr std::size_t kMostWaiting = 8;

std::mutex hookMutex;
SnapshotLoader::HandOverHook handOverHook;
SnapshotLoader::EstimateHook estimateHook;
std::atomic<int> runningThreads{0};

}  // namespace

void SnapshotLoader::setHandOverHook(HandOverHook hook)
{
    const std::lock_guard lock(hookMutex);
    handOverHook = std::move(hook);
}

void SnapshotLoader::setEstimateHook(EstimateHook hook)
{
    const std::lock_guard lock(hookMutex);
    estimateHook = std::move(hook);
}

int SnapshotLoader::running()
{
    return runningThreads.load();
}

SnapshotLoader::SnapshotLoader(EngineFactory openEngine, TableInfo table, std::vector<ColumnSpec> columns, RowDecoder decoder,
                               int firstRows, std::function<void()> wake)
    : openEngine_(std::move(openEngine)),
      table_(std::move(table)),
      columns_(std::move(columns)),
      decoder_(std::move(decoder)),
      firstRows_(std::max(firstRows, 1)),
      wake_(std::move(wake))
{
    {
        const std::lock_guard lock(hookMutex);
        hook_ = handOverHook;
        estimateHook_ = estimateHook;
    }
    ++runningThreads;
    thread_ = std::thread([this] { run(); });
}

SnapshotLoader::~SnapshotLoader()
{
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    thread_.join();
}

std::unique_ptr<RowStore> SnapshotLoader::freshChunk(int rows)
{
    std::unique_ptr<RowStore> chunk;
    {
        const std::lock_guard lock(mutex_);
        if (!spare_.empty()) {
            chunk = std::move(spare_.back());
            spare_.pop_back();
        }
    }
    if (!chunk)
        chunk = std::make_unique<RowStore>(decoder_.storeTypes());
    chunk->reserve(rows);
    return chunk;
}

void SnapshotLoader::recycle(std::unique_ptr<RowStore> chunk)
{
    chunk->clearRows();
    const std::lock_guard lock(mutex_);
    spare_.push_back(std::move(chunk));
}

void SnapshotLoader::run()
{
    // Below the window's thread, as a background job: the first screenful
    // comes while the window waits for it anyway, and the rest of the read
    // takes what the window leaves, so that on a busy machine the window
    // shows and answers first. (On Linux a thread's id names it alone.)
    const auto self = static_cast<id_t>(gettid());
    errno = 0;
    if (const int nice = getpriority(PRIO_PROCESS, self); errno == 0)
        setpriority(PRIO_PROCESS, self, std::min(nice + kReaderNice, 19));
    std::optional<QString> failure;
    std::unique_ptr<RowStore> last;
    try {
        std::int64_t rowsRead = 0;
        {
            std::unique_ptr<Engine> engine = openEngine_();
            int limit = firstRows_;
            std::unique_ptr<RowStore> chunk = freshChunk(limit);
            engine->readSnapshot(
                table_, columns_,
                [this](std::int64_t rows) {
                    if (estimateHook_)
                        rows = estimateHook_(rows);
                    {
                        const std::lock_guard lock(mutex_);
                        estimate_ = rows;
                    }
                    changed_.notify_all();
                },
                [&](const RowReader& row) {
                    if (stopping_.load(std::memory_order_relaxed))
                        throw Stopped();
                    if (requested_.load(std::memory_order_relaxed)) {
                        std::unique_lock lock(mutex_);
                        serve(lock);
                    }
                    decoder_.append(*chunk, row);
                    ++rowsRead;
                    if (chunk->rowCount() >= limit) {
                        handOver(std::move(chunk), rowsRead);
                        limit = std::min(std::max(limit * 4, 1024), kLargestChunk);
                        chunk = freshChunk(limit);
                    }
                },
                [this](SnapshotReads& reads) {
                    const std::lock_guard lock(mutex_);
                    reads_ = &reads;
                    readsOpen_ = true;
                });
            {
                std::unique_lock lock(mutex_);
                closeReads(lock);
            }
            // The transaction and the engine end before the last rows are
            // handed over: once every row is there, nothing of the read is left.
            engine.reset();
            // The last rows and the end come in one take: a small table is
            // whole when the data set opens, and never seems to have more.
            if (chunk->rowCount() > 0) {
                if (hook_) {
                    std::unique_lock lock(mutex_);
                    holdWhileHooked(lock, rowsRead);
                }
                last = std::move(chunk);
            }
        }
    } catch (const Stopped&) {
    } catch (const DataError& e) {
        failure = e.message();
    } catch (const std::exception& e) {
        failure = QStringLiteral("Reading the table failed: %1").arg(QString::fromLocal8Bit(e.what()));
    } catch (...) {
        failure = QStringLiteral("Reading the table failed.");
    }
    end(std::move(failure), std::move(last));
    --runningThreads;
}

void SnapshotLoader::holdWhileHooked(std::unique_lock<std::mutex>& lock, std::int64_t rowsRead)
{
    while (!stopping_) {
        lock.unlock();
        const bool hold = hook_(rowsRead);
        lock.lock();
        if (!hold)
            return;
        if (request_)
            serve(lock);
        else
            changed_.wait_for(lock, std::chrono::milliseconds(2));
    }
}

void SnapshotLoader::serve(std::unique_lock<std::mutex>& lock)
{
    if (!request_ || !readsOpen_)
        return;
    const Request request = *request_;
    request_.reset();
    requested_ = false;
    SnapshotReads* reads = reads_;
    lock.unlock();
    auto rows = std::make_unique<RowStore>(decoder_.storeTypes());
    bool failed = false;
    try {
        reads->readRange(request.range, request.fromEnd, request.limit, [&](const RowReader& r) { decoder_.append(*rows, r); });
    } catch (const DataError&) {
        failed = true;
    } catch (const std::exception&) {
        failed = true;
    }
    lock.lock();
    // A read that failed is not tried again: the rows come with the rest.
    if (failed) {
        readsOpen_ = false;
        rows.reset();
    }
    answer_ = std::move(rows);
    answered_ = true;
    changed_.notify_all();
}

void SnapshotLoader::closeReads(std::unique_lock<std::mutex>&)
{
    readsOpen_ = false;
    reads_ = nullptr;
    request_.reset();
    requested_ = false;
    changed_.notify_all();
}

std::unique_ptr<RowStore> SnapshotLoader::readRange(const KeyRange& range, bool fromEnd, int limit)
{
    std::unique_lock lock(mutex_);
    if (!readsOpen_)
        return nullptr;
    request_ = Request{range, fromEnd, limit};
    answered_ = false;
    answer_.reset();
    requested_ = true;
    changed_.notify_all();
    changed_.wait(lock, [this] { return answered_ || !readsOpen_; });
    if (!answered_)
        return nullptr;
    answered_ = false;
    return std::move(answer_);
}

void SnapshotLoader::handOver(std::unique_ptr<RowStore> chunk, std::int64_t rowsRead)
{
    bool wake = false;
    {
        std::unique_lock lock(mutex_);
        if (hook_)
            holdWhileHooked(lock, rowsRead);
        // A read asked for meanwhile is made while the chunks wait to be taken.
        for (;;) {
            changed_.wait(lock, [this] { return arrived_.size() < kMostWaiting || stopping_ || request_.has_value(); });
            if (stopping_ || !request_)
                break;
            serve(lock);
        }
        if (stopping_)
            throw Stopped();
        arrived_.push_back(std::move(chunk));
        wake = !std::exchange(wakePending_, true);
    }
    changed_.notify_all();
    if (wake && wake_)
        wake_();
}

void SnapshotLoader::end(std::optional<QString> failure, std::unique_ptr<RowStore> last)
{
    bool wake = false;
    {
        std::unique_lock lock(mutex_);
        closeReads(lock);
        if (last) {
            changed_.wait(lock, [this] { return arrived_.size() < kMostWaiting || stopping_; });
            if (!stopping_)
                arrived_.push_back(std::move(last));
        }
        ended_ = true;
        failure_ = std::move(failure);
        wake = !stopping_ && !std::exchange(wakePending_, true);
    }
    changed_.notify_all();
    if (wake && wake_)
        wake_();
}

SnapshotLoader::Arrival SnapshotLoader::take(bool wait)
{
    Arrival arrival;
    {
        std::unique_lock lock(mutex_);
        if (wait)
            changed_.wait(lock, [this] { return !arrived_.empty() || ended_; });
        for (auto& chunk : arrived_)
            arrival.chunks.push_back(std::move(chunk));
        arrived_.clear();
        arrival.finished = ended_ && !failure_ && !stopping_;
        arrival.failure = failure_;
        wakePending_ = false;
    }
    changed_.notify_all();
    return arrival;
}

std::optional<std::int64_t> SnapshotLoader::estimate() const
{
    const std::lock_guard lock(mutex_);
    return estimate_;
}

std::optional<std::int64_t> SnapshotLoader::waitForEstimate() const
{
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return estimate_.has_value() || ended_; });
    return estimate_;
}
