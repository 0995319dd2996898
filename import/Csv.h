#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Comma-separated values as RFC 4180 has them, and as banks and spreadsheets
// write them: with another separator, in another encoding, below a few lines
// of their own. The ledger's own files are read and written a record at a time.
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

// Bytes held in memory, which must outlive it.
class BytesSource : public Source {
public:
    explicit BytesSource(const QByteArray& bytes) : bytes_(bytes) {}
    std::size_t read(char* into, std::size_t max) override;

private:
    const QByteArray& bytes_;
    qsizetype at_ = 0;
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

// Reads records one by one, holding one record at a time (and a buffer of
// the input), from a file written as `format` says: decoded from its
// encoding a piece at a time (a character cut between two pieces comes out
// whole), the lines above the header skipped, fields split at its
// delimiter. Records are separated by CRLF or LF; a field in double quotes
// may hold delimiters, line breaks and quotes (as ""), kept exactly as
// written. A UTF-8 byte order mark at the very start is skipped, and so are
// empty lines. Raises a LineError (see ContentError.h) for a quote in an
// unquoted field, text after a closing quote, a quote never closed, a
// carriage return alone, bytes that are not text in the encoding, a record
// longer than `maxRecordBytes` (of UTF-8), or a first line that holds as
// many of two delimiters when it is to tell which; a ContentError for
// nothing below the lines skipped.
class Reader {
public:
    static constexpr std::size_t kMaxRecordBytes = 16 << 20;
    explicit Reader(Source& source, const Format& format = {}, std::size_t maxRecordBytes = kMaxRecordBytes);
    ~Reader();
    Reader(const Reader&) = delete;
    Reader& operator=(const Reader&) = delete;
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
    enum class Delimiter { No, Yes, NeedMore };
    void start();
    void skipLines();
    void detectDelimiter();
    Parsed parse(RecordView& record);
    Delimiter delimiterAt(std::size_t p) const;
    bool fill();

    Source& source_;
    std::unique_ptr<Source> decoded_;  // the source decoded to UTF-8, when it is in another encoding
    Source* input_;
    Format format_;
    std::string delimiter_;  // in UTF-8
    std::size_t maxRecordBytes_;
    std::string buffer_;
    std::size_t begin_ = 0;  // the unread part is buffer_[begin_, end_)
    std::size_t end_ = 0;
    bool atEnd_ = false;
    bool started_ = false;
    bool anyRecord_ = false;
    std::int64_t line_ = 1;
    std::string scratch_;  // quoted fields with doubled quotes, undone
    std::vector<Span> spans_;
};

struct Field {
    QString text;
    bool quoted = false;  // written in quotes: "" is an empty text, nothing at all is no value
};

struct Record {
    std::vector<Field> fields;
    int line = 0;  // the line it starts on, from 1
};

// The first `count` records of `source` (all it holds when it holds fewer),
// read as Reader reads them: what a look at the start of a file shows.
std::vector<Record> firstRecords(Source& source, const Format& format, std::size_t count);

// Every record of a file held in memory, read as Reader reads it.
std::vector<Record> parse(const QByteArray& bytes, const Format& format = {});

// The delimiter that `line`, the start of the first record in UTF-8, uses:
// see kDetect. Nothing when two are found equally often.
std::optional<char16_t> detectDelimiter(std::string_view line);

// Whether `record` holds nothing but blanks (spaces, tabs), none of its
// fields quoted: what a spreadsheet leaves of an empty line (";;"), which
// holds no entry.
bool isBlank(const RecordView& record);

// The record with its texts as QStrings.
void decodeRecord(const RecordView& view, Record& record);

// "comma", "semicolon", "tab", or the character itself.
QString delimiterName(char16_t delimiter);

// Appends one field: quoted when it holds a comma, a quote or a line break,
// when it starts or ends with a blank (any Unicode white space), or when it
// is an empty text that must be told apart from no value (`quoteEmpty`).
void appendField(std::string& out, std::string_view utf8, bool quoteEmpty = false);

// One record as a line ending in CRLF, each field as appendField writes it.
QByteArray formatRecord(const std::vector<QString>& fields, const std::vector<bool>& quoteEmpty = {});

}  // namespace csv
