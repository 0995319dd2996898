#pragma once

#include "tools/Command.h"

// "ledgerdb backup": a consistent copy of a ledger in a new file.
namespace tool {

extern const Command kBackupCommand;

}  // namespace tool
