#pragma once

#include <QApplication>

// The application object: runs the event loop and hands every error that
// reaches it to the error box, after which the program goes on.
class Application : public QApplication {
    Q_OBJECT
public:
    Application(int& argc, char** argv);

    // The application's title, derived from the executable's file name.
    static QString title();

    // Hands an error raised while handling `event` to the error box. Code that
    // can raise errors catches them where it dispatches; this is the net under it.
    bool notify(QObject* receiver, QEvent* event) override;
};
