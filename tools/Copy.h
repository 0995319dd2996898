#pragma once

#include "tools/Command.h"

// "ledgerdb copy": a ledger between a file and a server, either way.
namespace tool {

extern const Command kCopyCommand;

}  // namespace tool
