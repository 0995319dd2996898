/*
 * Works out where a window goes from a screen's available area and the size of the window's frame,
 * then moves it there. A window's position counts as that of its frame's corner and its size
 * leaves the frame out, so the frame is added before the arithmetic and taken off again before a
 * resize. keepWhole clamps through wholeWithin with a frame size its caller gives. centreOnScreen
 * reads the margins itself and, for a window not yet visible, leaves a Recentre behind to repeat
 * the centring when the real margins are known.
 */
#include "platform/shell/WindowPlacement.h"

#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <algorithm>

namespace placement {

namespace {

// The frame around `window` as the window system reports it: nothing until
// the window manager has framed it.
QMargins frameOf(const QWidget* window)
{
    const QWindow* handle = window ? window->windowHandle() : nullptr;
    return handle ? handle->frameMargins() : QMargins();
}

void placeCentred(QWidget* window, const QScreen* screen, const QMargins& frame)
{
    const QRect area = screen->availableGeometry();
    // With margins of 1 left, right and below and 30 above, a 400x300 window is 402x331 outside,
    // and goes to (759, 374) on a free area of 1920x1080 at the origin.
    const QSize outer = window->size().grownBy(frame);
    // move() places the frame's top-left corner.
    window->move(area.x() + (area.width() - outer.width()) / 2, area.y() + (area.height() - outer.height()) / 2);
}

// Centres the window again once the window manager has framed it, if its
// frame turned out to differ from the one assumed; then goes away.
class Recentre : public QObject {
public:
    Recentre(QWidget* window, const QScreen* screen, const QMargins& assumed)
        : QObject(window), window_(window), screen_(screen), assumed_(assumed)
    {
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        switch (event->type()) {
            case QEvent::Move:
            case QEvent::Resize:
            case QEvent::Show:
            case QEvent::WindowActivate:
            case QEvent::Expose:
                check();
                break;
            // Hiding ends the wait even when no frame was seen. The deletion is deferred because
            // this object is still running its own filter.
            case QEvent::Hide:
                deleteLater();
                break;
            default:
                break;
        }
        return false;
    }

private:
    void check()
    {
        if (!window_ || !screen_ || !window_->isVisible())
            return;
        const QMargins frame = frameOf(window_);
        if (frame.isNull())
            return;  // not framed yet
        // Removed before the move below, whose Move event would otherwise lead back into check().
        window_->removeEventFilter(this);
        if (frame != assumed_)
            placeCentred(window_, screen_, frame);
        deleteLater();
    }

    QPointer<QWidget> window_;
    // Becomes null when the screen goes away before the window is framed; check() then moves
    // nothing.
    QPointer<const QScreen> screen_;
    QMargins assumed_;
};

}  // namespace

QRect wholeWithin(const QRect& frame, const QRect& available)
{
    if (available.isEmpty())
        return frame;
    QRect r = frame;
    r.setWidth(std::min(r.width(), available.width()));
    r.setHeight(std::min(r.height(), available.height()));
    // The width was cut down first, so the upper limit can't fall below the lower one, as
    // std::clamp requires. On an area from 0 to 1920, a frame 500 wide at 1600 moves to 1420.
    r.moveLeft(std::clamp(r.left(), available.left(), available.left() + available.width() - r.width()));
    r.moveTop(std::clamp(r.top(), available.top(), available.top() + available.height() - r.height()));
    return r;
}

void keepWhole(QWidget& window, const QSize& frame)
{
    if (!window.isWindow())
        return;
    QScreen* screen = QGuiApplication::screenAt(window.pos());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect outer(window.pos(), window.size() + frame);
    const QRect placed = wholeWithin(outer, screen->availableGeometry());
    if (placed == outer)
        return;
    window.move(placed.topLeft());
    window.resize(placed.size() - frame);
}

void centreOnScreen(QWidget* window, const QScreen* screen)
{
    if (!window || !screen)
        return;
    QMargins frame = frameOf(window);
    if (frame.isNull() && window->parentWidget())
        frame = frameOf(window->parentWidget()->window());
    placeCentred(window, screen, frame);
    // The new object is the window's child, so it goes with the window if no frame is ever
    // reported.
    if (!window->isVisible())
        new Recentre(window, screen, frame);
}

}  // namespace placement
