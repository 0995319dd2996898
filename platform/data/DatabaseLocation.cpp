/*
 * Turns a database's one-word name into a location and back, compares file locations, and builds
 * the text a Connection opens.
 */
#include "platform/data/DatabaseLocation.h"

#include "platform/data/Connection.h"

#include <QFileInfo>

namespace {

const QString kServerWord = QStringLiteral("pg:");

}  // namespace

DatabaseLocation DatabaseLocation::fromWord(const QString& word)
{
    // The match is case-sensitive: "pg:service=ledger" gives the server "service=ledger", while
    // "PG:x" names a file.
    if (word.startsWith(kServerWord))
        return atServer(word.mid(kServerWord.size()));
    return inFile(word);
}

QString DatabaseLocation::word() const
{
    return kind() == Kind::Server ? kServerWord + server : file;
}

bool DatabaseLocation::isFile(const QString& path) const
{
    // Relative paths resolve against the current directory.
    return kind() == Kind::File && QFileInfo(file).absoluteFilePath() == QFileInfo(path).absoluteFilePath();
}

QString DatabaseLocation::connectionString() const
{
    if (kind() == Kind::Server)
        return QStringLiteral("Provider=PostgreSQL;Data Source=") + Connection::quoteValue(server);
    return QStringLiteral("Provider=SQLite;Data Source=") + Connection::quoteValue(file);
}
