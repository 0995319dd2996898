#pragma once

#include <QString>

// How long a path SQLite takes. It opens a database by its full path, links
// followed, and gives up on one longer than its file system layer takes
// (512 bytes on Unix) less the "-journal" of its journal; and it cannot
// change a database whose name leaves no room for its journal's name beside
// it. Both fail as SQLite's "unable to open database file", which says
// nothing of the cause: these say it.

// The reason (for "Cannot open the database …: REASON.") why SQLite cannot
// open or change the database file at `path`, when the length of its path or
// of its name is the cause; empty when neither is.
QString sqliteWhyTooLong(const QString& path);

// The whole message when SQLite cannot open the work file `work` of the new
// database file `target` because its path is too long, said of `target`;
// empty when the work file's path is not too long.
QString sqliteWhyTooLongToMake(const QString& target, const QString& work);
