#pragma once

#include "import/ContentError.h"
#include "import/EntryImport.h"
#include "ledger/LedgerFields.h"

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace jet {
class Table;
}

// The rows of a table of an old Access ledger as entries, for the window's
// import: each value parsed by the ledger's field rules, as the window
// checks what is typed, so that nothing the ledger would refuse comes in.
namespace imports {

// The column of the table (an index into its columns()) that gives each of
// the ledger's fields; -1: none, and the field stays empty.
using JetColumns = std::array<int, ledger::kFieldCount>;

// The columns named as the fields, without regard to case; -1 where the
// table has none.
JetColumns columnsNamedAsFields(const jet::Table& table);

// Raises a DataError naming the field when its column cannot give it: a
// text where a number goes ("Type mismatch for field 'ID' ...").
void checkColumns(const jet::Table& table, const JetColumns& columns);

// One row of the table as an entry, or why it is none.
struct JetRow {
    std::int64_t row = 0;  // from 1, in the order the rows are stored
    ledger::EntryValues values;
    std::optional<csv::LineError> problem;  // the value a field refused
};

// Every row of the table. Raises a DataError when the file cannot be read.
std::vector<JetRow> readJetRows(jet::Table& table, const JetColumns& columns);

// The rows as an import takes them; a row with a problem refuses the import.
class JetEntries : public EntrySource {
public:
    explicit JetEntries(const std::vector<JetRow>& rows) : rows_(rows) {}
    bool next(ledger::EntryValues& entry) override;
    std::int64_t line() const override;

private:
    const std::vector<JetRow>& rows_;
    std::size_t next_ = 0;
};

}  // namespace imports
