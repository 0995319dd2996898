#include "platform/data/DataError.h"

DataError::DataError(const QString& message)
    : std::runtime_error(message.toStdString()), message_(message)
{
}

ConflictError ConflictError::onStore()
{
    return ConflictError(QStringLiteral("The row was changed or deleted by another program after it was read; "
                                        "your change was not stored. Open the ledger again to see the row as it is now."));
}

ConflictError ConflictError::onDelete()
{
    return ConflictError(QStringLiteral("The row was changed or deleted by another program after it was read; "
                                        "it was not deleted. Open the ledger again to see the row as it is now."));
}
