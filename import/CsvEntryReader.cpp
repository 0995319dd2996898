/*
 * Turns CSV records into ledger entries one at a time. The constructor consumes the first record
 * as the header and binds the map to it, so later reads begin with the data. next() is built on
 * nextLine() and decides which refusals to raise; both overwrite record_. A repeated ID sends
 * firstLineOf() through a reopened source with a Reader of its own.
 */
#include "import/CsvEntryReader.h"

#include "import/ContentError.h"
#include "platform/data/DataError.h"

#include <QCoreApplication>

namespace {

// The context of this file's texts in the translations.
struct Text {
    Q_DECLARE_TR_FUNCTIONS(CsvEntryReader)
};

}  // namespace

namespace csv {

EntryReader::EntryReader(Source& source, const ImportOptions& options, Reopen reopen)
    : format_(options.format), reader_(source, options.format), reopen_(std::move(reopen)), skipIncomplete_(options.skipIncomplete)
{
    if (!reader_.next(record_))
        throw ContentError(Text::tr("the file is empty; it needs at least a header of the six fields"));
    decodeRecord(record_, header_);
    map_.emplace(header_, options.map, fields_, options.reading());
}

bool EntryReader::next(ledger::EntryValues& entry)
{
    std::optional<LineError> refusal;
    while (nextLine(entry, refusal)) {
        if (!refusal)
            return true;
        // Only a refusal with the fix SkipIncomplete can be passed over; a repeated ID carries no
        // such fix here and is raised even with skipIncomplete_.
        if (!skipIncomplete_ || refusal->fix().kind != Fix::Kind::SkipIncomplete)
            throw *refusal;
        leftOut_.push_back(record_.line);
    }
    return false;
}

bool EntryReader::nextLine(ledger::EntryValues& entry, std::optional<LineError>& refusal)
{
    refusal.reset();
    do {
        if (!reader_.next(record_))
            return false;
    } while (isBlank(record_));
    try {
        map_->read(record_, entry);
    } catch (const LineError& e) {
        refusal = e;
        return true;
    }
    // Reached only when the map accepted the record, so the ID of a line it refused is not
    // remembered.
    if (const Value& id = entry[ledger::kId]; !id.null && !seen_.insert(id.number)) {
        const std::int64_t first = firstLineOf(id.number);
        if (first > 0)
            refusal = LineError(record_.line,
                                Text::tr("the ID %1 is already on line %2").arg(QString::number(id.number), QString::number(first)));
        else
            refusal = LineError(record_.line, Text::tr("the ID %1 is already on an earlier line").arg(QString::number(id.number)));
    }
    return true;
}

// Reads the input again, up to where it is now, for the first line with the ID.
std::int64_t EntryReader::firstLineOf(std::int64_t wanted) const
{
    const std::unique_ptr<Source> again = reopen_ ? reopen_() : nullptr;
    if (!again)
        return 0;
    Reader reader(*again, format_);
    RecordView record;
    // Takes the header off first, so that it is not searched as an entry.
    if (!reader.next(record))
        return 0;
    while (reader.next(record) && record.line < record_.line) {
        try {
            const Value id = map_->id(record);
            if (!id.null && id.number == wanted)
                return record.line;
        } catch (const DataError&) {
        }
    }
    return 0;
}

}  // namespace csv
