#include "platform/data/DataError.h"

DataError::DataError(const QString& message)
    : std::runtime_error(message.toStdString()), message_(message)
{
}
