#pragma once

#include "import/ImportOptions.h"
#include "tools/Command.h"

// The options of "ledgerdb import-csv" that say how its file is written.
namespace tool {

struct CsvImportOptions : csv::ImportOptions {
    bool dryRun = false;  // --dry-run
};

// The options as import-csv takes them; raises UsageError for a value it
// does not know or for options that contradict each other.
CsvImportOptions csvImportOptions(const Arguments& args);

// The columns of --name "COLUMN1 COLUMN2": separated by blanks, a name that
// holds blanks in double quotes ("\"Booking date\" Memo").
QStringList columnList(const QString& text);

}  // namespace tool
