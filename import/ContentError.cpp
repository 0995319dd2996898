#include "import/ContentError.h"

#include <QCoreApplication>

namespace {

// The context of this file's texts in the translations.
struct Text {
    Q_DECLARE_TR_FUNCTIONS(LineError)
};

}  // namespace

namespace csv {

LineError::LineError(std::int64_t line, const QString& reason)
    : ContentError(Text::tr("line %1: %2").arg(QString::number(line), reason)), line_(line), reason_(reason)
{
}

LineError::LineError(std::int64_t line, const DataError& refusal) : LineError(line, refusal.message())
{
    if (const auto* refused = dynamic_cast<const FieldError*>(&refusal))
        field_ = refused->field();
}

}  // namespace csv
