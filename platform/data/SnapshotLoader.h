#pragma once

#include "platform/data/Engine.h"
#include "platform/data/RowDecoder.h"
#include "platform/data/RowStore.h"

#include <QString>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

// Reads a table's snapshot on a thread of its own, over an engine of its own,
// in one read transaction: first an estimate of the row count, which the
// engine takes without reading every row (see Engine::readSnapshot), then
// the first rows as soon as they are read, then the rest in chunks. The thread that made the loader takes
// the chunks as they come, or waits for them; nothing it holds is touched by
// the reading thread, which fills chunks of its own.
//
// Meanwhile, where the engine can (SnapshotReads), the thread that made the
// loader can have other rows of the snapshot read at once, by key range, in
// the same read transaction: the reading thread reads them between two rows
// of its own read.
//
// Destroying the loader stops the read and waits for its thread to end: a
// read stops between two rows, and its transaction is rolled back.
class SnapshotLoader {
public:
    using EngineFactory = std::function<std::unique_ptr<Engine>()>;

    // What the reading thread has handed over since the last take.
    struct Arrival {
        std::vector<std::unique_ptr<RowStore>> chunks;
        // Every row has come, and the engine of the read is closed.
        bool finished = false;
        // The read failed with this message; nothing more comes.
        std::optional<QString> failure;
    };

    // Starts reading `columns` of `table` over an engine that `openEngine`
    // opens on the reading thread; the first chunk holds `firstRows` rows.
    // `wake` is called on the reading thread when something comes that is not
    // taken yet (once until the next take).
    SnapshotLoader(EngineFactory openEngine, TableInfo table, std::vector<ColumnSpec> columns, RowDecoder decoder, int firstRows,
                   std::function<void()> wake);
    ~SnapshotLoader();
    SnapshotLoader(const SnapshotLoader&) = delete;
    SnapshotLoader& operator=(const SnapshotLoader&) = delete;

    // Takes what has come; with `wait`, first waits until something has.
    Arrival take(bool wait);
    // About how many rows the table holds, once the engine has said.
    std::optional<std::int64_t> estimate() const;
    // Waits until the estimate is there; nothing when the read ends without it.
    std::optional<std::int64_t> waitForEstimate() const;
    // A chunk taken, given back to be filled again.
    void recycle(std::unique_ptr<RowStore> chunk);

    // The first `limit` rows of the snapshot whose key lies in `range` or,
    // `fromEnd`, the last `limit`; in key order either way, as the read
    // decodes its own. Waits for the reading thread to read them; nothing when
    // it no longer can (the read has ended or failed, its engine cannot, or
    // such a read failed before) and the rows come with the rest instead.
    std::unique_ptr<RowStore> readRange(const KeyRange& range, bool fromEnd, int limit);

    // For tests: asked on the reading thread before each chunk is handed
    // over, with the rows read so far, whether to hold the read back there;
    // asked again every few milliseconds while it says so, the reads of
    // readRange still made meanwhile. An error it raises ends the read as a
    // failure.
    using HandOverHook = std::function<bool(std::int64_t rowsRead)>;
    static void setHandOverHook(HandOverHook hook);
    // For tests: turns the engine's estimate into another one, as an engine
    // whose estimate is further off would give it.
    using EstimateHook = std::function<std::int64_t(std::int64_t)>;
    static void setEstimateHook(EstimateHook hook);
    // Reading threads of this process that have not ended.
    static int running();

private:
    struct Stopped {};
    struct Request {
        KeyRange range;
        bool fromEnd = false;
        int limit = 0;
    };
    void run();
    // Holds the read back while the hook asks for it; `lock` is on mutex_.
    void holdWhileHooked(std::unique_lock<std::mutex>& lock, std::int64_t rowsRead);
    // On the reading thread: reads what readRange asked for, if anything;
    // `lock` is on mutex_, and let go meanwhile.
    void serve(std::unique_lock<std::mutex>& lock);
    // No more reads for readRange; `lock` is on mutex_.
    void closeReads(std::unique_lock<std::mutex>& lock);
    void handOver(std::unique_ptr<RowStore> chunk, std::int64_t rowsRead);
    // Ends the read, handing over its last rows with the end.
    void end(std::optional<QString> failure, std::unique_ptr<RowStore> last = nullptr);
    std::unique_ptr<RowStore> freshChunk(int rows);

    EngineFactory openEngine_;
    TableInfo table_;
    std::vector<ColumnSpec> columns_;
    RowDecoder decoder_;
    int firstRows_;
    std::function<void()> wake_;
    HandOverHook hook_;
    EstimateHook estimateHook_;

    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    std::deque<std::unique_ptr<RowStore>> arrived_;
    std::vector<std::unique_ptr<RowStore>> spare_;
    std::optional<std::int64_t> estimate_;
    bool ended_ = false;
    std::optional<QString> failure_;
    bool wakePending_ = false;
    std::atomic<bool> stopping_{false};
    // The reads of readRange: open while the engine's read lasts and can
    // make them; one asked at a time, and its answer.
    SnapshotReads* reads_ = nullptr;  // the reading thread's own
    bool readsOpen_ = false;
    std::optional<Request> request_;
    std::atomic<bool> requested_{false};
    bool answered_ = false;
    std::unique_ptr<RowStore> answer_;
    std::thread thread_;
};
