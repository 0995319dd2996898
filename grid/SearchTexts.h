#pragma once

#include "platform/datagrid/SearchDialog.h"

namespace ledgergrid {

// The search dialog's texts, in Simplified Chinese.
SearchDialogTexts chineseSearchTexts();

}  // namespace ledgergrid
