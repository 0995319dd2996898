#pragma once

#include "tools/Command.h"

// "ledgerdb restore": recorded changes undone.
namespace tool {

extern const Command kRestoreCommand;

}  // namespace tool
