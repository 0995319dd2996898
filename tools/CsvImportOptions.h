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

// The options that give `options` back, as import-csv takes them:
// {"--encoding", "windows-1252", "--delimiter", "semicolon", ...}; none for
// what is as the defaults have it.
QStringList optionArguments(const csv::ImportOptions& options);

// `words` as a line for a POSIX shell: each word that holds anything but
// letters, digits and "@%+=:,./_-" in single quotes.
QString shellLine(const QStringList& words);

// The columns of --name "COLUMN1 COLUMN2": separated by blanks, a name that
// holds blanks in double quotes ("\"Booking date\" Memo").
QStringList columnList(const QString& text);

}  // namespace tool
