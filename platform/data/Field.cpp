/*
 * Converts between the text a user sees or types and the values in a data set's current row. A
 * Field passes reads and writes of its value to the data set it is attached to; asString() and
 * setAsString() add the subclass's text() and parse() on the way. Empty input becomes null, and
 * input that does not fit raises a FieldError with a message that explains why. columnFor() pairs
 * a field with its column and checks that the kinds agree.
 */
#include "platform/data/Field.h"

#include "platform/data/DataError.h"
#include "platform/data/DataSet.h"
#include "platform/data/Decimal.h"

#include <QRegularExpression>

#include <algorithm>

namespace {

// A number as a message shows it: as it is, or quoted and cut short when it
// is too long to read.
QString shownNumber(const QString& number)
{
    return number.size() <= 40 ? number : quotedValue(number);
}

}  // namespace

Field::Field(QObject* owner) : QObject(owner) {}

Field::~Field()
{
    // The data set must not keep a pointer to a field that is gone. The subclass part is already
    // destroyed here, so virtual calls made from removeField() would no longer reach its
    // overrides.
    if (dataSet_)
        dataSet_->removeField(this);
}

void Field::setDataSet(DataSet* dataSet)
{
    if (dataSet_ == dataSet)
        return;
    // Leaves the old data set before joining the new one, so a field is never entered in two.
    // Passing null only detaches it.
    if (dataSet_)
        dataSet_->removeField(this);
    dataSet_ = dataSet;
    if (dataSet_)
        dataSet_->addField(this);
}

Value Field::value() const
{
    if (!dataSet_)
        throw DataError(tr("%1: the field belongs to no table.").arg(fieldName_));
    return dataSet_->currentValue(*this);
}

QString Field::asString() const
{
    return text(value());
}

void Field::setValue(const Value& value)
{
    if (!dataSet_)
        throw DataError(tr("%1: the field belongs to no table.").arg(fieldName_));
    dataSet_->setCurrentValue(*this, value);
}

void Field::setAsString(const QString& text)
{
    // parse() runs first: when it throws, setValue() is not reached and the row keeps its value.
    setValue(parse(text));
}

// ---------------------------------------------------------------------------

IntegerField::IntegerField(QObject* owner, bool autoIncrement) : Field(owner), autoIncrement_(autoIncrement)
{
    setReadOnly(autoIncrement);
}

bool IntegerField::accepts(ColumnKind kind) const
{
    return kind == ColumnKind::SmallInt || kind == ColumnKind::Integer || kind == ColumnKind::Word || kind == ColumnKind::AutoInc;
}

QString IntegerField::text(const Value& value) const
{
    // Null shows as empty text, which parse() turns back into null, so an untouched value survives
    // the round trip and does not become 0.
    return value.null ? QString() : QString::number(value.number);
}

Value IntegerField::parse(const QString& text) const
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return {};
    // 64 bits: SQLite numbers rows that far, and an ID past 2,147,483,647
    // must come back as it went out.
    bool ok = false;
    const qlonglong n = t.toLongLong(&ok);
    if (ok)
        return Value::ofNumber(n);
    // toLongLong() fails alike for letters and for overflow; the pattern tells them apart.
    // "9223372036854775808", one past the largest value, is all digits and so too large, while
    // "12a" is not a whole number.
    static const QRegularExpression digits(QStringLiteral("^[+-]?[0-9]+$"));
    if (digits.match(t).hasMatch())
        throw FieldError(fieldName(),
                         tr("%1 is too large; whole numbers go from -9223372036854775808 to 9223372036854775807.").arg(shownNumber(t)));
    throw FieldError(fieldName(), tr("%1 is not a whole number.").arg(quotedValue(text)));
}

// ---------------------------------------------------------------------------

TextField::TextField(QObject* owner, int size) : Field(owner), size_(size) {}

bool TextField::accepts(ColumnKind kind) const
{
    return kind == ColumnKind::String || kind == ColumnKind::WideString;
}

QString TextField::text(const Value& value) const
{
    return value.null ? QString() : value.text;
}

Value TextField::parse(const QString& text) const
{
    // Not trimmed, unlike in the number fields: text made only of spaces is kept as typed, and
    // only a truly empty one becomes null.
    if (text.isEmpty())
        return {};
    // Half of a surrogate pair without its partner has no valid UTF-8 form.
    if (!text.isValidUtf16())
        throw FieldError(fieldName(), tr("the text holds a broken character and was not taken."));
    // size() counts UTF-16 code units, as the message says: with a size of 5, four letters and an
    // emoji make 6 and are refused.
    if (text.size() > size_)
        throw FieldError(fieldName(), tr("the text is %1 UTF-16 code units long (an emoji counts two); at most %2 fit.")
                                          .arg(QString::number(text.size()), QString::number(size_)));
    return Value::ofText(text);
}

// ---------------------------------------------------------------------------

DecimalField::DecimalField(QObject* owner, int precision, int scale) : Field(owner), precision_(precision), scale_(scale) {}

bool DecimalField::accepts(ColumnKind kind) const
{
    return kind == ColumnKind::Float || kind == ColumnKind::Currency || kind == ColumnKind::BCD;
}

QString DecimalField::text(const Value& value) const
{
    // `number` is a whole number that format() reads with `scale_`, the same scale parse() works
    // with; the two must stay equal or amounts would shift by powers of ten.
    return value.null ? QString() : decimal::format(value.number, scale_);
}

