#pragma once

#include "platform/data/DataError.h"
#include "platform/data/Engine.h"
#include "platform/data/RowDecoder.h"
#include "platform/data/RowStore.h"
#include "platform/data/SnapshotLoader.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

// Fills a data set's rows with its table's snapshot: all at once, or in the
// background, where a SnapshotLoader reads the snapshot on a thread and a
// connection of its own and the rows are taken in as they come (in the event
// loop, when the reading thread wakes it) or waited for by whatever needs
// them. It knows nothing of editing: the data set tells it where the rows go
// and hears from it as they come.
//
// It can be started again: a read still under way stops, and the next fills
// the rows it is given from the first one.
//
// Until every row is held, the row count is the engine's estimate, taken
// without reading every row, and never less than one row more than held: a
// row not yet held is waited for by whatever needs it, so that an estimate
// too high or too low never shows or lands on a wrong row.
class TableLoader {
public:
    // Told of the rows taken in and of the waits for them.
    class Client {
    public:
        virtual ~Client() = default;
        // Rows first to last come at the end of those held, and have come.
        virtual void rowsAboutToBeLoaded(int first, int last) = 0;
        virtual void rowsLoaded(int first, int last) = 0;
        // Every row is held; the loader is no longer loading.
        virtual void loadFinished() = 0;
        // A wait for rows still being read begins, and ends.
        virtual void loadWaitBegins() = 0;
        virtual void loadWaitEnds() = 0;
    };

    // The read failed after the first rows; raised by take() and fetchRows()
    // once the read has stopped.
    class Failed : public DataError {
    public:
        using DataError::DataError;
    };

    explicit TableLoader(Client& client);
    ~TableLoader();
    TableLoader(const TableLoader&) = delete;
    TableLoader& operator=(const TableLoader&) = delete;

    // Reads every row of `columns` of `table` into `rows` now, over `engine`.
    void readAll(Engine& engine, const TableInfo& table, const std::vector<ColumnSpec>& columns, const RowDecoder& decoder, RowStore& rows);
    // Starts reading the rows into `rows` in the background, over an engine
    // that `openEngine` opens on the reading thread, and returns once the
    // first `firstRows` rows are held (all of a small table). `wake` is called
    // on the reading thread when rows have come that nothing waits for: call
    // take() for them from the thread that started the read. Raises the
    // read's error, the read stopped, when it fails before the first rows.
    void start(SnapshotLoader::EngineFactory openEngine, const TableInfo& table, const std::vector<ColumnSpec>& columns,
               const RowDecoder& decoder, int firstRows, RowStore& rows, std::function<void()> wake);
    // Stops a read still under way; its thread has ended when this returns.
    void stop();

    // Whether rows are still being read.
    bool isLoading() const { return loader_ != nullptr; }
    // While rows are read: every row, about as many as the engine estimates
    // (asked before the estimate has come, it waits for it).
    int rowCount() const;

    // Takes in the rows that have come, telling the client. Raises Failed
    // when the read failed.
    void take();
    // Waits until the first `rows` rows are held, or every row; raises as take().
    void fetchRows(int rows);

private:
    // Appends the rows that have come, telling the client when `tell`.
    void absorb(SnapshotLoader::Arrival arrival, bool tell);

    Client& client_;
    RowStore* rows_ = nullptr;  // where the rows go, while loading
    std::unique_ptr<SnapshotLoader> loader_;
    std::int64_t rowsReceived_ = 0;  // from the loader
    bool reserved_ = false;          // room reserved from the estimate
};
