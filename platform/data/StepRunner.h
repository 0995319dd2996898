#pragma once

#include <QCoreApplication>
#include <atomic>
#include <chrono>
#include <functional>
#include <optional>
#include <type_traits>
#include <utility>

// Runs one step of database work (a store, a delete, a read) on a thread of
// its own while the thread that asked for it waits, so that a long step
// never freezes that thread's window: it waits in an event loop that goes on
// painting and firing timers but holds user input back (keys, clicks, the
// window's close), which comes afterwards, in the order it came, once the
// step has ended and its caller has dealt with the outcome. A step is told
// to the caller's `waiting` once it has taken longer than kBusyAfter (to show
// a busy cursor), and again when it ends.
//
// The step's work must touch nothing that the waiting thread changes: the
// engine it uses is used by no one else meanwhile (one thread at a time), and
// what it reads of its caller's data stays as it is while user input is held.
// What it raises is raised again on the thread that asked, as is what it
// returns returned. One step at a time: asked for another while one runs (by
// a timer, say), it raises a DataError and starts nothing.
//
// A thread without an event loop (a tool's, or a worker's own) runs the
// step itself, as a plain call.
class StepRunner {
    Q_DECLARE_TR_FUNCTIONS(StepRunner)
public:
    struct Waiting {
        std::function<void()> begins;
        std::function<void()> ends;
    };
    // A step that ends sooner is waited for without the event loop: nothing
    // of the caller's program runs meanwhile, as in a plain call.
    static constexpr std::chrono::milliseconds kQuietWait{20};
    // A step that takes longer is told to `waiting`.
    static constexpr std::chrono::milliseconds kBusyAfter{100};

    explicit StepRunner(Waiting waiting = {}) : waiting_(std::move(waiting)) {}
    StepRunner(const StepRunner&) = delete;
    StepRunner& operator=(const StepRunner&) = delete;

    // Whether a step is under way (its work running, or its caller waiting).
    bool isRunning() const { return running_; }
    // Called while a step is under way (from the event loop its caller waits
    // in): returns once its work has ended. Its caller still has to deal with
    // the outcome, when the event loop returns to it.
    void waitForWork();

    // Runs `work` as one step, and returns what it returns.
    template <typename F>
    auto run(F&& work) -> std::invoke_result_t<F&>
    {
        using Result = std::invoke_result_t<F&>;
        if constexpr (std::is_void_v<Result>) {
            runStep(std::function<void()>(std::forward<F>(work)));
        } else {
            std::optional<Result> result;
            runStep([&] { result.emplace(work()); });
            return std::move(*result);
        }
    }

    // For tests: called on the step's thread before each step's work, so
    // that a test can make a step last as long as it needs (a hook that waits
    // holds the step back). An error it raises is the step's.
    using StepHook = std::function<void()>;
    static void setStepHook(StepHook hook);

private:
    void runStep(const std::function<void()>& work);

    struct Handover;
    Waiting waiting_;
    bool running_ = false;
    Handover* handover_ = nullptr;  // the step under way's
};
