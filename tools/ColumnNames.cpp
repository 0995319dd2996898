/*
 * Reads the --columns list item by item into one name per ledger field, and stops with a
 * UsageError at the first item that is malformed, names no field or repeats one.
 */
#include "tools/ColumnNames.h"

#include "ledger/LedgerFields.h"
#include "tools/Command.h"

#include <QCoreApplication>

namespace {

// The context of this file's texts in the translations.
struct Text {
    Q_DECLARE_TR_FUNCTIONS(ColumnNames)
};

}  // namespace

namespace tool {

ColumnNames parseColumnNames(const QString& list)
{
    ColumnNames names;
    if (list.trimmed().isEmpty())
        return names;
    for (const QString& item : list.split(u',')) {
        // Only the first = divides, so a column's name may hold one itself.
        const qsizetype eq = item.indexOf(u'=');
        if (eq < 0)
            throw UsageError(Text::tr("--columns: \"%1\" is not FIELD=COLUMN").arg(item.trimmed()));
        const QString field = item.left(eq).trimmed();
        const int f = ledger::fieldNamed(field);
        if (f < 0)
            throw UsageError(Text::tr("--columns: \"%1\" is not a field of a ledger entry (%2)").arg(field, ledger::fieldNames()));
        if (names[std::size_t(f)])
            throw UsageError(Text::tr("--columns: %1 is named twice").arg(ledger::fieldName(f)));
        // Even an empty name is stored, so the field counts as named in the check for repeats.
        names[std::size_t(f)] = item.mid(eq + 1).trimmed();
    }
    return names;
}

}  // namespace tool
