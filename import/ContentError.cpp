/*
 * Builds the errors raised over a file's content, so that each carries its full message, the bare
 * reason and the fix apart, also when it wraps a refusal raised by a field.
 */
#include "import/ContentError.h"

#include <QCoreApplication>

namespace {

// The context of this file's texts in the translations.
struct Text {
    Q_DECLARE_TR_FUNCTIONS(LineError)
};

// ValueError and ContentError both carry a fix but share no base that offers it, so each needs its
// own cast; another DataError gives Kind::None.
csv::Fix fixOf(const DataError& refusal)
{
    if (const auto* value = dynamic_cast<const csv::ValueError*>(&refusal))
        return value->fix();
    if (const auto* content = dynamic_cast<const csv::ContentError*>(&refusal))
        return content->fix();
    return {};
}

}  // namespace

namespace csv {

ContentError::ContentError(const QString& reason, Fix fix) : ContentError(reason, reason, std::move(fix)) {}

ContentError::ContentError(const QString& message, const QString& reason, Fix fix)
    : DataError(message), reason_(reason), fix_(std::move(fix))
{
}

LineError::LineError(std::int64_t line, const QString& reason, Fix fix, Choice choice)
    : ContentError(Text::tr("line %1: %2").arg(QString::number(line), reason), reason, std::move(fix)),
      line_(line),
      choice_(std::move(choice))
{
}

LineError::LineError(std::int64_t line, const DataError& refusal) : LineError(line, refusal.message(), fixOf(refusal))
{
    if (const auto* refused = dynamic_cast<const FieldError*>(&refusal))
        field_ = refused->field();
}

}  // namespace csv
