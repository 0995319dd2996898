#pragma once

#include "platform/data/Value.h"

#include <QString>
#include <vector>

// One value a statement takes, as the column it goes to (or is compared
// with) takes it.
struct SqlParameter {
    ColumnSpec column;
    Value value;
};

// A statement's text and its parameters, in the order the text takes them.
struct SqlStatement {
    QString text;
    std::vector<SqlParameter> parameters;
};
