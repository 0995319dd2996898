#pragma once

#include "platform/data/DataError.h"
#include "platform/data/Engine.h"
#include "platform/data/RowDecoder.h"
#include "platform/data/RowRuns.h"
#include "platform/data/RowStore.h"
#include "platform/data/SnapshotLoader.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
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
// without reading every row, and never less than one row more than held.
// Rows further on that are needed at once (the last ones, those a move or
// the view goes to) are read by key range in the same snapshot, meanwhile,
// where the engine can (SnapshotLoader::readRange), and shown where the
// estimate puts them, the rows not read yet between them and those before
// them shown empty until they come (RowRuns); as the read goes on, what is
// shown before them comes to stand as it is, moving them as far as the
// estimate was off. Where the engine cannot, a row not yet held is waited
// for, so that an estimate too high or too low never shows or lands on a
// wrong row.
class TableLoader {
public:
    // Told of the rows taken in and of the waits for them.
    class Client : public RowRuns::Listener {
    public:
        // Every row is held; the loader is no longer loading.
        virtual void loadFinished() = 0;
        // A wait for rows still being read begins, and ends.
        virtual void loadWaitBegins() = 0;
        virtual void loadWaitEnds() = 0;
        // Waits for the next rows of the read by `wait`, which blocks until
        // they come (or the read ends) and may run on another thread: a
        // client with a window waits so that it goes on painting.
        virtual SnapshotLoader::Arrival waitForArrival(const std::function<SnapshotLoader::Arrival()>& wait) { return wait(); }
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
    // take() for them from the thread that started the read. Rows further on
    // are read by key, `keyColumn` of `rows` (-1: the table has no key, and
    // they are waited for), `firstRows` at a time. Raises the read's error,
    // the read stopped, when it fails before the first rows.
    void start(SnapshotLoader::EngineFactory openEngine, const TableInfo& table, const std::vector<ColumnSpec>& columns,
               const RowDecoder& decoder, int keyColumn, int firstRows, RowStore& rows, std::function<void()> wake);
    // Stops a read still under way; its thread has ended when this returns.
    void stop();

    // Whether rows are still being read.
    bool isLoading() const { return rows_ != nullptr; }
    // While rows are read: every row, about as many as the engine estimates
    // (asked before the estimate has come, it waits for it).
    int rowCount() const;
    // The rows shown: those held, and the rows not read yet between them.
    int rowsShown() const { return runs_->shownRows(); }
    // The rows held, wherever they stand.
    int rowsHeld() const { return runs_->heldRows(); }
    // The store that holds row `row` as shown, and its row there; nothing
    // for a row not read yet.
    const RowStore* rowsAt(int row, int& at) const { return runs_->rowsAt(row, at); }

    // Takes in the rows that have come, telling the client. Raises Failed
    // when the read failed.
    void take();
    // Waits until the first `rows` rows are held, or every row; raises as take().
    void fetchRows(int rows);
    // Makes row `row` one that is held, reading what it needs; returns where
    // it stands then (rows before it may have come or gone meanwhile), the
    // last row when there are fewer. Raises as take().
    int holdRow(int row);
    // The same for rows first to last, as far as there are rows.
    void holdRows(int first, int last);
    // Makes the row with key `key` (the first after it when there is none;
    // the last row when no row follows) one that is held, reading from the
    // key on where it is not; where it was not read yet, it is shown as near
    // row `near` as the rows around allow. Returns where it stands; nothing
    // where rows cannot be read by key (fetchRows then waits for them).
    // Raises as take().
    std::optional<int> holdKey(std::int64_t key, int near);
    // Holds the last rows of the table, so that the row count ends with them.
    void fetchEnd();

private:
    // Appends the rows that have come, telling the client when `tell`.
    void absorb(SnapshotLoader::Arrival arrival, bool tell);
    // What fetchRows, holdRow and fetchEnd do.
    void waitForRows(int rows);
    int readToHold(int row);
    void readEnd();
    // Reads rows of the gap or the end at `place` (where `row` stands), so
    // that `row` is held or nearer to it; moves `row` with what it moves.
    // False when the engine cannot read by key.
    bool readFor(const RowRuns::Place& place, int& row);
    std::optional<std::int64_t> estimate() const;

    // Set while the loader changes the rows shown, whose links may ask it
    // again meanwhile: a move or a view's scroll within takes what is there.
    struct Busy {
        explicit Busy(bool& flag) : flag_(flag) { flag_ = true; }
        ~Busy() { flag_ = false; }
        Busy(const Busy&) = delete;
        Busy& operator=(const Busy&) = delete;
        bool& flag_;
    };
    bool busy_ = false;

    Client& client_;
    RowStore* rows_ = nullptr;  // where the rows go, while loading
    std::unique_ptr<RowRuns> runs_;
    std::unique_ptr<SnapshotLoader> loader_;
    bool keyed_ = false;
    int readRows_ = 1;               // rows read by key at a time
    bool ending_ = false;            // the last rows are being taken in
    std::int64_t rowsReceived_ = 0;  // from the loader
    bool reserved_ = false;          // room reserved from the estimate
};
