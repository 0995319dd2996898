/*
 * Resolves relative paths against the current directory; symbolic links stay unresolved.
 */
#include "platform/data/ShownPath.h"

#include <QDir>
#include <QFileInfo>

QString shownPath(const QString& path)
{
    return QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
}
