#pragma once

#include <QString>
#include <array>
#include <optional>

// Which column of a table or a file stands for each of a ledger entry's six
// fields, as "import-jet" and "import-csv" take it from --columns.
namespace tool {

// From --columns "FIELD=COLUMN,...": fields compared without case, a field not
// named keeps its own name, an empty COLUMN means there is none for that
// field. Raises UsageError for a malformed list.
using ColumnNames = std::array<std::optional<QString>, 6>;
ColumnNames parseColumnNames(const QString& list);

}  // namespace tool
