#pragma once

#include "import/Csv.h"
#include "ledger/LedgerFields.h"

#include <QString>
#include <QStringList>
#include <array>
#include <optional>

// How a CSV file's records become ledger entries: how the file is written,
// and what its columns and numbers are. The ledger's own export needs none
// of it; a bank's or a spreadsheet's file is read with what the user says
// of it ("ledgerdb import-csv" takes it from its options).
namespace csv {

enum class DecimalMark { Point, Comma };

// Which column of a table or a file stands for each of a ledger entry's six
// fields: a field not named keeps its own name, an empty name means there is
// none for that field.
using ColumnNames = std::array<std::optional<QString>, ledger::kFieldCount>;

// What the user said of the file's columns and numbers.
struct EntryMapOptions {
    ColumnNames columns;            // the columns named for the fields, by their header's text or their number from 1
    std::optional<QString> amount;  // one signed amount for TypeName, Income and Outcome
    bool negate = false;            // that amount is positive for money going out
    QStringList name;               // columns joined into ActName
    DecimalMark decimal = DecimalMark::Point;
    bool truncate = false;  // cut texts to what fits instead of refusing them

    // Whether any column is named: the file is then a bank's, not the export.
    bool mapped() const;
};

// How a record's values are read: as the ledger's export writes them, or as
// a bank or a spreadsheet writes them (see EntryMap).
enum class Reading { AsExported, AsWritten };

struct ImportOptions {
    Format format;        // encoding, delimiter, lines above the header
    EntryMapOptions map;  // columns and numbers
    // Leave out the lines that give no amount (a bank's "Beginning balance"),
    // which are otherwise refused; see EntryMap.
    bool skipIncomplete = false;

    // AsExported when nothing is said of the file: the export's own, taken
    // exactly as it writes it; AsWritten as soon as any option is given.
    Reading reading() const;
};

}  // namespace csv
