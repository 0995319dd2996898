/*
 * Shows an information box over the owner with the full path of LEDGERDB.MDB. The path is put
 * together from the working directory at the time of the call; the file itself is not looked at.
 */
#include "app/NewLedgerNotice.h"

#include "platform/shell/Application.h"
#include "platform/shell/Dialogs.h"

#include <QCoreApplication>
#include <QDir>

namespace {

// The context of this file's texts in the translations.
struct Text {
    Q_DECLARE_TR_FUNCTIONS(NewLedgerNotice)
};

}  // namespace

void showNewLedgerNotice(QWidget* owner)
{
    dialogs::Box box;
    box.owner = owner;
    box.title = Application::title();
    box.text = Text::tr("A new, empty ledger was made: %1")
                   .arg(QDir::toNativeSeparators(QDir::current().absoluteFilePath(QStringLiteral("LEDGERDB.MDB"))));
    box.icon = dialogs::Icon::Information;
    dialogs::show(box);
}
