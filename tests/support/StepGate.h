#pragma once

#include <QString>
#include <Qt>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>

class LedgerWindow;

// Holds every step of the data sets' database work back, from when it is
// made until it is opened; the steps after that run as they come.
class StepGate {
public:
    StepGate();
    ~StepGate();
    StepGate(const StepGate&) = delete;
    StepGate& operator=(const StepGate&) = delete;

    void open();
    // Whether a step waits at the gate now.
    bool isHolding();

private:
    std::mutex mutex_;
    std::condition_variable opened_;
    bool open_ = false;
    bool holding_ = false;
};

// What a test saw while a step was held (see holdStep).
struct DuringStep {
    bool held = false;
    std::optional<Qt::CursorShape> cursor;
    bool repainted = false;
    // The cursor's cell and the editor, as `during` ran and as the step was let go.
    QString before, after;
};

// The cursor's row and column, and whether the cell editor is open.
QString cursorState(LedgerWindow& w);

// Plays `script`, whose last step starts a step of the data set's database
// work that is held back (StepGate): once the window waits for it with its
// busy cursor, `during` runs (it gives input, say) and the grid is asked to
// repaint; once it has repainted, the step is let go. Returns once the
// script has been played; input queued meanwhile is still to be delivered.
DuringStep holdStep(LedgerWindow& w, const QString& script, const std::function<void()>& during);
// The same, the step started by `start`, which returns once it has ended.
DuringStep holdStep(LedgerWindow& w, const std::function<void()>& start, const std::function<void()>& during);
