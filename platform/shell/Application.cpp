#include "platform/shell/Application.h"

#include "platform/shell/ErrorBox.h"

Application::Application(int& argc, char** argv) : QApplication(argc, argv) {}

QString Application::title()
{
    return errorbox::titleFromExecutable(QCoreApplication::applicationFilePath());
}

bool Application::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        errorbox::showCurrentException();
        return true;
    }
}
