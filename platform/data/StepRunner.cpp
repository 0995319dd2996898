#include "platform/data/StepRunner.h"

#include "platform/data/DataError.h"

#include <QAbstractEventDispatcher>
#include <QEventLoop>
#include <QThread>
#include <QTimer>
#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>

namespace {

std::mutex hookMutex;
StepRunner::StepHook stepHook;

StepRunner::StepHook currentHook()
{
    const std::lock_guard lock(hookMutex);
    return stepHook;
}

}  // namespace

// What the step's thread hands back.
struct StepRunner::Handover {
    std::mutex mutex;
    std::condition_variable ended;
    bool done = false;
    std::exception_ptr failure;
};

void StepRunner::setStepHook(StepHook hook)
{
    const std::lock_guard lock(hookMutex);
    stepHook = std::move(hook);
}

void StepRunner::runStep(const std::function<void()>& work)
{
    if (running_)
        throw DataError(tr("The last change is still being made; try again once it is done."));
    running_ = true;
    struct Running {
        StepRunner& runner;
        ~Running()
        {
            runner.running_ = false;
            runner.handover_ = nullptr;
        }
    } runningScope{*this};

    const StepHook hook = currentHook();
    QThread* here = QThread::currentThread();
    if (!here->eventDispatcher() && !hook) {
        work();
        return;
    }
    if (!here->eventDispatcher()) {
        hook();
        work();
        return;
    }

    // The loop the step's thread wakes lives until the thread has ended
    // (joined below), so the wake never reaches a loop gone.
    Handover handover;
    handover_ = &handover;
    QEventLoop loop;
    std::thread thread([&] {
        try {
            if (hook)
                hook();
            work();
        } catch (...) {
            handover.failure = std::current_exception();
        }
        {
            const std::lock_guard lock(handover.mutex);
            handover.done = true;
        }
        handover.ended.notify_all();
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });
    struct Joined {
        std::thread& thread;
        ~Joined()
        {
            if (thread.joinable())
                thread.join();
        }
    } joined{thread};

    bool done = false;
    {
        std::unique_lock lock(handover.mutex);
        done = handover.ended.wait_for(lock, kQuietWait, [&] { return handover.done; });
    }
    if (!done) {
        bool shown = false;
        QTimer busy;
        busy.setSingleShot(true);
        QObject::connect(&busy, &QTimer::timeout, [&] {
            shown = true;
            if (waiting_.begins)
                waiting_.begins();
        });
        busy.start(kBusyAfter - kQuietWait);
        // The wake may have come before the loop runs: it is queued, and
        // quits the loop as soon as it does. A loop left early (the program
        // quits) waits for the step without it.
        {
            std::unique_lock lock(handover.mutex);
            done = handover.done;
        }
        if (!done)
            loop.exec(QEventLoop::ExcludeUserInputEvents);
        busy.stop();
        if (shown && waiting_.ends)
            waiting_.ends();
    }
    thread.join();
    if (handover.failure)
        std::rethrow_exception(handover.failure);
}

void StepRunner::waitForWork()
{
    if (!handover_)
        return;
    std::unique_lock lock(handover_->mutex);
    handover_->ended.wait(lock, [this] { return handover_->done; });
}
