/*
 * Lets a test follow the program through its standard output. start() replaces the presenter of
 * boxes with one that prints them, and quitWhenShown() prints the state of the window once and
 * quits.
 */
#include "app/QuitAfterShow.h"

#include "app/Unit1.h"
#include "platform/data/DataSet.h"
#include "platform/shell/Dialogs.h"

#include <QApplication>
#include <QDir>
#include <QTimer>

#include <cstdio>

namespace quitaftershow {

namespace {

void say(const QString& line)
{
    std::fputs(qPrintable(line + u'\n'), stdout);
    // Output to a pipe is held back in a buffer; flushing hands each line over at once.
    std::fflush(stdout);
}

const char* iconName(dialogs::Icon icon)
{
    switch (icon) {
        case dialogs::Icon::None:
            return "None";
        case dialogs::Icon::Information:
            return "Information";
        case dialogs::Icon::Warning:
            return "Warning";
        case dialogs::Icon::Critical:
            return "Critical";
        case dialogs::Icon::Question:
            return "Question";
    }
    return "?";
}

}  // namespace

bool start()
{
    // A variable that is set but empty counts as not set.
    if (qEnvironmentVariableIsEmpty("LEDGER_TEST_QUIT_AFTER_SHOW"))
        return false;
    dialogs::setPresenter([](const dialogs::Box& box) {
        QString text = box.text;
        // Keeps a box on one line of output, even when its text has several.
        text.replace(u'\n', u' ');
        say(QStringLiteral("box: %1: %2").arg(QLatin1String(iconName(box.icon)), text));
        // Answers at once with the box's default, so that no box waits for a user.
        return box.defaultAnswer;
    });
    return true;
}

void quitWhenShown(TForm1& form, const std::optional<QString>& importFile)
{
    // The timer fires only once the event loop runs, where quit has an effect. The file name is
    // copied because the lambda runs after this function has returned.
    QTimer::singleShot(0, &form, [&form, importFile] {
        say(QStringLiteral("folder: %1").arg(QDir::currentPath()));
        say(QStringLiteral("shown: %1").arg(form.isVisible() ? QStringLiteral("yes") : QStringLiteral("no")));
        if (importFile)
            say(QStringLiteral("import: %1").arg(*importFile));
        // -1 tells a table that is not open from an open one with 0 rows.
        say(QStringLiteral("rows: %1").arg(form.ADOTable1->isActive() ? form.ADOTable1->rowCount() : -1));
        say(QStringLiteral("application: %1").arg(QCoreApplication::applicationName()));
        say(QStringLiteral("desktop entry: %1").arg(QGuiApplication::desktopFileName()));
        say(QStringLiteral("icon: %1")
                .arg(QApplication::windowIcon().availableSizes().contains(QSize(32, 32)) ? QStringLiteral("yes") : QStringLiteral("no")));
        QCoreApplication::quit();
    });
}

}  // namespace quitaftershow
