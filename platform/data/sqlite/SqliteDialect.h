#pragma once

#include "platform/data/SqlDialect.h"

// SQLite's words: parameters numbered "?1", type names as other programs
// write them for SQLite (which takes any), every whole number of 64 bits,
// moments as UTC text, since SQLite has no type of its own for them.
const SqlDialect& sqliteDialect();
