#include "app/AppIdentity.h"

#include "app/AppIcon.h"

#include <QApplication>

namespace identity {

void setBeforeStart()
{
    // Set, not taken from the executable's name, so that a renamed or linked
    // executable still matches the desktop entry.
    QCoreApplication::setApplicationName(QLatin1String(kApplicationName));
    QCoreApplication::setApplicationVersion(QStringLiteral(LEDGER_VERSION));
    QGuiApplication::setDesktopFileName(QLatin1String(kDesktopEntry));
}

void setIcon()
{
    QApplication::setWindowIcon(appIcon());
}

}  // namespace identity