// A comma is refused, also where the user's language writes one before the
// decimals: "1,500" is fifteen hundred to some readers and one and a half to
// others, and a guess either way would store an amount a thousand times off
// without a word. The message says how to type the amount, and shows it so
// typed only where the comma's meaning is plain: one comma followed by one,
// two or four or more digits is a decimal comma ("12,5"); commas before a
// point, or several, separate thousands ("1,234.50", "1,234,567"). Three
// digits after a lone comma could be either.
void DecimalField::refuseSeparators(const QString& text) const
{
    const QString trimmed = text.trimmed();
    const qsizetype commas = trimmed.count(u',');
    if (commas == 0)
        return;
    // Tries a corrected amount against this field's own precision and scale, so a message never
    // suggests one that would be refused in turn. The view points into `t` and is used only while
    // `t` lives.
    const auto parses = [this](const QString& t) {
        const std::u16string_view v(reinterpret_cast<const char16_t*>(t.utf16()), std::size_t(t.size()));
        return decimal::parse(v, precision_, scale_).error == decimal::ParseError::None;
    };
    const bool point = trimmed.contains(u'.');
    if (commas == 1 && !point) {
        // Counts the characters after the comma: "12,5" gives 4 - 2 - 1 = 1, so "12.5" is
        // suggested. "1,500" gives 5 - 1 - 1 = 3, so if "1.500" parses in this field, the throw at
        // the end explains both separators without guessing.
        const qsizetype after = trimmed.size() - trimmed.indexOf(u',') - 1;
        QString withPoint = trimmed;
        withPoint.replace(u',', u'.');
        // The comma is not the only trouble, so this returns without throwing and parse() goes on
        // to its general message.
        if (!parses(withPoint))
            return;
        if (after != 3)
            throw FieldError(fieldName(), tr("\"%1\" has a comma; type the decimals after a point: %2").arg(text, withPoint));
    } else {
        // Here are several commas, or one together with a point: "1,234.50" becomes "1234.50".
        QString bare = trimmed;
        bare.remove(u',');
        if (!parses(bare))
            return;
        throw FieldError(fieldName(), tr("\"%1\" has commas; type the amount without them: %2").arg(text, bare));
    }
    throw FieldError(fieldName(), tr("\"%1\" has a comma; type amounts without separators between the thousands and with a "
                                     "point before the decimals, e.g. 1234.50.")
                                      .arg(text));
}

QString DecimalField::displayText(const Value& value) const
{
    if (value.null)
        return {};
    return decimal::format(value.number, scale_, displayAllDecimals_ ? decimal::Decimals::All : decimal::Decimals::Needed);
}

Value DecimalField::parse(const QString& text) const
{
    return parse(text, text);
}

// `text` is what gets parsed, `shown` what the messages built here quote, so a caller can hand in
// prepared text and still have the user's own input named.
Value DecimalField::parse(const QString& text, const QString& shown) const
{
    if (text.trimmed().isEmpty())
        return {};
    const auto r =
        decimal::parse(std::u16string_view(reinterpret_cast<const char16_t*>(text.utf16()), std::size_t(text.size())), precision_, scale_);
    switch (r.error) {
        case decimal::ParseError::None:
            return Value::ofNumber(r.scaled);
        case decimal::ParseError::NotANumber: {
            // Throws when it can explain the commas; when it returns, the message below is used.
            if (explainSeparators_)
                refuseSeparators(text);
            QString reason = tr("%1 is not a number.").arg(quotedValue(shown));
            // "12,50" as a European writes it: say what would have been taken.
            if (text.count(u',') == 1) {
                QString withPoint = text.trimmed();
                withPoint.replace(u',', u'.');
                if (decimal::parse(std::u16string_view(reinterpret_cast<const char16_t*>(withPoint.utf16()), std::size_t(withPoint.size())),
                                   precision_, scale_)
                        .error == decimal::ParseError::None)
                    reason += QLatin1Char(' ') + tr("The decimal separator is a point: %1.").arg(withPoint);
            }
            throw FieldError(fieldName(), reason);
        }
        case decimal::ParseError::TooManyDecimals:
            throw FieldError(fieldName(),
                             tr("%1 has more than %2 decimal places.").arg(shownNumber(shown.trimmed()), QString::number(scale_)));
        // The last error left, so it goes to the throw after the switch and every path returns or
        // throws. With precision 10 and scale 2, 10 - 2 = 8 digits fit before the point.
        case decimal::ParseError::TooManyDigits:
            break;
    }
    throw FieldError(fieldName(), tr("%1 is too large; at most %2 digits fit before the point.")
                                      .arg(shownNumber(shown.trimmed()), QString::number(precision_ - scale_)));
}

// ---------------------------------------------------------------------------

const ColumnInfo& columnFor(const Field& field, const std::vector<ColumnInfo>& columns, const QString& columnName)
{
    // Case does not matter, and the first match wins. The result refers into `columns`, so it is
    // valid only while the caller keeps that vector unchanged.
    const auto column = std::find_if(columns.begin(), columns.end(),
                                     [&](const ColumnInfo& c) { return c.name.compare(columnName, Qt::CaseInsensitive) == 0; });
    if (column == columns.end())
        throw DataError(QStringLiteral("Field '%1' not found").arg(field.fieldName()));
    if (!field.accepts(column->kind))
        throw DataError(QStringLiteral("Type mismatch for field '%1', expecting: %2 actual: %3")
                            .arg(field.fieldName(), columnKindName(field.expectedKind()), columnKindName(column->kind)));
    return *column;
}
