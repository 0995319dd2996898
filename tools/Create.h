#pragma once

#include "tools/Command.h"

// New ledgers: "ledgerdb create" and "ledgerdb demo".
namespace tool {

extern const Command kCreateCommand;
extern const Command kDemoCommand;

}  // namespace tool
