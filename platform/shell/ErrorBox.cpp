/*
 * Turns an exception or a plain message into an error box shown through dialogs::show.
 * showCurrentException gets the text from messageOf and passes it to show, which adds the caption,
 * the owner and, through boxText, the full stop.
 */
#include "platform/shell/ErrorBox.h"

#include "platform/data/DataError.h"
#include "platform/shell/Dialogs.h"

#include <QApplication>
#include <QFileInfo>
#include <QWidget>

namespace {

// The context of this file's texts in the translations.
struct Text {
    Q_DECLARE_TR_FUNCTIONS(ErrorBox)
};

}  // namespace

namespace errorbox {

QString boxText(const QString& message)
{
    if (!message.isEmpty() && message.back() > QLatin1Char('.'))
        return message + QLatin1Char('.');
    return message;
}

QString titleFromExecutable(const QString& path)
{
    QString name = QFileInfo(path).fileName();
    const qsizetype dot = name.indexOf(u'.');
    if (dot >= 0)
        name.truncate(dot);
    // The first letter keeps its case: "ledger.exe" gives "ledger".
    if (name.size() > 1)
        name = name.left(1) + name.mid(1).toLower();
    return name;
}

QString messageOf(const std::exception_ptr& error)
{
    try {
        // Throwing it again lets the catch clauses sort it by type; the pointer must not be null.
        std::rethrow_exception(error);
    } catch (const DataError& e) {
        return e.message();
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return Text::tr("An unexpected error occurred");
    }
}

void show(const QString& message)
{
    dialogs::Box box;
    // An open modal dialog comes first, so that the box opens over it; without an active window
    // the owner is null.
    box.owner = QApplication::activeModalWidget() ? QApplication::activeModalWidget() : QApplication::activeWindow();
    box.title = titleFromExecutable(QCoreApplication::applicationFilePath());
    box.text = boxText(message);
    box.icon = dialogs::Icon::Critical;
    box.buttons = dialogs::Buttons::Ok;
    dialogs::show(box);
}

void showCurrentException()
{
    show(messageOf(std::current_exception()));
}

}  // namespace errorbox
