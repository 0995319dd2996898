#pragma once

#include "import/ContentError.h"
#include "import/Csv.h"
#include "import/ImportOptions.h"
#include "ledger/LedgerFields.h"

#include <QString>
#include <array>
#include <optional>
#include <string_view>
#include <vector>

// How the records of a CSV file become ledger entries: the ledger's own
// export, whose header names the six fields, or a bank's or a spreadsheet's
// file, whose columns the user names.
namespace csv {

// One record as an entry, with the line it came from.
struct Entry {
    ledger::EntryValues values;
    int line = 0;
};

// Binds the ledger's fields to the columns of a file's header and reads each
// record into an entry, every value checked as the window checks what is
// typed. Every error it raises is a LineError naming the line, and the
// field when a value does not fit it, with the fix where there is one.
//
// Without names the header must name the six fields, each once, in any
// order, and nothing else; texts are taken exactly as written ("" is an empty
// text, nothing at all is no value).
//
// With names each field takes the column named for it (by its header text,
// without regard to case, or by its number from 1), else the column named as
// the field if the header has one, else it stays empty; other columns are
// left alone. At least one column must give an amount. Texts lose the blanks
// at their ends, and runs of blanks and line breaks inside become one blank,
// as a bank pads its fields. The signed amount of --amount goes into "Income"
// (TypeName "Income") when it is positive or zero and its absolute value into
// "Outcome" (TypeName "Outcome") when it is negative; the columns of --name
// are joined by a blank, leaving out empty ones. With Income and Outcome in
// columns of their own and no column for TypeName (none named, and none of
// that name), the type is the one of the amount that is filled, a zero in
// the other counting as none; both filled is refused. A line that leaves
// every column of the amount empty (or lacks them) is no entry: refused with
// the fix SkipIncomplete.
//
// Read AsExported (the export's own file, read without options), an amount
// is a plain decimal with a point, as the export writes it, and anything
// else is refused as the window refuses it, as is a text too long; read
// AsWritten, an amount may also have a plus or a minus sign (U+2212), the
// decimal mark of the options and the other mark between its thousands, and
// the refusal of a text too long has the fix Truncate, that of an amount
// that reads with the other decimal mark the fix Decimal.
class EntryMap {
public:
    EntryMap(const Record& header, const EntryMapOptions& options, const ledger::EntryFields& fields, Reading reading = Reading::AsWritten);

    // The entry of a record as a Reader gives it (its texts well-formed UTF-8).
    void read(const RecordView& record, ledger::EntryValues& values) const;
    // The same of a record held.
    ledger::EntryValues entry(const Record& record) const;
    // The record's ID alone; no value when it has none. Raises as read() does.
    Value id(const RecordView& record) const;

private:
    Value integer(int field, std::string_view written) const;
    Value amount(int field, std::string_view written) const;
    Value text(int field, QString written, bool quoted) const;
    void signedAmount(ledger::EntryValues& values, const QString& written) const;
    ValueError notANumber(const QString& field, const QString& written) const;
    bool givesNoAmount(const RecordView& record) const;
    [[noreturn]] void refuseNoAmount(const RecordView& record) const;
    void typeFromAmounts(ledger::EntryValues& values) const;

    EntryMapOptions options_;
    bool mapped_;
    Reading reading_;
    const ledger::EntryFields& fields_;
    std::array<ValueType, ledger::kFieldCount> typeOf_{};
    std::size_t width_ = 0;
    std::array<int, ledger::kFieldCount> columnOf_{};  // -1: none
    int amountColumn_ = -1;
    bool typeFromAmounts_ = false;
    QString amountName_;
    std::vector<int> nameColumns_;
};

// An amount as the file writes it ("1.234,50" with a decimal comma,
// "-1,234.50" with a point: a sign, digits, thousands separated by the other
// mark in groups of three) as a plain decimal ("1234.50", "-1234.50"); empty
// for blanks, nothing when it is not such a number.
std::optional<QString> plainAmount(const QString& text, DecimalMark mark);

// `text` cut to at most `size` UTF-16 code units, never inside a character,
// without the blanks the cut leaves at its end.
QString cutText(const QString& text, int size);

}  // namespace csv
