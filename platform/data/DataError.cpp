/*
 * Builds the messages that the data layer's exceptions carry. Conflict errors take their wording
 * from describe(), given a Failure that names the operation.
 */
#include "platform/data/DataError.h"

#include "platform/data/Failure.h"

#include <QCoreApplication>

namespace {

// The context of this file's texts in the translations.
struct Text {
    Q_DECLARE_TR_FUNCTIONS(DataError)
};

}  // namespace

DataError::DataError(const QString& message) : std::runtime_error(message.toStdString()), message_(message) {}

// Both texts go into one arg() call, so a "%2" within the field name is not taken for a
// placeholder.
FieldError::FieldError(const QString& field, const QString& reason)
    : DataError(Text::tr("%1: %2").arg(field, reason)), field_(field), reason_(reason)
{
}

ConflictError ConflictError::onStore(const QString& advice)
{
    return ConflictError(describe(Failure{FailureKind::Conflict, Operation::Update, {}, advice, {}, {}}));
}

ConflictError ConflictError::onDelete(const QString& advice)
{
    return ConflictError(describe(Failure{FailureKind::Conflict, Operation::Delete, {}, advice, {}, {}}));
}

QString quotedValue(const QString& value)
{
    constexpr qsizetype kShown = 40;
    if (value.size() <= kShown)
        return Text::tr("\"%1\"").arg(value);
    // Never half a character outside the Basic Multilingual Plane.
    const qsizetype cut = value[kShown - 1].isHighSurrogate() ? kShown - 1 : kShown;
    // With a surrogate pair at positions 39 and 40, the cut falls at 39 and leaves out the whole
    // pair.
    return Text::tr("\"%1\u2026\" (cut short)").arg(value.left(cut));
}
