/*
 * Clears a window's title through Qt, then overwrites the UTF-8 title property on the X server
 * with one of zero length. Qt's own title must be set first, or it would replace the empty one.
 * Without an X11 connection, or without either atom, the work ends after the Qt part.
 */
#include "platform/shell/WindowTitle.h"

#include <QtGui/qguiapplication_platform.h>
#include <xcb/xcb.h>
#include <QGuiApplication>
#include <QWidget>

#include <cstdlib>
#include <cstring>

namespace windowtitle {

namespace {

xcb_atom_t atom(xcb_connection_t* connection, const char* name)
{
    // The 0 asks the server to create the atom when it doesn't exist yet, so a missing name is no
    // reason for XCB_ATOM_NONE.
    const xcb_intern_atom_cookie_t cookie = xcb_intern_atom(connection, 0, std::uint16_t(std::strlen(name)), name);
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection, cookie, nullptr);
    const xcb_atom_t result = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return result;
}

}  // namespace

void showEmpty(QWidget* window)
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
    // xcb queues requests; without the flush the change could wait in the buffer.
    xcb_flush(connection);
}

}  // namespace windowtitle
