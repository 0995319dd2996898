/*
 * Turns CSV records into the values of a ledger entry. The constructor settles once, from the
 * header and the options, which column feeds which field, and refuses a header that leaves this
 * unclear; read() then applies those columns to each record. Without mapping options the header
 * has to name the ledger's own fields. With them, columns can be chosen, several joined into
 * ActName, and one signed amount split into TypeName, Income and Outcome. These derived fields are
 * filled after the plain ones, because the plain pass clears every field that has no column.
 */
#include "import/CsvEntryMap.h"

#include "import/ContentError.h"
#include "platform/data/DataError.h"
#include "platform/data/Decimal.h"
#include "platform/data/Field.h"
#include "platform/data/Utf8.h"

#include <QCoreApplication>
#include <algorithm>
#include <charconv>

namespace {

// The context of this file's texts in the translations.
struct Text {
    Q_DECLARE_TR_FUNCTIONS(CsvEntryMap)
};

}  // namespace

namespace csv {

namespace {

// Dereferences the result unchecked, so it may be given only text already known to be valid UTF-8.
QString decoded(std::string_view utf8)
{
    return *utf8::decode(utf8);  // the reader has checked the bytes
}

// ASCII digits only; digits of other scripts do not count, and neither does an empty text.
bool allDigits(QStringView text)
{
    return !text.isEmpty() && std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

QString headerList(const Record& header)
{
    QStringList names;
    for (const csv::Field& f : header.fields)
        names << f.text.trimmed();
    return names.join(QStringLiteral(", "));
}

// The columns of `header` whose name is `name`, without regard to blanks at
// its ends or to case.
std::vector<int> columnsNamed(const Record& header, const QString& name)
{
    // Returns all matches, in column order and counted from 0, so that the callers can tell a
    // missing name from an ambiguous one.
    std::vector<int> found;
    for (std::size_t c = 0; c < header.fields.size(); ++c) {
        if (header.fields[c].text.trimmed().compare(name.trimmed(), Qt::CaseInsensitive) == 0)
            found.push_back(int(c));
    }
    return found;
}

// The column that `choice`, the user's, names: a number from 1, or a name
// the header has once.
int columnOf(const Record& header, const Choice& choice)
{
    const QString& reference = choice.given;
    // Digits are always a column number, so a column headed "2023" can be chosen only by its
    // position. A number too large for an int comes back from toInt() as 0 and is refused with the
    // others out of range.
    if (allDigits(reference)) {
        const int n = reference.toInt();
        if (n < 1 || std::size_t(n) > header.fields.size())
            throw LineError(header.line,
                            Text::tr("the header has no column %1; it has %2 (%3)")
                                .arg(reference, QString::number(header.fields.size()), headerList(header)),
                            {}, choice);
        return n - 1;
    }
    const std::vector<int> found = columnsNamed(header, reference);
    if (found.empty())
        throw LineError(header.line, Text::tr("the header has no column \"%1\"; it has %2").arg(reference, headerList(header)), {}, choice);
    // Matches at indexes 1 and 3 are reported as columns 2 and 4, the numbers the user can then
    // give instead of the name.
    if (found.size() > 1)
        throw LineError(header.line,
                        Text::tr("the header has \"%1\" as columns %2 and %3")
                            .arg(reference, QString::number(found[0] + 1), QString::number(found[1] + 1)),
                        Fix{Fix::Kind::ColumnNumber, {}}, choice);
    return found.front();
}

// `plain` read by the amount `field`; a refusal shows the value as the file wrote it.
Value parsedAs(const ::Field& field, const QString& plain, const QString& written)
{
    return static_cast<const DecimalField&>(field).parse(plain, written.trimmed());
}

}  // namespace

EntryMap::EntryMap(const Record& header, const EntryMapOptions& options, const ledger::EntryFields& fields, Reading reading)
    : options_(options), mapped_(options.mapped()), reading_(reading), fields_(fields), width_(header.fields.size())
{
    // -1 stands for a field that no column gives; read() leaves such a field null unless a later
    // step derives it.
    columnOf_.fill(-1);
    for (int f = 0; f < ledger::kFieldCount; ++f)
        typeOf_[std::size_t(f)] = fields_[f].valueType();
    if (!mapped_) {
        // The export's header names the six fields, in any order, each once.
        for (std::size_t c = 0; c < header.fields.size(); ++c) {
            const QString name = header.fields[c].text.trimmed();
            const int field = ledger::fieldNamed(name);
            if (field < 0)
                throw LineError(
                    header.line,
                    Text::tr("the header names \"%1\", which is not a field of a ledger entry (%2)").arg(name, ledger::fieldNames()),
                    Fix{Fix::Kind::Options, {}});
            // With unknown, repeated and missing names all refused, the header holds the ledger's
            // fields and nothing else.
            if (columnOf_[std::size_t(field)] >= 0)
                throw LineError(header.line, Text::tr("the header names %1 twice").arg(ledger::fieldName(field)));
            columnOf_[std::size_t(field)] = int(c);
        }
        for (int f = 0; f < ledger::kFieldCount; ++f) {
            if (columnOf_[std::size_t(f)] < 0)
                throw LineError(header.line, Text::tr("the header does not name the field %1").arg(ledger::fieldName(f)),
                                Fix{Fix::Kind::Options, {}});
        }
        return;
    }

    if (options.amount) {
        amountColumn_ = columnOf(header, Choice{Choice::Kind::Amount, -1, *options.amount});
        amountName_ = header.fields[std::size_t(amountColumn_)].text.trimmed();
    }
    for (const QString& part : options.name)
        nameColumns_.push_back(columnOf(header, Choice{Choice::Kind::Name, -1, part}));
    for (int f = 0; f < ledger::kFieldCount; ++f) {
        // signedAmount() sets these three fields from the one amount, so header columns that
        // happen to bear their names are left alone. ActName is skipped likewise when it is joined
        // from nameColumns_.
        const bool fromAmount = amountColumn_ >= 0 && (f == ledger::kTypeName || f == ledger::kIncome || f == ledger::kOutcome);
        if (fromAmount || (f == ledger::kActName && !nameColumns_.empty()))
            continue;
        // A choice that is present but empty means no column: the field stays at -1, and its own
        // name is not looked for in the header either.
        if (const std::optional<QString>& named = options.columns[std::size_t(f)]) {
            if (!named->isEmpty())
                columnOf_[std::size_t(f)] = columnOf(header, Choice{Choice::Kind::Field, f, *named});
            continue;
        }
        // Without a choice, a field takes the column that bears its own name, and a field without
        // such a column is simply not given.
        const std::vector<int> own = columnsNamed(header, ledger::fieldName(f));
        if (own.size() > 1)
            throw LineError(header.line, Text::tr("the header names %1 twice").arg(ledger::fieldName(f)),
                            Fix{Fix::Kind::FieldColumn, ledger::fieldName(f)});
        if (!own.empty())
            columnOf_[std::size_t(f)] = own.front();
    }
    // One column gives one field: the same amount twice would be both income and outcome.
    for (int f = 0; f < ledger::kFieldCount; ++f) {
        const int column = columnOf_[std::size_t(f)];
        if (column < 0)
            continue;
        const QString number = QString::number(column + 1);
        const QString name = header.fields[std::size_t(column)].text.trimmed();
        if (column == amountColumn_)
            throw LineError(header.line, Text::tr("the amount and %1 both take column %2 (%3)").arg(ledger::fieldName(f), number, name));
        // Starting at f + 1 compares each pair of fields once. The columns joined into ActName
        // take no part in this check, so one of them may feed another field too.
        for (int g = f + 1; g < ledger::kFieldCount; ++g) {
            if (columnOf_[std::size_t(g)] == column)
                throw LineError(
                    header.line,
                    Text::tr("%1 and %2 both take column %3 (%4)").arg(ledger::fieldName(f), ledger::fieldName(g), number, name));
        }
    }
    if (amountColumn_ < 0 && columnOf_[ledger::kIncome] < 0 && columnOf_[ledger::kOutcome] < 0)
        throw LineError(header.line, Text::tr("no column gives an amount"), Fix{Fix::Kind::AmountColumns, {}});
    // Income and Outcome apart, with no word on the type: it is the one that is filled.
    typeFromAmounts_ = amountColumn_ < 0 && columnOf_[ledger::kIncome] >= 0 && columnOf_[ledger::kOutcome] >= 0 &&
                       columnOf_[ledger::kTypeName] < 0 && !options.columns[ledger::kTypeName];
}

// Whether `record` leaves every column of the amount empty, or lacks them.
bool EntryMap::givesNoAmount(const RecordView& record) const
{
    // A field without a column counts as blank, so where only Income has one, that column alone
    // decides. Blank means empty or made of spaces and tabs.
    const auto blank = [&](int column) {
        return column < 0 || std::size_t(column) >= record.fields.size() ||
               record.fields[std::size_t(column)].text.find_first_not_of(" \t") == std::string_view::npos;
    };
    if (amountColumn_ >= 0)
        return blank(amountColumn_);
    return blank(columnOf_[ledger::kIncome]) && blank(columnOf_[ledger::kOutcome]);
}

// A line that gives no amount is no entry: a bank's "Beginning balance",
// a total. The fix leaves such lines out.
void EntryMap::refuseNoAmount(const RecordView& record) const
{
    // Always throws. A record that is too short is reported by its field count first, as the
    // amount may be missing only because the line ends early.
    const Fix fix{Fix::Kind::SkipIncomplete, {}};
    if (record.fields.size() < width_)
        throw LineError(record.line,
                        Text::tr("%1 fields where the header has %2").arg(QString::number(record.fields.size()), QString::number(width_)),
                        fix);
    if (amountColumn_ >= 0)
        throw LineError(record.line, ValueError(amountName_, Text::tr("the amount is empty."), fix));
    if (columnOf_[ledger::kIncome] >= 0 && columnOf_[ledger::kOutcome] >= 0)
        throw LineError(record.line, Text::tr("Income and Outcome are both empty."), fix);
    // Only one of the two has a column here: the constructor insists on at least one, and the case
    // of both has just been dealt with.
    const int field = columnOf_[ledger::kIncome] >= 0 ? ledger::kIncome : ledger::kOutcome;
    throw LineError(record.line, ValueError(ledger::fieldName(field), Text::tr("the amount is empty."), fix));
}

// The type of an entry whose Income and Outcome come apart: the one that
// holds an amount; a zero in the other, as some banks write it, is none.
void EntryMap::typeFromAmounts(ledger::EntryValues& values) const
{
    Value& income = values[ledger::kIncome];
    Value& outcome = values[ledger::kOutcome];
    // Income 0.00 beside Outcome 12.50 drops the Income and gives the type Outcome. With two zeros
    // the Outcome is dropped, so the entry becomes an Income of 0.
    if (!income.null && !outcome.null) {
        if (outcome.number == 0)
            outcome = Value();
        else if (income.number == 0)
            income = Value();
        else
            throw ContentError(Text::tr("Income and Outcome both hold an amount, so its TypeName is not known"));
    }
    values[ledger::kTypeName] = Value::ofText(ledger::fieldName(income.null ? ledger::kOutcome : ledger::kIncome));
}

// Sets every field of `values`, so the same object can be reused from record to record without
// keeping anything of the last one.
void EntryMap::read(const RecordView& record, ledger::EntryValues& values) const
{
    // Comes before the width check, so that a short total or balance line gets the error whose fix
    // skips such lines.
    if (mapped_ && givesNoAmount(record))
        refuseNoAmount(record);
    // The column indexes were checked against the header only; the equal width is what makes them
    // valid for this record.
    if (record.fields.size() != width_)
        throw LineError(record.line,
                        Text::tr("%1 fields where the header has %2").arg(QString::number(record.fields.size()), QString::number(width_)));
    try {
        for (int f = 0; f < ledger::kFieldCount; ++f) {
            Value& v = values[std::size_t(f)];
            const int column = columnOf_[std::size_t(f)];
            if (column < 0) {
                v = Value();
                continue;
            }
            const FieldView& given = record.fields[std::size_t(column)];
            switch (typeOf_[std::size_t(f)]) {
                case ValueType::Integer:
                    v = integer(f, given.text);
                    break;
                case ValueType::Decimal:
                    v = amount(f, given.text);
                    break;
                case ValueType::Text:
                    v = text(f, decoded(given.text), given.quoted);
                    break;
            }
        }
        if (!nameColumns_.empty()) {
            QStringList parts;
            for (int column : nameColumns_) {
                // Empty parts are dropped so that they leave no double blank: "ACME", "" and "Ref
                // 7" become "ACME Ref 7".
                const QString part = decoded(record.fields[std::size_t(column)].text).simplified();
                if (!part.isEmpty())
                    parts << part;
            }
            values[ledger::kActName] = text(ledger::kActName, parts.join(u' '), false);
        }
        // Has to follow the loop, which has just set TypeName, Income and Outcome to null for want
        // of a column.
        if (amountColumn_ >= 0)
            signedAmount(values, decoded(record.fields[std::size_t(amountColumn_)].text));
        // Needs both amounts already parsed, so it too comes after the loop.
        if (typeFromAmounts_)
            typeFromAmounts(values);
    } catch (const DataError& e) {
        // The value parsers know nothing of lines; the record's line is added here.
        throw LineError(record.line, e);
    }
}

ledger::EntryValues EntryMap::entry(const Record& record) const
{
    // Owns the UTF-8 that the views in `view` point into, so it has to live until read() is done.
    std::vector<QByteArray> texts;
    texts.reserve(record.fields.size());
    RecordView view;
    view.line = record.line;
    for (const Field& f : record.fields) {
        texts.push_back(f.text.toUtf8());
        view.fields.push_back(FieldView{std::string_view(texts.back().constData(), std::size_t(texts.back().size())), f.quoted});
    }
    ledger::EntryValues values;
    read(view, values);
    return values;
}

// Reads the Id alone, without judging the rest of the record. A record of the wrong width gives
// null here; it is read() that refuses it.
Value EntryMap::id(const RecordView& record) const
{
    const int column = columnOf_[ledger::kId];
    if (column < 0 || record.fields.size() != width_)
        return Value();
    try {
        return integer(ledger::kId, record.fields[std::size_t(column)].text);
    } catch (const DataError& e) {
        throw LineError(record.line, e);
    }
}

// Plain digits take the quick way; anything else is the field's to judge,
// and to word when it does not fit.
Value EntryMap::integer(int field, std::string_view written) const
{
    // Eighteen digits always fit in 64 bits, whose largest value has nineteen, so the result of
    // from_chars needs no check. "007" gives 7; a sign, a blank or an empty text goes to the field
    // instead.
    if (!written.empty() && written.size() <= 18 && written.find_first_not_of("0123456789") == std::string_view::npos) {
        std::int64_t n = 0;
        std::from_chars(written.data(), written.data() + written.size(), n);
        return Value::ofNumber(n);
    }
    return fields_[field].parse(decoded(written));
}

Value EntryMap::amount(int field, std::string_view written) const
{
    // This way of reading does not look at the decimal mark in the options.
    if (reading_ == Reading::AsExported) {
        // As the export writes it, taken from the bytes; anything else as the window refuses it.
        const auto r = decimal::parse(written, ledger::kAmountPrecision, ledger::kAmountScale);
        if (r.error == decimal::ParseError::None && !written.empty())
            return Value::ofNumber(r.scaled);
        return fields_[field].parse(decoded(written));
    }
    const QString text = decoded(written);
    const std::optional<QString> plain = plainAmount(text, options_.decimal);
    if (!plain)
        throw notANumber(ledger::fieldName(field), text);
    // The field parses the normalised digits, but its refusal quotes what the file holds:
    // "1.234,50" rather than "1234.50".
    return parsedAs(fields_[field], *plain, text);
}

void EntryMap::signedAmount(ledger::EntryValues& values, const QString& written) const
{
    const std::optional<QString> plain = plainAmount(written, options_.decimal);
    if (!plain)
        throw notANumber(amountName_, written);
    // read() has already turned away amounts of spaces and tabs; this catches other blanks that
    // trimmed() removes, such as a no-break space.
    if (plain->isEmpty())
        throw ValueError(amountName_, Text::tr("the amount is empty."), Fix{Fix::Kind::SkipIncomplete, {}});
    const bool minus = plain->startsWith(u'-');
    const QString magnitude = minus ? plain->mid(1) : *plain;
    // The sign picks the field and is then dropped: "-12.50" is an Outcome of 12.50, or an Income
    // of 12.50 when `negate` is set.
    int field = minus != options_.negate ? ledger::kOutcome : ledger::kIncome;
    Value value = parsedAs(fields_[field], magnitude, written);
    // Zero has no direction, so "0", "-0" and a negated zero all become Income.
    if (value.number == 0)
        field = ledger::kIncome;
    values[std::size_t(field)] = value;
    values[field == ledger::kIncome ? ledger::kOutcome : ledger::kIncome] = Value{};
    values[ledger::kTypeName] = Value::ofText(ledger::fieldName(field));
}

// An amount that is no number as the options read it; a number with the
// other decimal mark, the fix names that mark.
ValueError EntryMap::notANumber(const QString& field, const QString& written) const
{
    // Tries the text again with the marks swapped: "12,50" fails with a point as the mark but
    // reads as 12.50 with a comma, so the fix names the comma. "abc" fails both ways and gets no
    // fix.
    const DecimalMark other = options_.decimal == DecimalMark::Point ? DecimalMark::Comma : DecimalMark::Point;
    const std::optional<QString> plain = plainAmount(written, other);
    Fix fix;
    if (plain && !plain->isEmpty())
        fix = Fix{Fix::Kind::Decimal, other == DecimalMark::Comma ? QStringLiteral("comma") : QStringLiteral("point")};
    return ValueError(field, Text::tr("\"%1\" is not a number.").arg(written), fix);
}

Value EntryMap::text(int field, QString written, bool quoted) const
{
    // Decoded from the file, the text is well-formed: one that fits is taken
    // as it is, the quick way, where nothing is to be done to it.
    if (!mapped_ && !options_.truncate && !written.isEmpty() && written.size() <= static_cast<const TextField&>(fields_[field]).size())
        return Value::ofText(std::move(written));
    // Runs before the cut, so that runs of blanks and line breaks do not use up the length
    // allowed.
    if (mapped_)
        written = written.simplified();
    if (options_.truncate)
        written = cutText(written, ledger::kTextSize);
    Value value;
    try {
        value = fields_[field].parse(written);
    } catch (const FieldError& e) {
        // Read as the export writes it, the text is refused as the window
        // refuses it; --truncate is named only where options are given.
        if (reading_ == Reading::AsExported || written.size() <= ledger::kTextSize || !written.isValidUtf16())
            throw;
        throw ValueError(e.field(), e.reason(), Fix{Fix::Kind::Truncate, QString::number(ledger::kTextSize)});
    }
    // A quoted empty text is an empty text, not no value; a bank quotes
    // everything, so there it is no value.
    if (!mapped_ && value.null && quoted && written.isEmpty())
        value = Value::ofText(QString());
    return value;
}

// Rewrites an amount as an optional "-", digits and a ".", without grouping: "-1.234,50" with a
// comma as the mark gives "-1234.50". A blank text gives an empty string, while nullopt means it
// is no number; callers have to tell the two apart.
std::optional<QString> plainAmount(const QString& text, DecimalMark mark)
{
    const QChar point = mark == DecimalMark::Point ? u'.' : u',';
    const QChar group = mark == DecimalMark::Point ? u',' : u'.';
    QString t = text.trimmed();
    if (t.isEmpty())
        return QString();
    QString sign;
    // U+2212 is the typographic minus sign. Only one sign is taken off, so "--5" fails the digit
    // check below.
    if (t.front() == u'+' || t.front() == u'-' || t.front() == QChar(0x2212)) {
        if (t.front() != u'+')
            sign = QStringLiteral("-");
        t.remove(0, 1);
    }
    const qsizetype at = t.indexOf(point);
    QString whole = at < 0 ? t : t.left(at);
    const QString fraction = at < 0 ? QString() : t.mid(at + 1);
    // Grouping belongs before the decimal mark only, and a second decimal mark makes the text no
    // number.
    if (fraction.contains(point) || fraction.contains(group))
        return std::nullopt;
    if (whole.contains(group)) {
        const QStringList groups = whole.split(group);
        for (qsizetype i = 0; i < groups.size(); ++i) {
            const qsizetype n = groups[i].size();
            // The first group has one to three digits and each later one exactly three: "1,234"
            // passes, "12,34" and "1234,567" do not. This is what keeps a decimal comma from being
            // taken for grouping in "12,50".
            if (!allDigits(groups[i]) || (i == 0 ? n > 3 : n != 3))
                return std::nullopt;
        }
        whole = groups.join(QString());
    }
    // Either side of the mark may be empty, as in ".5" or "5.", but not both, so a lone "." or "-"
    // is refused.
    if (!(whole.isEmpty() || allDigits(whole)) || !(fraction.isEmpty() || allDigits(fraction)) || (whole + fraction).isEmpty())
        return std::nullopt;
    return sign + whole + (at < 0 ? QString() : u'.' + fraction);
}

// `size` counts UTF-16 units and has to be at least 1, as the unit before the cut is looked at.
QString cutText(const QString& text, int size)
{
    if (text.size() <= size)
        return text;
    qsizetype n = size;
    // A high surrogate in the last place would lose its partner to the cut, so it goes too and the
    // result is one unit shorter.
    if (text[n - 1].isHighSurrogate())
        --n;
    // Cutting "abcd efgh" to 5 would leave "abcd " with a blank at its end; this makes it "abcd".
    while (n > 0 && text[n - 1].isSpace())
        --n;
    return text.left(n);
}

}  // namespace csv
