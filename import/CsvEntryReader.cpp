#include "import/CsvEntryReader.h"

#include "import/ContentError.h"
#include "platform/data/DataError.h"
#include "platform/data/Decimal.h"
#include "platform/data/Field.h"
#include "platform/data/Utf8.h"

#include <QCoreApplication>
#include <charconv>

namespace {

// The context of this file's texts in the translations.
struct Text {
    Q_DECLARE_TR_FUNCTIONS(CsvEntries)
};

}  // namespace

namespace csv {

namespace {

using ledger::EntryValues;

[[noreturn]] void bad(std::int64_t line, const QString& reason)
{
    throw LineError(line, reason);
}

QString text(std::string_view bytes)
{
    return *utf8::decode(bytes);  // the reader has checked the bytes
}

}  // namespace

CsvEntryReader::CsvEntryReader(csv::Source& source, std::function<std::unique_ptr<csv::Source>()> reopen)
    : reader_(source), reopen_(std::move(reopen))
{
    if (!reader_.next(record_))
        throw ContentError(Text::tr("the file is empty; it needs at least a header of the six fields"));
    // The header names the six fields, in any order, each once.
    width_ = record_.fields.size();
    std::array<bool, ledger::kFieldCount> named{};
    for (std::size_t c = 0; c < width_; ++c) {
        const QString name = text(record_.fields[c].text).trimmed();
        const int field = ledger::fieldNamed(name);
        if (field < 0)
            bad(record_.line,
                Text::tr("the header names \"%1\", which is not a field of a ledger entry (%2)").arg(name, ledger::fieldNames()));
        if (named[std::size_t(field)])
            bad(record_.line, Text::tr("the header names %1 twice").arg(ledger::fieldName(field)));
        named[std::size_t(field)] = true;
        columnOf_[std::size_t(field)] = c;
    }
    for (int f = 0; f < ledger::kFieldCount; ++f) {
        if (!named[std::size_t(f)])
            bad(record_.line, Text::tr("the header does not name the field %1").arg(ledger::fieldName(f)));
    }
}

// Plain digits take the quick way; anything else is the window's field's to
// judge, and to word when it does not fit.
Value CsvEntryReader::id(std::string_view digits) const
{
    std::int64_t n = 0;
    if (!digits.empty() && digits.size() <= 18 && digits.find_first_not_of("0123456789") == std::string_view::npos) {
        std::from_chars(digits.data(), digits.data() + digits.size(), n);
        return Value::ofNumber(n);
    }
    return fields_[ledger::kId].parse(text(digits));
}

bool CsvEntryReader::next(EntryValues& entry)
{
    if (!reader_.next(record_))
        return false;
    const std::int64_t line = record_.line;
    if (record_.fields.size() != width_)
        bad(line, Text::tr("%1 fields where the header has %2").arg(record_.fields.size()).arg(width_));
    try {
        for (int f = 0; f < ledger::kFieldCount; ++f) {
            const csv::FieldView& given = record_.fields[columnOf_[std::size_t(f)]];
            Value& v = entry[std::size_t(f)];
            switch (f) {
                case ledger::kId:
                    v = id(given.text);
                    break;
                case ledger::kTypeName:
                case ledger::kActName: {
                    if (given.text.empty()) {
                        // A quoted empty text is an empty text, not no value.
                        v = given.quoted ? Value::ofText(QString()) : Value();
                        break;
                    }
                    const qsizetype units = utf8::utf16Length(given.text);
                    const QString t = text(given.text);
                    v = units <= static_cast<const TextField&>(fields_[f]).size() ? Value::ofText(t) : fields_[f].parse(t);
                    break;
                }
                default: {
                    const auto r = decimal::parse(given.text, ledger::kAmountPrecision, ledger::kAmountScale);
                    if (r.error == decimal::ParseError::None && !given.text.empty())
                        v = Value::ofNumber(r.scaled);
                    else
                        v = fields_[f].parse(text(given.text));
                    break;
                }
            }
        }
    } catch (const DataError& e) {
        throw LineError(line, e);
    }
    if (const Value& id = entry[ledger::kId]; !id.null && !seen_.insert(id.number)) {
        const std::int64_t first = firstLineOf(id.number);
        if (first > 0)
            bad(line, Text::tr("the ID %1 is already on line %2").arg(id.number).arg(first));
        bad(line, Text::tr("the ID %1 is already on an earlier line").arg(id.number));
    }
    return true;
}

// Reads the input again, up to where it is now, for the first line with the ID.
std::int64_t CsvEntryReader::firstLineOf(std::int64_t wanted) const
{
    if (!reopen_)
        return 0;
    const std::unique_ptr<csv::Source> again = reopen_();
    if (!again)
        return 0;
    csv::Reader reader(*again);
    csv::RecordView record;
    if (!reader.next(record))
        return 0;
    while (reader.next(record) && record.line < record_.line) {
        if (record.fields.size() != width_)
            continue;
        try {
            const Value v = id(record.fields[columnOf_[ledger::kId]].text);
            if (!v.null && v.number == wanted)
                return record.line;
        } catch (const DataError&) {
        }
    }
    return 0;
}

MappedCsvEntryReader::MappedCsvEntryReader(csv::Source& source, const csv::Format& format, const EntryMapOptions& options,
                                           std::function<std::unique_ptr<csv::Source>()> reopen)
    : format_(format), reader_(source, format), reopen_(std::move(reopen))
{
    if (!reader_.next(view_))
        throw ContentError(Text::tr("the file is empty; it needs at least a header of the six fields"));
    csv::decodeRecord(view_, record_);
    map_.emplace(record_, options, fields_);
}

bool MappedCsvEntryReader::next(EntryValues& entry)
{
    if (!reader_.next(view_))
        return false;
    csv::decodeRecord(view_, record_);
    entry = map_->entry(record_);
    if (const Value& id = entry[ledger::kId]; !id.null && !seen_.insert(id.number)) {
        const std::int64_t first = firstLineOf(id.number);
        if (first > 0)
            bad(record_.line, Text::tr("the ID %1 is already on line %2").arg(id.number).arg(first));
        bad(record_.line, Text::tr("the ID %1 is already on an earlier line").arg(id.number));
    }
    return true;
}

std::int64_t MappedCsvEntryReader::firstLineOf(std::int64_t wanted) const
{
    const std::unique_ptr<csv::Source> again = reopen_ ? reopen_() : nullptr;
    if (!again)
        return 0;
    csv::Reader reader(*again, format_);
    csv::RecordView view;
    csv::Record record;
    if (!reader.next(view))
        return 0;
    while (reader.next(view) && view.line < record_.line) {
        csv::decodeRecord(view, record);
        try {
            const Value id = map_->entry(record)[ledger::kId];
            if (!id.null && id.number == wanted)
                return record.line;
        } catch (const DataError&) {
        }
    }
    return 0;
}

}  // namespace csv
