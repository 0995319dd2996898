#include "platform/shell/WindowPlacement.h"

#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <QtGui/qguiapplication_platform.h>
#include <xcb/xcb.h>

#include <cstring>

namespace windowplacement {

namespace {

xcb_atom_t atom(xcb_connection_t* connection, const char* name)
{
    const xcb_intern_atom_cookie_t cookie = xcb_intern_atom(connection, 0, std::uint16_t(std::strlen(name)), name);
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection, cookie, nullptr);
    const xcb_atom_t result = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return result;
}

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
        window_->removeEventFilter(this);
        if (frame != assumed_)
            placeCentred(window_, screen_, frame);
        deleteLater();
    }

    QPointer<QWidget> window_;
    QPointer<const QScreen> screen_;
    QMargins assumed_;
};

}  // namespace

void showEmptyTitle(QWidget* window)
{
    window->setWindowTitle(QString());
    const WId id = window->winId();
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || !x11->connection())
        return;
    xcb_connection_t* connection = x11->connection();
    const xcb_atom_t name = atom(connection, "_NET_WM_NAME");
    const xcb_atom_t utf8 = atom(connection, "UTF8_STRING");
    if (name == XCB_ATOM_NONE || utf8 == XCB_ATOM_NONE)
        return;
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, xcb_window_t(id), name, utf8, 8, 0, nullptr);
    xcb_flush(connection);
}

void centreOnScreen(QWidget* window, const QScreen* screen)
{
    if (!window || !screen)
        return;
    QMargins frame = frameOf(window);
    if (frame.isNull() && window->parentWidget())
        frame = frameOf(window->parentWidget()->window());
    placeCentred(window, screen, frame);
    if (!window->isVisible())
        new Recentre(window, screen, frame);
}

}  // namespace windowplacement
