#pragma once

#include <QByteArray>
#include <QString>
#include <vector>

// Comma-separated values as RFC 4180 has them, in UTF-8.
namespace csv {

struct Field {
    QString text;
    bool quoted = false;  // written in quotes: "" is an empty text, nothing at all is no value
};

struct Record {
    std::vector<Field> fields;
    int line = 0;  // the line it starts on, from 1
};

// Reads every record. Fields are separated by commas and records by CRLF or
// LF; a field in double quotes may hold commas, line breaks and quotes (as
// ""), kept exactly as written. A UTF-8 byte order mark at the start is
// skipped, and so are empty lines. Raises a DataError "line N: reason" for a
// quote in an unquoted field, text after a closing quote, a quote never
// closed, a carriage return alone, or bytes that are not UTF-8.
std::vector<Record> parse(const QByteArray& utf8);

// One record as a line ending in CRLF, each field quoted when it holds a
// comma, a quote, a line break or leading or trailing blanks, or when it is
// an empty text that must be told apart from no value (`quoteEmpty`).
QByteArray formatRecord(const std::vector<QString>& fields, const std::vector<bool>& quoteEmpty = {});

}  // namespace csv
