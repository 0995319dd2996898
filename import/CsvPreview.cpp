#include "import/CsvPreview.h"

#include "import/CsvEntryReader.h"

namespace csv {

Preview preview(Source& source, const ImportOptions& options, std::size_t entries, KnownEntries* known, std::optional<std::int64_t> balance)
{
    Preview shown;
    std::optional<EntryReader> reader;
    try {
        reader.emplace(source, options);
        shown.header = reader->header();
        std::size_t count = 0;
        ledger::EntryValues values;
        std::optional<LineError> refusal;
        while (reader->nextLine(values, refusal)) {
            if (count == entries) {
                shown.more = true;
                break;
            }
            PreviewLine line;
            line.line = refusal ? refusal->line() : reader->line();
            if (refusal) {
                line.kind = refusal->fix().kind == Fix::Kind::SkipIncomplete ? PreviewLine::Kind::NoAmount : PreviewLine::Kind::Refused;
                line.problem = std::move(refusal);
            } else {
                ++count;
                line.values = values;
                if (known && known->take(values)) {
                    line.kind = PreviewLine::Kind::Duplicate;
                } else if (balance) {
                    const Value& in = values[ledger::kIncome];
                    const Value& out = values[ledger::kOutcome];
                    *balance += (in.null ? 0 : in.number) - (out.null ? 0 : out.number);
                    line.values[ledger::kBalance] = Value::ofNumber(*balance);
                }
            }
            shown.lines.push_back(std::move(line));
        }
    } catch (const LineError& e) {
        if (reader)
            shown.header = reader->header();
        shown.stopped = e;
    } catch (const ContentError& e) {
        shown.failed = e;
    }
    return shown;
}

}  // namespace csv
