#pragma once

#include "tools/Command.h"

// "ledgerdb history": the changes a ledger recorded, and forgetting old ones.
namespace tool {

extern const Command kHistoryCommand;

}  // namespace tool
