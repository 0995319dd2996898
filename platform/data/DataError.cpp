#include "platform/data/DataError.h"

#include "platform/data/Failure.h"

DataError::DataError(const QString& message)
    : std::runtime_error(message.toStdString()), message_(message)
{
}

ConflictError ConflictError::onStore()
{
    return ConflictError(describe(Failure{FailureKind::Conflict, Operation::Update, {}, {}, {}, {}}));
}

ConflictError ConflictError::onDelete()
{
    return ConflictError(describe(Failure{FailureKind::Conflict, Operation::Delete, {}, {}, {}, {}}));
}
