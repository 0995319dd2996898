#pragma once

#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <memory>

struct xcb_connection_t;

// A private X server (Xvfb) with a real window manager (openbox) for tests
// that must see windows as the window manager sees them: titles, frames,
// placement. Start it before the QApplication and point Qt's xcb platform at
// it; without Xvfb or openbox it stays unavailable and says why.
class X11Session {
public:
    X11Session();
    ~X11Session();
    X11Session(const X11Session&) = delete;
    X11Session& operator=(const X11Session&) = delete;

    bool isAvailable() const { return available_; }
    QString whyNot() const { return whyNot_; }

    // A property of a window as the window manager reads it: a text property
    // (STRING or UTF8_STRING) or 32-bit cardinals. Null when it is not set.
    static QByteArray textProperty(unsigned long window, const char* name);
    static QList<quint32> cardinals(unsigned long window, const char* name);
    // Where the window manager's frame around `window` is, on the screen.
    static QRect frameOnScreen(unsigned long window);
    // A key pressed and released in `window`, the key named by its X keysym
    // (0xff54 Down, 0x71 q), as the X server sends it: the event comes in
    // through the server, as a user's key does. False when no key of the
    // keyboard gives the keysym.
    static bool sendKey(unsigned long window, quint32 keysym);

private:
    bool waitForWindowManager();
    QTemporaryDir scratch_;
    QProcess server_;
    QProcess manager_;
    bool available_ = false;
    QString whyNot_;
};
