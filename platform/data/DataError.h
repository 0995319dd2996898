#pragma once

#include <QString>
#include <stdexcept>

// The one kind of failure the data layer raises: a message meant for the user.
class DataError : public std::runtime_error {
public:
    explicit DataError(const QString& message);
    QString message() const { return message_; }

private:
    QString message_;
};

// A value that a field refused: the field (or the column of a file that
// stands for one) and why, worded once as "FIELD: REASON".
class FieldError : public DataError {
public:
    FieldError(const QString& field, const QString& reason);
    QString field() const { return field_; }
    QString reason() const { return reason_; }

private:
    QString field_;
    QString reason_;
};

// A value as a message quotes it: in double quotes, and cut short after 40
// characters, so that a value of megabytes still makes a message one reads.
QString quotedValue(const QString& value);

// A store or delete that found the row changed or gone since it was read.
class ConflictError : public DataError {
public:
    using DataError::DataError;
    // What every engine says when a store or a delete found the row changed;
    // with `advice`, that says how to see the row as it is now instead.
    static ConflictError onStore(const QString& advice = {});
    static ConflictError onDelete(const QString& advice = {});
};

// A file that is a database of another kind, which this engine cannot open.
// `kind` names it in a few words, e.g. "Microsoft Access (Jet)".
class ForeignFormatError : public DataError {
public:
    ForeignFormatError(const QString& message, QString kind) : DataError(message), kind_(std::move(kind)) {}
    QString kind() const { return kind_; }

private:
    QString kind_;
};
