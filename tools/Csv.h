#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Comma-separated values as RFC 4180 has them, in UTF-8, read and written a
// record at a time.
namespace csv {

// Where a reader's bytes come from.
class Source {
public:
    virtual ~Source() = default;
    // Up to `max` bytes into `into`; 0 at the end. Raises a DataError when
    // reading fails.
    virtual std::size_t read(char* into, std::size_t max) = 0;
};

// The bytes of an open file descriptor (a file, a pipe, the standard input).
class FileSource : public Source {
public:
    // `name` says in messages what is read ("the standard input").
    FileSource(int fd, QString name) : fd_(fd), name_(std::move(name)) {}
    std::size_t read(char* into, std::size_t max) override;

private:
    int fd_;
    QString name_;
};

// One field of a record as read: its text exactly as written, quotes and
// doubled quotes undone; valid until the next record is read.
struct FieldView {
    std::string_view text;
    bool quoted = false;  // written in quotes: "" is an empty text, nothing at all is no value
};

struct RecordView {
    std::vector<FieldView> fields;
    std::int64_t line = 0;  // the line it starts on, from 1
};

// Reads records one by one, holding one record at a time (and a buffer of
// the input). Fields are separated by commas and records by CRLF or LF; a
// field in double quotes may hold commas, line breaks and quotes (as ""),
// kept exactly as written. A UTF-8 byte order mark at the very start is
// skipped, and so are empty lines. Raises a DataError "line N: reason" for a
// quote in an unquoted field, text after a closing quote, a quote never
// closed, a carriage return alone, bytes that are not UTF-8, or a record
// longer than `maxRecordBytes`.
class Reader {
public:
    static constexpr std::size_t kMaxRecordBytes = 16 << 20;
    explicit Reader(Source& source, std::size_t maxRecordBytes = kMaxRecordBytes);
    // The next record; false at the end of the input.
    bool next(RecordView& record);

private:
    struct Span {
        std::size_t start;
        std::size_t length;
        bool inScratch;
        bool quoted;
        std::int64_t line;
    };
    enum class Parsed { Record, NeedMore };
    Parsed parse(RecordView& record);
    bool fill();

    Source& source_;
    std::size_t maxRecordBytes_;
    std::string buffer_;
    std::size_t begin_ = 0;  // the unread part is buffer_[begin_, end_)
    std::size_t end_ = 0;
    bool atEnd_ = false;
    bool started_ = false;
    std::int64_t line_ = 1;
    std::string scratch_;  // quoted fields with doubled quotes, undone
    std::vector<Span> spans_;
};

// Every record of `utf8` at once, each field as a QString (every character
// kept, a leading U+FEFF of a field too). For small texts and tests.
struct Field {
    QString text;
    bool quoted = false;
};
struct Record {
    std::vector<Field> fields;
    std::int64_t line = 0;
};
std::vector<Record> parse(const QByteArray& utf8);

// Appends one field: quoted when it holds a comma, a quote or a line break,
// when it starts or ends with a blank (any Unicode white space), or when it
// is an empty text that must be told apart from no value (`quoteEmpty`).
void appendField(std::string& out, std::string_view utf8, bool quoteEmpty = false);

// One record as a line ending in CRLF, each field as appendField writes it.
QByteArray formatRecord(const std::vector<QString>& fields, const std::vector<bool>& quoteEmpty = {});

}  // namespace csv
