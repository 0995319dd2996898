#include "app/NewLedgerNotice.h"

#include "platform/shell/Application.h"
#include "platform/shell/Dialogs.h"

#include <QDir>

void showNewLedgerNotice(QWidget* owner)
{
    dialogs::Box box;
    box.owner = owner;
    box.title = Application::title();
    box.text = QStringLiteral("A new, empty ledger was made: %1")
                   .arg(QDir::toNativeSeparators(QDir::current().absoluteFilePath(QStringLiteral("LEDGERDB.MDB"))));
    box.icon = dialogs::Icon::Information;
    dialogs::show(box);
}
