#pragma once

#include "import/Csv.h"
#include "import/CsvEntryMap.h"
#include "import/IdSet.h"
#include "ledger/LedgerFields.h"

#include <array>
#include <functional>
#include <memory>
#include <optional>

namespace csv {

// Ledger entries read from CSV as "ledgerdb export" writes them, one at a
// time: a header naming the six fields in any order, then one entry a
// record, each value checked as the window checks what is typed. Only the
// record being read is held, and the IDs seen (IdSet), to find one given
// twice.
class CsvEntryReader {
public:
    // `reopen` gives the input again from its start, to name the line that
    // first gave an ID given twice; none when the input can be read only
    // once (a pipe). Reads the header; raises a LineError
    // when it is not one.
    CsvEntryReader(csv::Source& source, std::function<std::unique_ptr<csv::Source>()> reopen = {});

    // The next entry; false at the end. Raises a LineError
    // for a record that is not an entry: its number of fields, a value that
    // does not fit its field, an ID given twice.
    bool next(ledger::EntryValues& entry);
    // The line the last entry started on.
    std::int64_t line() const { return record_.line; }

private:
    Value id(std::string_view text) const;
    std::int64_t firstLineOf(std::int64_t id) const;

    csv::Reader reader_;
    std::function<std::unique_ptr<csv::Source>()> reopen_;
    const ledger::EntryFields fields_;
    std::size_t width_ = 0;  // fields in the header
    std::array<std::size_t, ledger::kFieldCount> columnOf_{};
    csv::RecordView record_;
    IdSet seen_;
};

// Ledger entries read one at a time from a file in any encoding and with
// any delimiter, each record made an entry by a CsvEntryMap: a bank's file,
// or one that has to be read with options. Only the record being read is
// held, and the IDs seen.
class MappedCsvEntryReader {
public:
    // `reopen` as for CsvEntryReader. Reads the header; raises a ContentError
    // when there is none, a LineError when it does not fit the options.
    MappedCsvEntryReader(csv::Source& source, const csv::Format& format, const EntryMapOptions& options,
                         std::function<std::unique_ptr<csv::Source>()> reopen = {});

    // The next entry; false at the end. Raises a LineError
    // as CsvEntryMap does, and for an ID given twice.
    bool next(ledger::EntryValues& entry);
    std::int64_t line() const { return record_.line; }

private:
    std::int64_t firstLineOf(std::int64_t id) const;

    csv::Format format_;
    csv::Reader reader_;
    std::function<std::unique_ptr<csv::Source>()> reopen_;
    const ledger::EntryFields fields_;
    std::optional<EntryMap> map_;
    csv::RecordView view_;
    csv::Record record_;
    IdSet seen_;
};

}  // namespace csv
