/*
 * Gives each column kind its fixed English word through one switch. The words are plain literals
 * that never pass through tr(), so they stay the same in every interface language.
 */
#include "platform/data/ColumnKind.h"

QString columnKindName(ColumnKind kind)
{
    // Without a default label, a compiler that checks switches over enums can point out a kind
    // added to the enum and not named here.
    switch (kind) {
        case ColumnKind::SmallInt:
            return QStringLiteral("SmallInt");
        case ColumnKind::Integer:
            return QStringLiteral("Integer");
        case ColumnKind::Word:
            return QStringLiteral("Word");
        case ColumnKind::AutoInc:
            return QStringLiteral("AutoInc");
        case ColumnKind::LargeInt:
            return QStringLiteral("LargeInt");
        case ColumnKind::Boolean:
            return QStringLiteral("Boolean");
        case ColumnKind::Float:
            return QStringLiteral("Float");
        case ColumnKind::Currency:
            return QStringLiteral("Currency");
        case ColumnKind::BCD:
            return QStringLiteral("BCD");
        case ColumnKind::String:
            return QStringLiteral("String");
        case ColumnKind::WideString:
            return QStringLiteral("WideString");
        case ColumnKind::Memo:
            return QStringLiteral("Memo");
        case ColumnKind::WideMemo:
            return QStringLiteral("WideMemo");
        case ColumnKind::Date:
            return QStringLiteral("Date");
        case ColumnKind::Time:
            return QStringLiteral("Time");
        case ColumnKind::DateTime:
            return QStringLiteral("DateTime");
        case ColumnKind::Blob:
            return QStringLiteral("Blob");
        // Leaves the switch for the return below it, which also answers for a number cast to
        // ColumnKind that matches no enumerator.
        case ColumnKind::Unknown:
            break;
    }
    return QStringLiteral("Unknown");
}
