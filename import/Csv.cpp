/*
 * Splits CSV bytes into records and writes records back as CSV. A Reader pulls bytes from a Source
 * into one buffer, and next() loops between parse(), which tries to cut a whole record from what
 * is unread, and fill(), which fetches more when it cannot. On the first call start() settles the
 * encoding, the lines to skip and the delimiter, in that order. Writing keeps no state:
 * formatRecord() joins the fields that appendField() has quoted where needed.
 */
#include "import/Csv.h"

#include "import/ContentError.h"
#include "import/CsvDecoder.h"
#include "platform/data/DataError.h"
#include "platform/data/Utf8.h"

#include <QChar>
#include <QCoreApplication>

#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>

namespace {

// The context of this file's texts in the translations.
struct Text {
    Q_DECLARE_TR_FUNCTIONS(Csv)
};

}  // namespace

namespace csv {

namespace {

// The first and the last character of UTF-8 text, as code points.
char32_t firstCharacter(std::string_view s)
{
    // The text must not be empty: front() has no first byte to give then.
    const auto c = static_cast<unsigned char>(s.front());
    if (c < 0x80 || s.size() < 2)
        return c;
    const int length = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : 2;
    // The shift leaves the payload bits of the lead byte, and each following byte adds six: "é" is
    // C3 A9, so 0x03 moves up six bits to 0xC0 and 0x29 makes it 0xE9.
    char32_t cp = c & (0x7F >> length);
    for (int i = 1; i < length && i < int(s.size()); ++i)
        cp = (cp << 6) | (static_cast<unsigned char>(s[std::size_t(i)]) & 0x3F);
    return cp;
}

char32_t lastCharacter(std::string_view s)
{
    std::size_t start = s.size() - 1;
    // Bytes of the form 10xxxxxx continue a character, so this steps back to the byte that begins
    // the last one.
    while (start > 0 && (static_cast<unsigned char>(s[start]) & 0xC0) == 0x80)
        --start;
    return firstCharacter(s.substr(start));
}

}  // namespace

// The descriptor is borrowed and stays open afterwards. A pipe may give fewer bytes than asked
// for, which is no sign of the end; only 0 is.
std::size_t FileSource::read(char* into, std::size_t max)
{
    for (;;) {
        const ssize_t n = ::read(fd_, into, max);
        if (n >= 0)
            return std::size_t(n);
        // A signal that interrupts the read is no failure; the loop just reads again.
        if (errno != EINTR)
            throw DataError(Text::tr("Reading %1 failed: %2.").arg(name_, QString::fromLocal8Bit(std::strerror(errno))));
    }
}

std::size_t BytesSource::read(char* into, std::size_t max)
{
    const std::size_t n = std::min(max, std::size_t(bytes_.size() - at_));
    std::memcpy(into, bytes_.constData() + at_, n);
    at_ += qsizetype(n);
    return n;
}

Reader::Reader(Source& source, const Format& format, std::size_t maxRecordBytes)
    : source_(source), input_(&source), format_(format), maxRecordBytes_(maxRecordBytes)
{
    // The byte beyond the limit lets fill() tell a record that just fits from one that is too
    // long. With the default limit the buffer starts at 1 MiB and doubles as needed.
    buffer_.resize(std::min<std::size_t>(1 << 20, maxRecordBytes + 1));
    if (format_.delimiter != kDetect)
        delimiter_ = QString(QChar(format_.delimiter)).toStdString();
}

Reader::~Reader() = default;

// Moves the unread part to the front of the buffer and reads more behind it. Positions and
// pointers into the buffer are stale after this, so callers work them out anew. False means the
// input has ended.
bool Reader::fill()
{
    if (begin_ > 0) {
        std::memmove(buffer_.data(), buffer_.data() + begin_, end_ - begin_);
        end_ -= begin_;
        begin_ = 0;
    }
    if (end_ == buffer_.size()) {
        // One record fills the buffer: it grows, up to the longest record taken.
        if (end_ > maxRecordBytes_)
            throw LineError(
                line_,
                Text::tr("a record longer than %1 MB, which no ledger entry is (is a quote never closed?)").arg(maxRecordBytes_ >> 20));
        buffer_.resize(std::min(buffer_.size() * 2, maxRecordBytes_ + 1));
    }
    // There is room for at least one byte here, since a full buffer has either grown or raised the
    // error, so 0 can only mean the end.
    const std::size_t n = input_->read(buffer_.data() + end_, buffer_.size() - end_);
    if (n == 0)
        atEnd_ = true;
    end_ += n;
    return n > 0;
}

// The first bytes tell whether the file is UTF-8 as it is, which is read
// byte for byte, or text in another encoding, read through ICU.
void Reader::start()
{
    // A source may hand over a byte at a time, so this goes on until there are four to judge the
    // encoding by, or the input ends.
    while (end_ < 4 && !atEnd_)
        fill();
    const std::string_view head(buffer_.data(), end_);
    if (!Decoder(format_.encoding).readsAsUtf8(head)) {
        // The bytes already read are copied into the decoder, which gives them out again as UTF-8.
        // The buffer is therefore emptied, and the end is reset, as a short file may have reached
        // it already.
        decoded_ = std::make_unique<DecodedSource>(source_, format_.encoding, std::string(head));
        input_ = decoded_.get();
        end_ = 0;
        atEnd_ = false;
    } else if (head.starts_with("\xEF\xBB\xBF")) {
        begin_ = 3;
    }
    skipLines();
    if (format_.delimiter == kDetect)
        detectDelimiter();
}

// The lines above the header: only their text is checked.
void Reader::skipLines()
{
    for (int skipped = 0; skipped < format_.skip;) {
        const std::string_view rest(buffer_.data() + begin_, end_ - begin_);
        const std::size_t lineEnd = rest.find('\n');
        // Without a line feed the line may go on in what is still unread. At the end of the input
        // the rest counts as a line, even when empty, so a file with fewer lines than `skip` still
        // ends the loop.
        if (lineEnd == std::string_view::npos && !atEnd_) {
            fill();
            continue;
        }
        const std::string_view line = rest.substr(0, lineEnd == std::string_view::npos ? rest.size() : lineEnd + 1);
        if (!utf8::isValid(line))
            throw LineError(line_, Text::tr("the text is not UTF-8"), Fix{Fix::Kind::Encoding, {}});
        begin_ += line.size();
        ++line_;
        ++skipped;
    }
}

void Reader::detectDelimiter()
{
    // Only looks ahead: begin_ and line_ stay put, and parse() passes over the empty lines itself.
    // After each fill() the scan starts afresh, because the bytes have moved.
    for (;;) {
        // The first record's line, after empty lines, whole.
        std::size_t p = begin_;
        std::int64_t line = line_;
        for (; p < end_ && (buffer_[p] == '\n' || buffer_[p] == '\r'); ++p) {
            if (buffer_[p] == '\n')
                ++line;
        }
        bool quoted = false;
        std::size_t q = p;
        for (; q < end_; ++q) {
            const char c = buffer_[q];
            // Line breaks within quotes belong to the header, so only one outside them ends it.
            if (c == '"')
                quoted = !quoted;
            else if (!quoted && (c == '\n' || c == '\r'))
                break;
        }
        if (q == end_ && !atEnd_) {
            fill();
            continue;
        }
        const auto found = csv::detectDelimiter(std::string_view(buffer_.data() + p, q - p));
        if (!found)
            throw LineError(line, Text::tr("the header holds two of comma, semicolon and tab equally often"),
                            Fix{Fix::Kind::Delimiter, {}});
        delimiter_ = std::string(1, char(*found));
        return;
    }
}

bool Reader::next(RecordView& record)
{
    if (!started_) {
        started_ = true;
        start();
    }
    for (;;) {
        // After NeedMore the record is parsed again from its first byte, with more of the input in
        // the buffer.
        if (parse(record) == Parsed::Record) {
            anyRecord_ = true;
            return true;
        }
        if (atEnd_ && begin_ == end_) {
            if (!anyRecord_ && format_.skip > 0)
                throw ContentError(Text::tr("nothing follows the %1 skipped above the header")
                                       .arg(format_.skip == 1 ? Text::tr("line") : Text::tr("%1 lines").arg(format_.skip)));
            return false;
        }
        fill();
    }
}

// Whether the delimiter starts at `p`; one of more than a byte may be cut
// off at the end of what is read.
Reader::Delimiter Reader::delimiterAt(std::size_t p) const
{
    if (buffer_[p] != delimiter_.front())
        return Delimiter::No;
    if (delimiter_.size() == 1)
        return Delimiter::Yes;
    // Only a delimiter of several bytes gets here. Cut off by the end of the input it can never be
    // completed, so it counts as text.
    if (p + delimiter_.size() > end_)
        return atEnd_ ? Delimiter::No : Delimiter::NeedMore;
    return std::string_view(buffer_.data() + p, delimiter_.size()) == delimiter_ ? Delimiter::Yes : Delimiter::No;
}

// Cuts one record from the unread bytes, or reports NeedMore. Until the record is complete, begin_
// and line_ move only past empty lines, which is what lets next() fill the buffer and call this
// again.
Reader::Parsed Reader::parse(RecordView& record)
{
    const char* const b = buffer_.data();
    std::size_t p = begin_;
    // An empty line holds no record; passed over for good.
    for (;;) {
        if (p < end_ && b[p] == '\n') {
            ++p;
            ++line_;
        } else if (p + 1 < end_ && b[p] == '\r' && b[p + 1] == '\n') {
            p += 2;
            ++line_;
        } else {
            break;
        }
        begin_ = p;
    }
    // A carriage return as the last byte read may be half of an empty line's CRLF, so it is not
    // judged yet.
    if (p >= end_ || (b[p] == '\r' && p + 1 >= end_ && !atEnd_))
        return Parsed::NeedMore;

    // Runs ahead of line_ through line breaks in quoted fields; line_ follows once the record is
    // whole.
    std::int64_t line = line_;
    spans_.clear();
    scratch_.clear();
    for (;;) {
        // Fields are noted as offsets, not pointers, since the scratch may move as it grows. A
        // delimiter at the record's end brings the loop here once more, so "a," gives two fields,
        // the second empty.
        Span span{p, 0, false, false, line};
        if (p < end_ && b[p] == '"') {
            span.quoted = true;
            std::size_t piece = ++p;
            for (;;) {
                if (p >= end_) {
                    if (atEnd_)
                        throw LineError(span.line, Text::tr("a quoted field is never closed"));
                    return Parsed::NeedMore;
                }
                if (b[p] == '"') {
                    // This quote may be the first of a doubled pair whose second half is still
                    // unread.
                    if (p + 1 >= end_ && !atEnd_)
                        return Parsed::NeedMore;
                    if (p + 1 < end_ && b[p + 1] == '"') {
                        // A doubled quote: the text so far and one quote go to the scratch.
                        if (!span.inScratch) {
                            span.inScratch = true;
                            span.start = scratch_.size();
                        }
                        // Takes the text with the first quote of the pair and leaves out the
                        // second. For "a""b" the scratch gets a" here and b at the closing quote,
                        // which makes a"b.
                        scratch_.append(b + piece, p + 1 - piece);
                        p += 2;
                        piece = p;
                        continue;
                    }
                    if (span.inScratch) {
                        scratch_.append(b + piece, p - piece);
                        span.length = scratch_.size() - span.start;
                    } else {
                        // Without doubled quotes nothing is copied: the field is the stretch of
                        // the buffer between its quotes.
                        span.start = piece;
                        span.length = p - piece;
                    }
                    ++p;
                    break;
                }
                if (b[p] == '\n')
                    ++line;
                ++p;
            }
            if (p >= end_ && !atEnd_)
                return Parsed::NeedMore;
            if (p < end_ && b[p] != '\n' && b[p] != '\r') {
                const Delimiter d = delimiterAt(p);
                if (d == Delimiter::NeedMore)
                    return Parsed::NeedMore;
                if (d == Delimiter::No)
                    throw LineError(line, Text::tr("text follows the closing quote of a field"));
            }
        } else {
            const char d = delimiter_.front();
            for (; p < end_; ++p) {
                const char c = b[p];
                if (c == '\n' || c == '\r')
                    break;
                if (c == d) {
                    // The first byte of a longer delimiter may also begin another character, so a
                    // match is confirmed in full before the field ends.
                    const Delimiter at = delimiterAt(p);
                    if (at == Delimiter::NeedMore)
                        return Parsed::NeedMore;
                    if (at == Delimiter::Yes)
                        break;
                }
                if (c == '"')
                    throw LineError(line, Text::tr("a quote in a field that does not start with one"));
            }
            // What is read so far may stop in the middle of the field; only the end of the input
            // closes it without a delimiter or line break.
            if (p >= end_ && !atEnd_)
                return Parsed::NeedMore;
            span.length = p - span.start;
        }
        spans_.push_back(span);
        if (p < end_ && b[p] != '\n' && b[p] != '\r') {
            // Nothing else stops a field.
            p += delimiter_.size();
            continue;
        }
        break;
    }
    // The record ends at a line break or at the end of the input.
    if (p < end_) {
        if (b[p] == '\r') {
            if (p + 1 >= end_ && !atEnd_)
                return Parsed::NeedMore;
            if (p + 1 >= end_ || b[p + 1] != '\n')
                throw LineError(line, Text::tr("a carriage return without a line feed"));
            ++p;
        }
        ++p;
        ++line;
    }
    // line_ still holds the line the record starts on; it advances below.
    record.line = line_;
    record.fields.resize(spans_.size());
    // Views are made only now, when the scratch has stopped growing and can no longer move under
    // them.
    for (std::size_t i = 0; i < spans_.size(); ++i) {
        const Span& s = spans_[i];
        const std::string_view text(s.inScratch ? scratch_.data() + s.start : b + s.start, s.length);
        if (!utf8::isValid(text))
            throw LineError(s.line, Text::tr("the text is not UTF-8"), Fix{Fix::Kind::Encoding, {}});
        record.fields[i] = FieldView{text, s.quoted};
    }
    begin_ = p;
    line_ = line;
    return Parsed::Record;
}

std::optional<char16_t> detectDelimiter(std::string_view line)
{
    int commas = 0, semicolons = 0, tabs = 0;
    bool quoted = false;
    for (const char c : line) {
        // A doubled quote inside quotes turns them off and on again.
        if (c == '"')
            quoted = !quoted;
        else if (quoted)
            continue;
        else if (c == '\n' || c == '\r')
            break;
        else if (c == ',')
            ++commas;
        else if (c == ';')
            ++semicolons;
        else if (c == '\t')
            ++tabs;
    }
    const int most = std::max({commas, semicolons, tabs});
    // Must come before the test for a tie: with no delimiter found, all three counts are equal at
    // 0.
    if (most == 0)
        return u',';
    // Counts how many delimiters reach the maximum: "a;b;c,d" has two semicolons against one comma
    // and gives the semicolon, while "a,b;c" has one of each and gives nothing.
    if (int(commas == most) + int(semicolons == most) + int(tabs == most) > 1)
        return std::nullopt;
    return commas == most ? u',' : semicolons == most ? u';' : u'\t';
}

// A field written as "" is a value, so one quoted field is enough to make the record count.
bool isBlank(const RecordView& record)
{
    return std::all_of(record.fields.begin(), record.fields.end(),
                       [](const FieldView& f) { return !f.quoted && f.text.find_first_not_of(" \t") == std::string_view::npos; });
}

// Copies the texts, so the result outlives the view. The view must hold valid UTF-8, because the
// decoded value is taken without a check.
void decodeRecord(const RecordView& view, Record& record)
{
    record.line = int(view.line);
    record.fields.resize(view.fields.size());
    for (std::size_t i = 0; i < view.fields.size(); ++i)
        record.fields[i] = Field{*utf8::decode(view.fields[i].text), view.fields[i].quoted};  // the reader has checked them
}

QString delimiterName(char16_t delimiter)
{
    switch (delimiter) {
        case u',':
            return QStringLiteral("comma");
        case u';':
            return QStringLiteral("semicolon");
        case u'\t':
            return QStringLiteral("tab");
        default:
            return QString(QChar(delimiter));
    }
}

std::vector<Record> firstRecords(Source& source, const Format& format, std::size_t count)
{
    Reader reader(source, format);
    std::vector<Record> records;
    RecordView view;
    // The count is tested first, so no record beyond it is parsed. The source itself may have been
    // read further, as the reader fetches large pieces.
    while (records.size() < count && reader.next(view))
        decodeRecord(view, records.emplace_back());
    return records;
}

std::vector<Record> parse(const QByteArray& bytes, const Format& format)
{
    BytesSource source(bytes);
    return firstRecords(source, format, std::numeric_limits<std::size_t>::max());
}

void appendField(std::string& out, std::string_view utf8, bool quoteEmpty)
{
    // Empty text is settled first, because looking at its first or last character needs at least
    // one byte.
    bool quote = utf8.empty() ? quoteEmpty
                              : utf8.find_first_of(",\"\r\n") != std::string_view::npos || QChar::isSpace(firstCharacter(utf8)) ||
                                    QChar::isSpace(lastCharacter(utf8));
    if (!quote) {
        out.append(utf8);
        return;
    }
    out += '"';
    for (std::size_t from = 0;;) {
        const std::size_t q = utf8.find('"', from);
        if (q == std::string_view::npos) {
            out.append(utf8.substr(from));
            break;
        }
        // Each piece ends with the quote found and a second one follows it: a"b is written as
        // "a""b".
        out.append(utf8.substr(from, q + 1 - from));
        out += '"';
        from = q + 1;
    }
    out += '"';
}

// `quoteEmpty` may be shorter than `fields`; those beyond it count as false. The fields a, an
// empty one and b,c give a,,"b,c" by default, and a,"","b,c" when the second is marked.
QByteArray formatRecord(const std::vector<QString>& fields, const std::vector<bool>& quoteEmpty)
{
    std::string line;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (i > 0)
            line += ',';
        const QByteArray utf8 = fields[i].toUtf8();
        appendField(line, std::string_view(utf8.constData(), std::size_t(utf8.size())), i < quoteEmpty.size() && quoteEmpty[i]);
    }
    line += "\r\n";
    return QByteArray::fromStdString(line);
}

}  // namespace csv
