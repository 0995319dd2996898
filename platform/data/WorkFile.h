#pragma once

#include <QString>

class DataError;

// A new file made whole or not at all. It is written under a work name beside
// its final one, `target` + `suffix`, and given its final name only when it
// is complete, in one step that never replaces a file of that name: the
// final name never shows a half-made file.
//
// While it lives the object holds a lock (flock) on the work file, so that
// another process can tell a work file in use from one left behind by a
// process that was killed: such a stale one is removed when the work name is
// claimed again. The lock is separate from the locks SQLite takes on a
// database made there.
//
// A name that leaves no room for the work file's name (and its journal's,
// for a database) in its folder is refused before anything is made, saying
// how long it may be: the file system's own refusal would come later, from
// SQLite, and say nothing of the name.
class WorkFile {
public:
    // Whether SQLite's journal, the work name + "-journal", goes beside the
    // work file while it is written: a database's does.
    enum class Journal { Beside, None };

    // Claims the work name and makes the work file, empty. Raises a
    // DataError when `target` exists, when its name is too long for the work
    // files, when it cannot be made, or when another living process holds
    // the work file (or something else is in its way).
    WorkFile(const QString& target, const QString& suffix, Journal journal = Journal::Beside);
    // Removes the work file (and a journal beside it) unless it was published.
    ~WorkFile();
    WorkFile(const WorkFile&) = delete;
    WorkFile& operator=(const WorkFile&) = delete;

    // Whether `target` is taken: a file, or a link of that name, is there.
    static bool isTaken(const QString& target);
    // Raises the DataError a work file for `target` raises when it is taken.
    static void refuseExisting(const QString& target);

    QString target() const { return target_; }
    QString path() const { return path_; }
    int handle() const { return fd_; }
    // Whether a stale work file of the same name was found and removed.
    bool removedStale() const { return removedStale_; }

    // Makes the content durable and gives the file its final name; raises a
    // DataError, and keeps it unpublished, when a file of that name appeared
    // meanwhile or the name cannot be given.
    void publish();

private:
    static DataError existing(const QString& target);
    void refuseLongName(qsizetype addedBytes) const;
    void claim();
    void discard();
    void removeStale();

    QString target_;
    QString path_;
    int fd_ = -1;
    bool removedStale_ = false;
    bool published_ = false;
};
