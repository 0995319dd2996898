/*
 * Compares a file's first bytes with two known signatures, without involving SQLite.
 */
#include "platform/data/sqlite/SqliteFileHeader.h"

#include <QByteArray>
#include <QFile>

QString foreignDatabaseKind(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // 4 bytes of magic plus the 15 of either name.
    const QByteArray head = file.read(19);
    // Without the explicit 4, the leading NUL would make this empty, and every file would match.
    static const QByteArray magic("\x00\x01\x00\x00", 4);
    if (!head.startsWith(magic))
        return {};
    const QByteArray name = head.mid(4);
    if (name == "Standard Jet DB")
        return QStringLiteral("Microsoft Access (Jet)");
    if (name == "Standard ACE DB")
        return QStringLiteral("Microsoft Access (ACE)");
    return {};
}
