#pragma once

#include "platform/data/SqlDialect.h"

// PostgreSQL's words: parameters "$1", cast where a value must be read as
// another type than the column's, integers as wide as their type, moments as
// timestamptz.
const SqlDialect& postgresDialect();
