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

// A store or delete that found the row changed or gone since it was read.
class ConflictError : public DataError {
public:
    using DataError::DataError;
    // What every engine says when a store or a delete found the row changed.
    static ConflictError onStore();
    static ConflictError onDelete();
};
