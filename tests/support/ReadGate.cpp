#include "support/ReadGate.h"

#include "platform/data/SnapshotLoader.h"

#include <QCursor>
#include <QGuiApplication>

#include <chrono>

ReadGate::ReadGate()
{
    SnapshotLoader::setHandOverHook([this](std::int64_t rowsRead, const std::atomic<bool>& stopping) {
        rowsRead_ = rowsRead;
        if (rowsRead <= DataSet::kFirstRows)
            return;
        std::unique_lock lock(mutex_);
        // The flag that stops the read is no condition variable's: look at it now and then.
        while (!open_ && !stopping)
            opened_.wait_for(lock, std::chrono::milliseconds(2));
    });
}

ReadGate::~ReadGate()
{
    open();
    SnapshotLoader::setHandOverHook({});
    if (watched_)
        watched_->removeLink(this);
}

void ReadGate::open()
{
    {
        const std::lock_guard lock(mutex_);
        open_ = true;
    }
    opened_.notify_all();
}

void ReadGate::openOnWait(DataSet& dataSet)
{
    watched_ = &dataSet;
    dataSet.addLink(this);
}

void ReadGate::loadWaitBegins()
{
    ++waits_;
    if (const QCursor* cursor = QGuiApplication::overrideCursor())
        cursorWhileWaiting_ = cursor->shape();
    open();
}
