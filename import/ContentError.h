#pragma once

#include "platform/data/DataError.h"

#include <QString>
#include <cstdint>

namespace csv {

// What the user can change so that a file, or a line of it, reads: one of the
// choices of ImportOptions. The library does not word it; "ledgerdb
// import-csv" names its option, a dialog its own control.
struct Fix {
    enum class Kind {
        None,
        Encoding,        // say the file's encoding; `value`: one that reads it, when known
        Decimal,         // the other decimal mark; `value`: "comma" or "point"
        Delimiter,       // say which delimiter separates the fields
        Truncate,        // cut texts that are too long
        SkipIncomplete,  // leave out the lines that give no amount
        ColumnNumber,    // name the column by its number: its name is in the header twice
        FieldColumn,     // say which column gives the field `value`: its name is in the header twice
        AmountColumns,   // say which columns give the amount
        Options,         // not the ledger's own export: say what the file's columns are
    };
    Kind kind = Kind::None;
    QString value;
    friend bool operator==(const Fix&, const Fix&) = default;
};

// Which of the user's choices of a column the header did not fit: the
// column named for a field, for the signed amount or for a part of the name.
struct Choice {
    enum class Kind { None, Field, Amount, Name };
    Kind kind = Kind::None;
    int field = -1;  // Field: which of the ledger's fields
    QString given;   // the column as given: a name of the header or a number from 1
};

// What a file holds that is not what it should be, rather than a failure to
// read it: whoever reads it names the file in front of the message
// ("ledger.csv: line 3: ..."). The reason is worded without the fix, which
// comes apart.
class ContentError : public DataError {
public:
    explicit ContentError(const QString& reason, Fix fix = {});

    QString reason() const { return reason_; }
    const Fix& fix() const { return fix_; }

protected:
    ContentError(const QString& message, const QString& reason, Fix fix);

private:
    QString reason_;
    Fix fix_;
};

// A value that a field refused, with what would read it (FieldError's
// field and reason, and the fix).
class ValueError : public FieldError {
public:
    ValueError(const QString& field, const QString& reason, Fix fix) : FieldError(field, reason), fix_(std::move(fix)) {}
    const Fix& fix() const { return fix_; }

private:
    Fix fix_;
};

// What is wrong at one line of the file, worded once as "line N: REASON".
class LineError : public ContentError {
public:
    LineError(std::int64_t line, const QString& reason, Fix fix = {}, Choice choice = {});
    // A refusal raised for the record at `line`: a field's (FieldError) keeps
    // its field, a ValueError its fix too.
    LineError(std::int64_t line, const DataError& refusal);

    std::int64_t line() const { return line_; }
    // The field that refused its value, when that is what is wrong; else empty.
    QString field() const { return field_; }
    // The choice of a column that the header does not fit, if that is what is wrong.
    const Choice& choice() const { return choice_; }

private:
    std::int64_t line_;
    QString field_;
    Choice choice_;
};

}  // namespace csv
