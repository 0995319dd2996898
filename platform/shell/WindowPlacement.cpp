#include "platform/shell/WindowPlacement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace placement {

QRect wholeWithin(const QRect& frame, const QRect& available)
{
    if (available.isEmpty())
        return frame;
    QRect r = frame;
    r.setWidth(std::min(r.width(), available.width()));
    r.setHeight(std::min(r.height(), available.height()));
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

}  // namespace placement
