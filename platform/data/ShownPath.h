#pragma once

#include <QString>

// A file's path as messages show it to the user: absolute, with the system's
// separators.
QString shownPath(const QString& path);
