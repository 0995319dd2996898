#pragma once

#include "platform/data/DataSet.h"

#include <QPointer>
#include <QString>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <optional>

// Holds the background read of a data set back after its first rows until
// it is let go, so that the rest of the snapshot is still being read when a
// test acts. Make it before the window or data set whose read it holds; the
// read goes on when the gate opens, when the gate goes, or when the data set
// stops it (closing).
class ReadGate : private DataLink {
public:
    ReadGate();
    ~ReadGate() override;
    ReadGate(const ReadGate&) = delete;
    ReadGate& operator=(const ReadGate&) = delete;

    // Lets the read go on.
    void open();
    // Lets the read go on once `dataSet` waits for it, noting each wait and
    // the mouse cursor shown meanwhile.
    void openOnWait(DataSet& dataSet);
    int waits() const { return waits_; }
    // The shape of the application's cursor while the data set waited.
    std::optional<Qt::CursorShape> cursorWhileWaiting() const { return cursorWhileWaiting_; }
    // The rows the reading thread had read when it last handed rows over.
    std::int64_t rowsRead() const { return rowsRead_; }

private:
    void loadWaitBegins() override;
    // F5 waits for its rows on the thread of the data set's step, which its
    // links do not hear: the step's own wait lets the read go on too (not
    // counted among the waits).
    void workWaitBegins() override { open(); }

    std::mutex mutex_;
    bool open_ = false;
    std::atomic<std::int64_t> rowsRead_{0};
    QPointer<DataSet> watched_;
    int waits_ = 0;
    std::optional<Qt::CursorShape> cursorWhileWaiting_;
};
