#include "platform/data/WorkFile.h"

#include "platform/data/DataError.h"
#include "platform/data/ShownPath.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

// The context of this file's texts in the translations.
struct Text {
    Q_DECLARE_TR_FUNCTIONS(WorkFile)
};

QString lastError()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

// What SQLite adds to a database's name for its journal.
constexpr char kJournal[] = "-journal";

bool exists(const QByteArray& path)
{
    struct stat st;
    return lstat(path.constData(), &st) == 0;
}

// Whether `path` still names the file open at `fd`.
bool names(const QByteArray& path, int fd)
{
    struct stat open, named;
    return fstat(fd, &open) == 0 && lstat(path.constData(), &named) == 0 && open.st_dev == named.st_dev && open.st_ino == named.st_ino;
}

void syncFolder(const QString& file)
{
    const int dir = ::open(QFile::encodeName(QFileInfo(file).absolutePath()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        fsync(dir);
        ::close(dir);
    }
}

}  // namespace

WorkFile::WorkFile(const QString& target, const QString& suffix, Journal journal) : target_(target), path_(target + suffix)
{
    refuseLongName(QFile::encodeName(suffix).size() + (journal == Journal::Beside ? qsizetype(std::strlen(kJournal)) : 0));
    claim();
    if (exists(QFile::encodeName(target_))) {
        // Said after the claim, so that a stale work file goes all the same;
        // the one just made goes too (a constructor that throws has no
        // destructor run).
        discard();
        throw existing(target_);
    }
}

bool WorkFile::isTaken(const QString& target)
{
    return exists(QFile::encodeName(target));
}

void WorkFile::refuseExisting(const QString& target)
{
    if (isTaken(target))
        throw existing(target);
}

DataError WorkFile::existing(const QString& target)
{
    return DataError(Text::tr("\"%1\" already exists; it was left as it is.").arg(shownPath(target)));
}

WorkFile::~WorkFile()
{
    discard();
}

void WorkFile::discard()
{
    if (fd_ < 0)
        return;
    if (!published_) {
        const QByteArray work = QFile::encodeName(path_);
        if (names(work, fd_)) {
            unlink((work + kJournal).constData());
            unlink(work.constData());
        }
    }
    ::close(fd_);  // and with it the lock
    fd_ = -1;
}

// The longest name of a work file, or of its journal, is `addedBytes` longer
// than the target's; each must fit the longest name the folder's file system
// takes. Names are counted in bytes, as the file system counts them.
void WorkFile::refuseLongName(qsizetype addedBytes) const
{
    const QFileInfo info(target_);
    const long longest = pathconf(QFile::encodeName(info.absolutePath()).constData(), _PC_NAME_MAX);
    if (longest < 0)
        return;  // no folder (said when the file is made), or no limit
    const QString name = info.fileName();
    const qsizetype bytes = QFile::encodeName(name).size(), allowed = qsizetype(longest) - addedBytes;
    if (bytes <= allowed)
        return;
    const QString shown = shownPath(target_);
    if (allowed < 1) {
        throw DataError(Text::tr("Cannot create \"%1\": the file system of its folder takes names of at most %2 bytes, "
                                 "too short for the work files made beside a new file while it is written.")
                            .arg(shown, QString::number(longest)));
    }
    const qsizetype characters = name.toUcs4().size();
    if (characters == bytes) {
        throw DataError(Text::tr("Cannot create \"%1\": its name is too long for the work files made beside it while it is "
                                 "written. Here a name may be at most %2 bytes long; this one has %3.")
                            .arg(shown, QString::number(allowed), QString::number(bytes)));
    }
    // Counted in characters, the limit depends on the letters.
    throw DataError(
        Text::tr("Cannot create \"%1\": its name is too long for the work files made beside it while it is "
                 "written. Here a name may be at most %2 bytes long in UTF-8, where a Chinese character takes 3 "
                 "bytes (at most %3 of them) and an accented letter 2; this one has %4 bytes for its %5 characters.")
            .arg(shown, QString::number(allowed), QString::number(allowed / 3), QString::number(bytes), QString::number(characters)));
}

