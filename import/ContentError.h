#pragma once

#include "platform/data/DataError.h"

#include <QString>
#include <cstdint>

namespace csv {

// What a file holds that is not what it should be, rather than a failure to
// read it: whoever reads it names the file in front of the message
// ("ledger.csv: line 3: ...").
class ContentError : public DataError {
public:
    using DataError::DataError;
};

// What is wrong at one line of the file, worded once as "line N: REASON".
class LineError : public ContentError {
public:
    LineError(std::int64_t line, const QString& reason);
    // A refusal raised for the record at `line`: a field's (FieldError) keeps its field.
    LineError(std::int64_t line, const DataError& refusal);

    std::int64_t line() const { return line_; }
    QString reason() const { return reason_; }
    // The field that refused its value, when that is what is wrong; else empty.
    QString field() const { return field_; }

private:
    std::int64_t line_;
    QString reason_;
    QString field_;
};

}  // namespace csv
