#include "platform/datagrid/GridColumn.h"
