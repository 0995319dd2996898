/*
 * Puts up a message box and turns the way it was closed into an Answer. Callers normally use show,
 * which asks the presenter if one is set and otherwise calls showModal; that builds a QMessageBox
 * from the Box and blocks until the user is done. setPresenter swaps the one presenter that the
 * whole program shares.
 */
#include "platform/shell/Dialogs.h"

#include "platform/shell/WindowTitle.h"

#include <QMessageBox>
#include <QPointer>
#include <QPushButton>

namespace dialogs {

namespace {

Presenter& presenter()
{
    static Presenter p;
    return p;
}

QMessageBox::StandardButton standard(Answer a)
{
    switch (a) {
        case Answer::Ok:
            return QMessageBox::Ok;
        case Answer::Cancel:
            return QMessageBox::Cancel;
        case Answer::Yes:
            return QMessageBox::Yes;
        case Answer::No:
            return QMessageBox::No;
    }
    return QMessageBox::Ok;
}

}  // namespace

Answer showModal(const Box& box)
{
    QMessageBox mb(box.owner);
    mb.setWindowTitle(box.title);
    mb.setText(box.text);
    // Qt would otherwise guess the format and could take a text holding "<b>" for markup.
    mb.setTextFormat(Qt::PlainText);
    switch (box.icon) {
        case Icon::None:
            mb.setIcon(QMessageBox::NoIcon);
            break;
        case Icon::Information:
            mb.setIcon(QMessageBox::Information);
            break;
        case Icon::Warning:
            mb.setIcon(QMessageBox::Warning);
            break;
        case Icon::Critical:
            mb.setIcon(QMessageBox::Critical);
            break;
        case Icon::Question:
            mb.setIcon(QMessageBox::Question);
            break;
    }
    QMessageBox::StandardButtons buttons = QMessageBox::Ok;
    // The answer when the box is closed without pressing a button: Cancel for OkCancel, No for
    // YesNo.
    Answer escape = Answer::Ok;
    switch (box.buttons) {
        case Buttons::Ok:
            buttons = QMessageBox::Ok;
            break;
        case Buttons::OkCancel:
            buttons = QMessageBox::Ok | QMessageBox::Cancel;
            escape = Answer::Cancel;
            break;
        case Buttons::YesNo:
            buttons = QMessageBox::Yes | QMessageBox::No;
            escape = Answer::No;
            break;
    }
    mb.setStandardButtons(buttons);
    // The default and escape buttons are looked up among those set above, so this order matters. A
    // default answer without its button, such as Ok with YesNo, sets no default.
    mb.setDefaultButton(standard(box.defaultAnswer));
    mb.setEscapeButton(standard(escape));
    mb.setAccessibleName(box.title.isEmpty() ? box.text : box.title);
    mb.setAccessibleDescription(box.text);
    if (box.title.isEmpty())
        windowtitle::showEmpty(&mb);
    const int result = mb.exec();
    switch (result) {
        case QMessageBox::Cancel:
            return Answer::Cancel;
        case QMessageBox::Yes:
            return Answer::Yes;
        case QMessageBox::No:
            return Answer::No;
        case QMessageBox::Ok:
            return Answer::Ok;
        default:
            return escape;
    }
}

Answer show(const Box& box)
{
    if (presenter())
        return presenter()(box);
    return showModal(box);
}

// The old presenter is handed back so that a caller can restore it by passing it in again.
Presenter setPresenter(Presenter p)
{
    Presenter old = std::move(presenter());
    presenter() = std::move(p);
    return old;
}

}  // namespace dialogs
