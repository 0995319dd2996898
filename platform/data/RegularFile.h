#pragma once

#include <QString>

// Opening a named pipe for reading waits until something writes to it, and a
// device or socket is no database either: everything that opens a file by the
// user's name asks this first, without opening it.
//
// Empty when `path` names a regular file (a symbolic link to one counts) or
// nothing at all; otherwise the reason in plain words, e.g. "it is a named
// pipe (FIFO), not a file".
QString whyNotRegularFile(const QString& path);
