#pragma once

#include "import/Csv.h"
#include "import/CsvEntryMap.h"
#include "import/IdSet.h"
#include "import/ImportOptions.h"
#include "ledger/LedgerFields.h"

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace csv {

// Ledger entries read one at a time from a CSV file: the ledger's own
// export, or a bank's or a spreadsheet's file read with options, each record
// made an entry by an EntryMap (see ImportOptions::reading()). Only the
// record being read is held, and the IDs seen (IdSet), to find one given
// twice.
class EntryReader {
public:
    // Gives the input again from its start; nothing when it cannot.
    using Reopen = std::function<std::unique_ptr<Source>()>;

    // `reopen` gives the input again, to name the line that first gave an ID
    // given twice; none when the input can be read only once (a pipe). Reads
    // the header: raises a ContentError when there is none, a LineError when
    // it does not fit the options.
    explicit EntryReader(Source& source, const ImportOptions& options = {}, Reopen reopen = {});

    // The next entry; false at the end. Lines of blanks and delimiters only
    // are passed over (see isBlank), and with skipIncomplete the lines that
    // give no amount. Raises a LineError for a record that is not an entry:
    // its number of fields, a value that does not fit its field, an ID
    // given twice.
    bool next(ledger::EntryValues& entry);
    // The line the last entry started on.
    std::int64_t line() const { return record_.line; }
    // The lines left out so far for giving no amount, in order.
    const std::vector<std::int64_t>& leftOut() const { return leftOut_; }

    // The next line, as next() reads it, but a line that is not an entry is
    // handed back in `refusal` rather than raised, and the reading goes on
    // after it; none is left out. What is wrong with the text itself (a
    // quote never closed, bytes not in the encoding) still raises: nothing
    // after it can be read. False at the end.
    bool nextLine(ledger::EntryValues& entry, std::optional<LineError>& refusal);

    const Record& header() const { return header_; }

private:
    std::int64_t firstLineOf(std::int64_t id) const;

    Format format_;
    Reader reader_;
    Reopen reopen_;
    bool skipIncomplete_;
    const ledger::EntryFields fields_;
    Record header_;
    std::optional<EntryMap> map_;
    RecordView record_;
    IdSet seen_;
    std::vector<std::int64_t> leftOut_;
};

}  // namespace csv
