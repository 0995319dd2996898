/*
 * Starts Xvfb and openbox as child processes, then reads window properties and positions and sends
 * keys over the X protocol. The constructor keeps a fixed order (server, environment, window
 * manager) and sets available_ after the last step; a step that fails leaves its reason in whyNot_
 * and returns. The wait for openbox opens its own connection from DISPLAY, while the static
 * functions borrow the connection of the running QGuiApplication and give an empty result or false
 * until there is one on X11.
 */
#include "support/X11Session.h"

#include <QtGui/qguiapplication_platform.h>
#include <xcb/xcb.h>
#include <QDeadlineTimer>
#include <QFile>
#include <QGuiApplication>
#include <QRect>
#include <QStandardPaths>
#include <QThread>

#include <cstdlib>
#include <cstring>

namespace {

// Null without an application or when its platform is not X11; the callers test for that. Qt owns
// the connection, so nobody here disconnects it.
xcb_connection_t* connection()
{
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

// The 0 lets the server create an atom for a name it does not know yet, so XCB_ATOM_NONE comes
// back only when the request fails.
xcb_atom_t atom(xcb_connection_t* c, const char* name)
{
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, std::uint16_t(std::strlen(name)), name), nullptr);
    const xcb_atom_t a = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return a;
}

// The raw value of a property, with its type; empty type when it is not set.
struct Property {
    xcb_atom_t type = XCB_ATOM_NONE;
    QByteArray value;
};

Property property(xcb_connection_t* c, xcb_window_t window, const char* name)
{
    Property p;
    // The length is counted in 32-bit units: at most 4096 bytes are read, and a longer value is
    // cut there.
    xcb_get_property_reply_t* reply =
        xcb_get_property_reply(c, xcb_get_property(c, 0, window, atom(c, name), XCB_GET_PROPERTY_TYPE_ANY, 0, 1024), nullptr);
    if (reply) {
        p.type = reply->type;
        p.value = QByteArray(static_cast<const char*>(xcb_get_property_value(reply)), xcb_get_property_value_length(reply));
    }
    std::free(reply);
    return p;
}

}  // namespace

// On an early return the processes started so far keep running until the destructor ends them.
X11Session::X11Session()
{
    const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
    const QString openbox = QStandardPaths::findExecutable(QStringLiteral("openbox"));
    if (xvfb.isEmpty() || openbox.isEmpty()) {
        whyNot_ = QStringLiteral("Xvfb and openbox are needed (scripts/install-deps --test installs them)");
        return;
    }
    // -displayfd 1: the server picks a free display and writes its number.
    server_.start(xvfb, {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"), QStringLiteral("0"),
                         QStringLiteral("1024x768x24"), QStringLiteral("-nolisten"), QStringLiteral("tcp")});
    if (!server_.waitForStarted() || !server_.waitForReadyRead(10000)) {
        whyNot_ = QStringLiteral("Xvfb did not start");
        return;
    }
    // The number comes with a newline: "99\n" becomes ":99".
    const QByteArray display = ":" + server_.readAllStandardOutput().trimmed();
    // Set before openbox starts, because a child takes its environment at the start and
    // waitForWindowManager() connects to whatever DISPLAY names.
    qputenv("DISPLAY", display);
    qputenv("QT_QPA_PLATFORM", "xcb");
    // With a display and no session bus, libdbus forks to launch one for the
    // display; where dbus-launch is missing that child exits mid-way, under
    // valgrind with the other threads' memory counted as leaked. A bus
    // address that leads nowhere makes Qt's accessibility go without one.
    if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
        qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + QFile::encodeName(scratch_.filePath(QStringLiteral("no-bus"))));
    manager_.start(openbox, {QStringLiteral("--sm-disable")});
    if (!manager_.waitForStarted() || !waitForWindowManager()) {
        whyNot_ = QStringLiteral("openbox did not start on %1").arg(QString::fromLatin1(display));
        return;
    }
    available_ = true;
}

// Ends openbox first, while its server still runs. Each process gets three seconds to leave by
// itself before it is killed; one that never started is skipped.
X11Session::~X11Session()
{
    for (QProcess* p : {&manager_, &server_}) {
        if (p->state() != QProcess::NotRunning) {
            p->terminate();
            if (!p->waitForFinished(3000))
                p->kill();
            // After a kill this waits for the process to be gone; after a normal end it returns at
            // once.
            p->waitForFinished();
        }
    }
}

