#pragma once

#include <QByteArray>
#include <QString>
#include <optional>
#include <vector>

// Comma-separated values as RFC 4180 has them, and as banks and spreadsheets
// write them: with another separator, in another encoding, below a few lines
// of their own.
namespace csv {

struct Field {
    QString text;
    bool quoted = false;  // written in quotes: "" is an empty text, nothing at all is no value
};

struct Record {
    std::vector<Field> fields;
    int line = 0;  // the line it starts on, from 1
};

// How a file is written.
struct Format {
    // The encoding of its bytes (see Decoder): a byte order mark at the start
    // decides over it.
    QString encoding = QStringLiteral("UTF-8");
    // What separates the fields; kDetect for whichever of comma, semicolon and
    // tab the first record's line holds most of outside quotes (a comma when
    // it holds none).
    char16_t delimiter = u',';
    // Lines above the first record, skipped whatever they hold, empty ones
    // too; lines are still counted from the file's first.
    int skip = 0;
};
constexpr char16_t kDetect = 0;

// Reads every record. Fields are separated by the delimiter and records by
// CRLF or LF; a field in double quotes may hold delimiters, line breaks and
// quotes (as ""), kept exactly as written. Empty lines are skipped. Raises a
// DataError "line N: reason" for a quote in an unquoted field, text after a
// closing quote, a quote never closed, a carriage return alone, bytes that
// are not text in the encoding, or a first line that holds as many of two
// delimiters when it is to tell which.
std::vector<Record> parse(const QByteArray& bytes, const Format& format = {});

// The delimiter that `line`, the start of the first record, uses: see kDetect.
// Nothing when two are found equally often.
std::optional<char16_t> detectDelimiter(QStringView line);

// "comma", "semicolon", "tab", or the character itself.
QString delimiterName(char16_t delimiter);

// One record as a line ending in CRLF, each field quoted when it holds a
// comma, a quote, a line break or leading or trailing blanks, or when it is
// an empty text that must be told apart from no value (`quoteEmpty`).
QByteArray formatRecord(const std::vector<QString>& fields, const std::vector<bool>& quoteEmpty = {});

}  // namespace csv
