#pragma once

#include "import/CsvEntryMap.h"

#include <QString>
#include <vector>

namespace tool {

// The first `limit` entries as a table for a terminal, one line each: the
// line of the file it came from, then the six fields as they would be
// stored (amounts with two decimals, line breaks and tabs inside texts shown
// as \n, \r and \t). Columns are as wide as their widest value, counting East
// Asian wide characters twice, as terminals show them. An entry `marked`
// has a "*" after its line.
QString entryTable(const std::vector<csv::Entry>& entries, std::size_t limit, const std::vector<bool>& marked = {});

// The columns a terminal gives `text`.
int displayWidth(const QString& text);

}  // namespace tool
