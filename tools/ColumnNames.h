#pragma once

#include "import/ImportOptions.h"

#include <QString>

// The columns that stand for a ledger entry's six fields, as "import-jet" and
// "import-csv" take them from --columns.
namespace tool {

using ColumnNames = csv::ColumnNames;

// From --columns "FIELD=COLUMN,...": fields compared without case, a field not
// named keeps its own name, an empty COLUMN means there is none for that
// field. Raises UsageError for a malformed list.
ColumnNames parseColumnNames(const QString& list);

}  // namespace tool