void WorkFile::claim()
{
    const QByteArray work = QFile::encodeName(path_);
    // A few rounds: another process may remove a stale file, or take the
    // name, between two steps.
    for (int round = 0; round < 8; ++round) {
        fd_ = ::open(work.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd_ >= 0) {
            // Made and locked in two steps: another process that found it in
            // between, unlocked, took it for stale and removed it. Then the
            // name is no longer ours; claim it again.
            if (flock(fd_, LOCK_EX | LOCK_NB) == 0 && names(work, fd_)) {
                // A journal of that name belongs to no database now: SQLite
                // would take it for the new one's.
                unlink((work + kJournal).constData());
                return;
            }
            ::close(fd_);
            fd_ = -1;
            continue;
        }
        if (errno == ENOENT) {
            throw DataError(Text::tr("Cannot create \"%1\": there is no folder \"%2\".")
                                .arg(shownPath(target_), shownPath(QFileInfo(target_).absolutePath())));
        }
        if (errno != EEXIST)
            throw DataError(Text::tr("Cannot create \"%1\": %2.").arg(shownPath(target_), lastError()));
        removeStale();
    }
    throw DataError(Text::tr("Cannot create \"%1\": its work file \"%2\" keeps changing.").arg(shownPath(target_), shownPath(path_)));
}

// The work name is taken: by a process that is making the same file now, or
// by one that was stopped before it finished.
void WorkFile::removeStale()
{
    const QByteArray work = QFile::encodeName(path_);
    struct stat st;
    if (lstat(work.constData(), &st) != 0)
        return;  // gone meanwhile
    if (!S_ISREG(st.st_mode)) {
        throw DataError(Text::tr("\"%1\" is in the way of the new file \"%2\": it is not a work file of this program. "
                                 "Move it away.")
                            .arg(shownPath(path_), shownPath(target_)));
    }
    // O_NONBLOCK: whatever it has become meanwhile, opening it never waits.
    const int other = ::open(work.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOFOLLOW);
    if (other < 0)
        return;
    if (flock(other, LOCK_EX | LOCK_NB) != 0) {
        ::close(other);
        throw DataError(Text::tr("\"%1\" is being made by another program right now (its work file \"%2\" is in use); "
                                 "try again when it has finished.")
                            .arg(shownPath(target_), shownPath(path_)));
    }
    // No living process holds it: left by one that was killed.
    if (names(work, other)) {
        unlink((work + kJournal).constData());
        unlink(work.constData());
        removedStale_ = true;
    }
    ::close(other);
}

void WorkFile::publish()
{
    const QByteArray work = QFile::encodeName(path_), target = QFile::encodeName(target_);
    if (fsync(fd_) != 0)
        throw DataError(Text::tr("Writing \"%1\" failed: %2. Nothing was written.").arg(shownPath(target_), lastError()));
    // One step that never replaces a file; where the file system has no such
    // rename, a second name given and the work name taken away.
    bool done = renameat2(AT_FDCWD, work.constData(), AT_FDCWD, target.constData(), RENAME_NOREPLACE) == 0;
    if (!done && (errno == EINVAL || errno == ENOSYS || errno == ENOTSUP)) {
        done = link(work.constData(), target.constData()) == 0;
        if (done) {
            unlink(work.constData());
        } else if (errno == EPERM || errno == ENOTSUP) {
            // Nor links (FAT): a look first, then a plain rename.
            if (exists(target))
                errno = EEXIST;
            else
                done = std::rename(work.constData(), target.constData()) == 0;
        }
    }
    if (!done) {
        const QString why = errno == EEXIST ? Text::tr("a file of that name appeared meanwhile and was left as it is") : lastError();
        throw DataError(Text::tr("Cannot create \"%1\": %2. Nothing was written.").arg(shownPath(target_), why));
    }
    published_ = true;
    syncFolder(target_);
}
