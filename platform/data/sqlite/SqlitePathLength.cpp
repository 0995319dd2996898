#include "platform/data/sqlite/SqlitePathLength.h"

#include "platform/data/ShownPath.h"

#include <sqlite3.h>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include <unistd.h>
#include <cstring>

namespace {

// The context of this file's texts in the translations: the engine's.
struct Text {
    Q_DECLARE_TR_FUNCTIONS(SqliteEngine)
};

// What SQLite adds to a database's name for its journal.
constexpr char kJournal[] = "-journal";

// The longest full path of a database that SQLite opens: its journal's path
// must fit the file system layer's limit; -1 when there is none to ask.
qsizetype longestPath()
{
    const sqlite3_vfs* vfs = sqlite3_vfs_find(nullptr);
    return vfs ? qsizetype(vfs->mxPathname) - qsizetype(std::strlen(kJournal)) : -1;
}

// The length in bytes of the path SQLite opens for `path`: absolute, with the
// links in it followed (a file that is not there yet by its folder's).
qsizetype fullPathBytes(const QString& path)
{
    const QFileInfo info(path);
    QString full = info.canonicalFilePath();
    if (full.isEmpty()) {
        const QString folder = QFileInfo(info.absolutePath()).canonicalFilePath();
        full = folder.isEmpty() ? info.absoluteFilePath() : folder + u'/' + info.fileName();
    }
    return QFile::encodeName(full).size();
}

}  // namespace

QString sqliteWhyTooLong(const QString& path)
{
    const qsizetype longest = longestPath(), bytes = fullPathBytes(path);
    if (longest > 0 && bytes > longest) {
        return Text::tr(
                   "its path is %1 bytes long, longer than the %2 bytes SQLite takes; move it to a folder with a "
                   "shorter path")
            .arg(QString::number(bytes), QString::number(longest));
    }
    const QFileInfo info(path);
    const long longestName = pathconf(QFile::encodeName(info.absolutePath()).constData(), _PC_NAME_MAX);
    const qsizetype name = QFile::encodeName(info.fileName()).size(), allowed = qsizetype(longestName) - qsizetype(std::strlen(kJournal));
    if (longestName > 0 && name > allowed) {
        return Text::tr(
                   "its name is %1 bytes long and leaves no room for the name of SQLite's journal beside it, which is "
                   "%2 bytes longer: here a name may be at most %3 bytes long; give it a shorter name")
            .arg(QString::number(name), QString::number(std::strlen(kJournal)), QString::number(allowed));
    }
    return {};
}

QString sqliteWhyTooLongToMake(const QString& target, const QString& work)
{
    const qsizetype longest = longestPath(), bytes = fullPathBytes(work);
    if (longest <= 0 || bytes <= longest)
        return {};
    // The work file's path is as much longer as its name.
    const qsizetype targetBytes = fullPathBytes(target);
    return Text::tr(
               "Cannot create \"%1\": its path is too long for SQLite, which opens the work file made beside it "
               "while it is written. Here its path may be at most %2 bytes long; this one has %3. Choose a folder "
               "with a shorter path.")
        .arg(shownPath(target), QString::number(longest - (bytes - targetBytes)), QString::number(targetBytes));
}