// The window manager is up once the root window names it (EWMH).
bool X11Session::waitForWindowManager()
{
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    // xcb_connect gives an object even when it fails, and that too must be disconnected.
    if (xcb_connection_has_error(c)) {
        xcb_disconnect(c);
        return false;
    }
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    bool up = false;
    // Asks every 20 ms for up to ten seconds; the property appears some time after the process has
    // started.
    for (QDeadlineTimer deadline(10000); !up && !deadline.hasExpired(); QThread::msleep(20))
        up = property(c, root, "_NET_SUPPORTING_WM_CHECK").type != XCB_ATOM_NONE;
    xcb_disconnect(c);
    return up;
}

QByteArray X11Session::textProperty(unsigned long window, const char* name)
{
    xcb_connection_t* c = connection();
    if (!c)
        return {};
    const Property p = property(c, xcb_window_t(window), name);
    if (p.type == XCB_ATOM_NONE)
        return QByteArray();
    // Null is kept for "not set", so a property that is set but empty comes back empty and not
    // null.
    return p.value.isNull() ? QByteArray("") : p.value;
}

QList<quint32> X11Session::cardinals(unsigned long window, const char* name)
{
    QList<quint32> out;
    xcb_connection_t* c = connection();
    if (!c)
        return out;
    const Property p = property(c, xcb_window_t(window), name);
    // Whole groups of four bytes only: 16 bytes give four numbers, and a shorter rest is ignored.
    // The copy avoids reading at an unaligned address.
    for (qsizetype i = 0; i + 4 <= p.value.size(); i += 4) {
        quint32 v;
        std::memcpy(&v, p.value.constData() + i, 4);
        out.push_back(v);
    }
    return out;
}

QRect X11Session::frameOnScreen(unsigned long window)
{
    xcb_connection_t* c = connection();
    if (!c)
        return {};
    const xcb_window_t w = xcb_window_t(window);
    xcb_get_geometry_reply_t* geometry = xcb_get_geometry_reply(c, xcb_get_geometry(c, w), nullptr);
    if (!geometry)
        return {};
    // The geometry's own x and y count from the parent, which may be the window manager's frame,
    // so the window's origin is translated to the root instead.
    xcb_translate_coordinates_reply_t* where =
        xcb_translate_coordinates_reply(c, xcb_translate_coordinates(c, w, geometry->root, 0, 0), nullptr);
    QRect client;
    if (where)
        client = QRect(where->dst_x, where->dst_y, geometry->width, geometry->height);
    std::free(where);
    std::free(geometry);
    const QList<quint32> extents = cardinals(window, "_NET_FRAME_EXTENTS");  // left, right, top, bottom
    if (extents.size() != 4)
        return client;
    // A client at 100,120 of 300x200 with extents 1, 1, 20, 5 gives a frame at 99,100 of 302x225.
    return client.adjusted(-int(extents[0]), -int(extents[2]), int(extents[1]), int(extents[3]));
}

bool X11Session::sendKey(unsigned long window, quint32 keysym)
{
    xcb_connection_t* c = connection();
    if (!c)
        return false;
    const xcb_setup_t* setup = xcb_get_setup(c);
    const xcb_keycode_t first = setup->min_keycode;
    const int count = setup->max_keycode - first + 1;
    xcb_get_keyboard_mapping_reply_t* map =
        xcb_get_keyboard_mapping_reply(c, xcb_get_keyboard_mapping(c, first, std::uint8_t(count)), nullptr);
    if (!map)
        return false;
    const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(map);
    const int perCode = map->keysyms_per_keycode;
    xcb_keycode_t code = 0;
    for (int i = 0; i < count && !code; ++i) {
        // Compares the first keysym of each keycode, the one without modifiers: 0x71 (q) can be
        // found, a keysym that needs Shift cannot.
        if (perCode > 0 && syms[i * perCode] == keysym)
            code = xcb_keycode_t(first + i);
    }
    std::free(map);
    if (!code)
        return false;
    const xcb_window_t root = xcb_setup_roots_iterator(setup).data->root;
    // Press and release share one struct layout in xcb, so one event type serves both.
    for (const std::uint8_t type : {std::uint8_t(XCB_KEY_PRESS), std::uint8_t(XCB_KEY_RELEASE)}) {
        xcb_key_press_event_t e{};
        e.response_type = type;
        e.detail = code;
        e.time = XCB_CURRENT_TIME;
        e.root = root;
        e.event = xcb_window_t(window);
        e.child = XCB_NONE;
        e.same_screen = 1;
        xcb_send_event(c, 0, xcb_window_t(window), type == XCB_KEY_PRESS ? XCB_EVENT_MASK_KEY_PRESS : XCB_EVENT_MASK_KEY_RELEASE,
                       reinterpret_cast<const char*>(&e));
    }
    // A round trip: the keys have come back from the server before its answer.
    std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
    return true;
}
