#pragma once

#include "tools/ColumnNames.h"
#include "tools/Command.h"

// "ledgerdb import-jet": a ledger kept in a Microsoft Access (Jet) file,
// copied into a new ledger.
namespace tool {

extern const Command kImportJetCommand;

}  // namespace tool
