#pragma once

#include <QString>
#include <exception>

// The application's error box: the application's title as caption, an error
// icon and one OK button.
namespace errorbox {

// The text shown for an error's message: a full stop is added when the last
// character sorts after "." ("Field 'X' not found" ends with one, "Done!" and
// "(see above)" do not).
QString boxText(const QString& message);

// The application's title as derived from the executable's path: the file
// name without its folder and without everything from its first "." on, with
// every letter after the first in lower case ("/opt/LEDGER.EXE" gives "Ledger").
QString titleFromExecutable(const QString& path);

// The message of an exception in flight, in plain words.
QString messageOf(const std::exception_ptr& error);

// Shows the box for `message`.
void show(const QString& message);

// Shows the box for the exception in flight; use inside a catch block.
void showCurrentException();

// Runs `f`; an error it raises is shown in the box and goes no further.
// Returns whether `f` ran to its end. Every place where Qt hands control to
// the program (an event, a signal) runs its work through this, as errors must
// never pass through Qt's event dispatch.
template <typename F>
bool guarded(F&& f)
{
    try {
        f();
        return true;
    } catch (...) {
        showCurrentException();
        return false;
    }
}

}  // namespace errorbox
