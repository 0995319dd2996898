#pragma once

#include <QString>

// The kind of a table column as the data set sees it, whatever engine holds it.
// The names are those shown in "Type mismatch" messages.
enum class ColumnKind {
    SmallInt,
    Integer,
    Word,
    AutoInc,
    LargeInt,
    Boolean,
    Float,
    Currency,
    BCD,
    String,
    WideString,
    Memo,
    WideMemo,
    Date,
    Time,
    DateTime,
    Blob,
    Unknown,
};

QString columnKindName(ColumnKind kind);
