#pragma once

#include "platform/data/Failure.h"

#include <QString>

// What SQLite's result code `rc` means for `operation` on `database` (as
// messages show it), in plain words, with SQLite's own `message` as the
// detail where it says more than the kind does.
Failure sqliteFailure(int rc, Operation operation, const QString& database, const QString& message);
