/*
 * Routes Qt's event delivery through errorbox::guarded: when a handler throws, the error is shown
 * first and notify then returns true to the event loop.
 */
#include "platform/shell/Application.h"

#include "platform/shell/ErrorBox.h"

Application::Application(int& argc, char** argv) : QApplication(argc, argv) {}

QString Application::title()
{
    return errorbox::titleFromExecutable(QCoreApplication::applicationFilePath());
}

bool Application::notify(QObject* receiver, QEvent* event)
{
    bool handled = true;  // an event whose handler failed counts as handled
    errorbox::guarded([&] { handled = QApplication::notify(receiver, event); });
    return handled;
}
