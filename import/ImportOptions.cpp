#include "import/ImportOptions.h"

#include <algorithm>

namespace csv {

bool EntryMapOptions::mapped() const
{
    return amount || !name.isEmpty() || std::any_of(columns.begin(), columns.end(), [](const auto& c) { return c.has_value(); });
}

}  // namespace csv
