/*
 * Hooks into SnapshotLoader so that a read past DataSet::kFirstRows is held until open() sets the
 * flag that the hook reads under the same mutex.
 */
#include "support/ReadGate.h"

#include "platform/data/SnapshotLoader.h"

#include <QCursor>
#include <QGuiApplication>

ReadGate::ReadGate()
{
    SnapshotLoader::setHandOverHook([this](std::int64_t rowsRead) {
        rowsRead_ = rowsRead;
        const std::lock_guard lock(mutex_);
        return rowsRead > DataSet::kFirstRows && !open_;
    });
}

ReadGate::~ReadGate()
{
    // Opening first lets a held read go on before the hook is removed; watched_ becomes null by
    // itself if the data set was destroyed earlier.
    open();
    SnapshotLoader::setHandOverHook({});
    if (watched_)
        watched_->removeLink(this);
}

void ReadGate::open()
{
    const std::lock_guard lock(mutex_);
    open_ = true;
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
