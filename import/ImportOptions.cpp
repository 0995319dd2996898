#include "import/ImportOptions.h"

#include <algorithm>

namespace csv {

bool EntryMapOptions::mapped() const
{
    return amount || !name.isEmpty() || std::any_of(columns.begin(), columns.end(), [](const auto& c) { return c.has_value(); });
}

Reading ImportOptions::reading() const
{
    const Format plain;
    const bool exported = format.encoding.compare(plain.encoding, Qt::CaseInsensitive) == 0 && format.delimiter == plain.delimiter &&
                          format.skip == plain.skip && !map.mapped() && map.decimal == DecimalMark::Point && !map.truncate;
    return exported ? Reading::AsExported : Reading::AsWritten;
}

}  // namespace csv
