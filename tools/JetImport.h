#pragma once

#include "tools/Command.h"

#include <QString>
#include <array>
#include <optional>

// "ledgerdb import-jet": a ledger kept in a Microsoft Access (Jet) file,
// copied into a new ledger.
namespace tool {

// The column of the Jet table for each of the six fields, from --columns
// "FIELD=COLUMN,...": fields compared without case, a field not named keeps
// its own name, an empty COLUMN means the table has none for that field.
// Raises UsageError for a malformed list.
using ColumnNames = std::array<std::optional<QString>, 6>;
ColumnNames parseColumnNames(const QString& list);

extern const Command kImportJetCommand;

}  // namespace tool
