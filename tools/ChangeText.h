#pragma once

#include "ledger/LedgerHistory.h"

#include <QString>

// How the tools show a recorded change of an entry.
namespace tool {

// "12.50", "\"Lunch\"", or "empty" for no value.
QString fieldText(int field, const Value& value);

// "entry 5 changed: Outcome 12.50 -> 13.50, ActName \"Lunch\" -> \"Dinner\"",
// "entry 9 added: ...", "entry 3 deleted: ...".
QString describeChange(const ledger::Change& change);

// The time of a change in local time: "2024-05-01 14:03:22".
QString changeTime(const ledger::Change& change);

}  // namespace tool
