#pragma once

#include "import/ContentError.h"
#include "import/Csv.h"
#include "import/ImportOptions.h"
#include "import/KnownEntries.h"
#include "ledger/LedgerFields.h"

#include <cstdint>
#include <optional>
#include <vector>

// The first entries of a file as an import will store them, for a dialog
// that shows them below its choices and reads them again after each change.
namespace csv {

// One line of the file, as the import takes it.
struct PreviewLine {
    enum class Kind {
        Entry,      // stored as `values` shows
        Duplicate,  // like an entry the ledger holds already: left out unless the user asks for it
        NoAmount,   // gives no amount: left out with ImportOptions::skipIncomplete, else refused
        Refused,    // not an entry as the options read it: the import refuses the file
    };
    Kind kind = Kind::Entry;
    std::int64_t line = 0;
    ledger::EntryValues values;        // of an Entry and a Duplicate
    std::optional<LineError> problem;  // of NoAmount and Refused lines: why, and the fix
};

struct Preview {
    Record header;
    // In the file's order: the first entries (duplicates among them) and the
    // lines between them that are none.
    std::vector<PreviewLine> lines;
    // What stopped the reading before: the header that does not fit the
    // options, a quote never closed, bytes not in the encoding. Nothing
    // after it can be read, and the import refuses the file.
    std::optional<LineError> stopped;
    std::optional<ContentError> failed;  // the same, of the file as a whole (nothing below the lines skipped)
    bool more = false;                   // more lines follow the last one shown
};

// The first `entries` entries of `source` read with `options`, and the
// lines among them that are not entries, each with its line. With `known`
// (the ledger's entries; see KnownEntries), those it holds are Duplicates,
// counted as an import counts them. With `balance`, the balance before the
// first entry (in cents) of a ledger that keeps its balance: each Entry's
// balance as the ledger will give it, Duplicates and lines left out not
// counted; without, the balances as the file gives them. Raises a DataError
// only when reading fails.
Preview preview(Source& source, const ImportOptions& options, std::size_t entries, KnownEntries* known = nullptr,
                std::optional<std::int64_t> balance = std::nullopt);

}  // namespace csv
