#pragma once

#include "tools/Command.h"

// Ledgers to and from CSV files: "ledgerdb export" and "ledgerdb import-csv".
namespace tool {

extern const Command kExportCommand;
extern const Command kImportCsvCommand;

}  // namespace tool
