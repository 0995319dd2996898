/*
 * Stops database steps inside a StepRunner hook until the gate opens, and lets a test look at the
 * window meanwhile. The hook waits on a condition variable on the step's thread, while holdStep()
 * polls from a timer on the window's thread. That timer fires only because `start` keeps events
 * running as it waits.
 */
#include "support/StepGate.h"

#include "platform/data/StepRunner.h"
#include "platform/datagrid/DataGrid.h"
#include "support/KeyScript.h"
#include "support/LedgerWindow.h"

#include <QCursor>
#include <QGuiApplication>
#include <QTimer>

StepGate::StepGate()
{
    StepRunner::setStepHook([this] {
        std::unique_lock lock(mutex_);
        holding_ = !open_;
        // Waiting releases the mutex, so isHolding() and open() can get in meanwhile.
        opened_.wait(lock, [this] { return open_; });
        holding_ = false;
    });
}

StepGate::~StepGate()
{
    open();
    StepRunner::setStepHook({});
}

void StepGate::open()
{
    {
        const std::lock_guard lock(mutex_);
        open_ = true;
    }
    opened_.notify_all();
}

bool StepGate::isHolding()
{
    const std::lock_guard lock(mutex_);
    return holding_;
}

namespace {

// Counts the paints of a widget.
class PaintCounter : public QObject {
public:
    explicit PaintCounter(QWidget* widget) { widget->installEventFilter(this); }
    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        // The event is passed on, so the widget still paints.
        return false;
    }
};

}  // namespace

QString cursorState(LedgerWindow& w)
{
    return QStringLiteral("%1,%2%3").arg(w.row()).arg(w.column()).arg(w.grid().isEditing() ? QStringLiteral(" editing") : QString());
}

DuringStep holdStep(LedgerWindow& w, const QString& script, const std::function<void()>& during)
{
    return holdStep(
        w, [&] { play(w, script); }, during);
}

DuringStep holdStep(LedgerWindow& w, const std::function<void()>& start, const std::function<void()>& during)
{
    DuringStep seen;
    StepGate gate;
    PaintCounter counter(w.grid().viewport());
    // Negative until the held step has been seen; then the paint count at the time of the request,
    // so 3 means waiting for a fourth paint.
    int paintsAsked = -1;
    int ticks = 0;
    QTimer poll;
    poll.setInterval(5);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        // A window that never shows the busy cursor, or never repaints, is
        // let go after some seconds, and the test then fails.
        if (paintsAsked < 0) {
            const QCursor* cursor = QGuiApplication::overrideCursor();
            // Ticks count only while a step is held without a busy cursor; 2000 ticks of 5 ms make
            // about ten seconds.
            if (!gate.isHolding() || (!cursor && ++ticks < 2000))
                return;
            seen.held = true;
            if (cursor)
                seen.cursor = cursor->shape();
            seen.before = cursorState(w);
            if (during)
                during();
            // Counted after `during`, so paints already done by then do not pass for the requested
            // one.
            paintsAsked = counter.paints;
            w.grid().viewport()->update();
            ticks = 0;
            return;
        }
        if (counter.paints > paintsAsked || ++ticks > 2000) {
            seen.repainted = counter.paints > paintsAsked;
            seen.after = cursorState(w);
            poll.stop();
            gate.open();
        }
    });
    poll.start();
    start();
    poll.stop();
    return seen;
}
