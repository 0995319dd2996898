/*
 * Converts text in a named encoding to UTF-8 with ICU, so that a caller can read it like a plain
 * byte source. DecodedSource pulls raw pieces from the source below it, hands them to its Decoder
 * and serves the UTF-8 that results. The Decoder holds back the first four bytes, lets a byte
 * order mark there replace the converter, and streams the rest through that one converter, which
 * carries characters split between pieces. A failure is kept rather than thrown at once: the text
 * before the bad bytes is handed out first, and the read after it raises the error.
 */
#include "import/CsvDecoder.h"

#include "import/ContentError.h"
#include "platform/data/DataError.h"

#include <unicode/ucnv.h>
#include <QCoreApplication>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <memory>
#include <utility>

namespace {

// The context of this file's texts in the translations.
struct Text {
    Q_DECLARE_TR_FUNCTIONS(CsvDecoder)
};

}  // namespace

namespace csv {

namespace {

// Returns null when ICU has no converter for the name. The caller owns the result and has to close
// it.
UConverter* open(const char* name)
{
    UErrorCode error = U_ZERO_ERROR;
    UConverter* converter = ucnv_open(name, &error);
    if (U_FAILURE(error))
        return nullptr;
    // Bad bytes stop the conversion instead of becoming U+FFFD.
    ucnv_setToUCallBack(converter, UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &error);
    return converter;
}

// The name people know an encoding by: ICU's own name of windows-1252 is
// "ibm-5348_P100-1997".
QString standardName(UConverter* converter)
{
    UErrorCode error = U_ZERO_ERROR;
    const char* own = ucnv_getName(converter, &error);
    for (const char* standard : {"MIME", "IANA"}) {
        // ICU functions do nothing when handed a code that already holds a failure, so each try
        // starts from a cleared one.
        error = U_ZERO_ERROR;
        const char* name = ucnv_getStandardName(own, standard, &error);
        if (U_SUCCESS(error) && name)
            return QString::fromLatin1(name);
    }
    return QString::fromLatin1(own);
}

// Compares ICU's own name, so it does not matter by which alias the converter was opened.
bool isNamed(UConverter* converter, const char* name)
{
    UErrorCode error = U_ZERO_ERROR;
    return qstrcmp(ucnv_getName(converter, &error), name) == 0;
}

// The byte order marks, longest first where one starts like another
// (UTF-32LE's like UTF-16LE's), and the encodings they mark.
struct Mark {
    std::string_view bytes;
    const char* encoding;
};
// The UTF-32 marks hold zero bytes, at which a string_view made from a bare literal would stop, so
// they state their length.
constexpr Mark kMarks[] = {
    {std::string_view("\xFF\xFE\0\0", 4), "UTF-32LE"},
    {std::string_view("\0\0\xFE\xFF", 4), "UTF-32BE"},
    {"\x84\x31\x95\x33", "GB18030"},
    {"\xEF\xBB\xBF", "UTF-8"},
    {"\xFF\xFE", "UTF-16LE"},
    {"\xFE\xFF", "UTF-16BE"},
};

// Takes the first mark that fits, which is why the table's order counts: FF FE 00 00 also starts
// with FF FE. Null when none fits.
const Mark* markOf(std::string_view head)
{
    for (const Mark& mark : kMarks) {
        if (head.starts_with(mark.bytes))
            return &mark;
    }
    return nullptr;
}

}  // namespace

Decoder::Decoder(const QString& encoding)
{
    UConverter* converter = knows(encoding) ? open(encoding.trimmed().toLatin1().constData()) : nullptr;
    if (!converter)
        throw DataError(Text::tr("\"%1\" is not an encoding known here").arg(encoding));
    use(converter);
}

void Decoder::Close::operator()(UConverter* converter) const
{
    ucnv_close(converter);
}

bool Decoder::knows(const QString& encoding)
{
    const QByteArray name = encoding.trimmed().toLatin1();
    // A name with characters outside Latin-1 does not survive the round trip and is refused,
    // rather than looked up with those characters replaced.
    if (name.isEmpty() || QString::fromLatin1(name) != encoding.trimmed())
        return false;
    return std::unique_ptr<UConverter, Close>(open(name.constData())) != nullptr;
}

bool Decoder::readsAsUtf8(std::string_view head) const
{
    // Has to agree with start(), which refuses a UTF-8 mark under the name UTF-32.
    if (const Mark* mark = markOf(head))
        return qstrcmp(mark->encoding, "UTF-8") == 0 && !isNamed(converter_.get(), "UTF-32");
    return isNamed(converter_.get(), "UTF-8");
}

bool Decoder::decode(QByteArrayView bytes, bool last, QString& text)
{
    // A problem is final: later calls fail as well and add no text.
    if (!problem_.isEmpty())
        return false;
    if (started_)
        return convert(bytes, last, text);
    // Four bytes tell every byte order mark.
    head_.append(bytes.data(), bytes.size());
    // FF FE may still turn out to be FF FE 00 00, so nothing is decided before the fourth byte
    // unless the file is shorter.
    if (head_.size() < 4 && !last)
        return true;
    return start(last, text);
}

bool Decoder::start(bool last, QString& text)
{
    started_ = true;
    const QByteArray head = std::exchange(head_, {});
    // An empty file is empty text in any encoding, even in UTF-16 without its mark.
    if (head.isEmpty())
        return true;
    const Mark* mark = markOf(std::string_view(head.constData(), std::size_t(head.size())));
    if (isNamed(converter_.get(), "UTF-32") && (!mark || qstrcmp(mark->encoding, "UTF-8") == 0)) {
        problem_ = Text::tr(
            "the file does not start with a byte order mark, which UTF-32 needs; "
            "name UTF-32LE or UTF-32BE instead");
        return false;
    }
    if (!mark && isNamed(converter_.get(), "UTF-16")) {
        // ICU would take big-endian; Windows writes little-endian.
        problem_ = Text::tr(
            "the file does not start with a byte order mark, which UTF-16 needs; "
            "name UTF-16LE or UTF-16BE instead");
        return false;
    }
    if (!mark)
        return convert(head, last, text);
    // From here on name_ and legacy_ belong to the marked encoding: FF FE under the name
    // windows-1252 is read, and reported, as UTF-16LE.
    use(open(mark->encoding));
    return convert(QByteArrayView(head).sliced(qsizetype(mark->bytes.size())), last, text);
}

bool Decoder::convert(QByteArrayView bytes, bool last, QString& text)
{
    const char* source = bytes.data();
    const char* const end = source + bytes.size();
    UChar buffer[4096];
    // Each round fills the buffer once. ICU moves `source` on, and an overflow only means that
    // more output is waiting.
    for (;;) {
        UChar* target = buffer;
        UErrorCode error = U_ZERO_ERROR;
        ucnv_toUnicode(converter_.get(), &target, buffer + std::size(buffer), &source, end, nullptr, last, &error);
        // In a code page the text ends at the first C1 character: the windows-1252 bytes 41 81 42
        // come out as A, U+0081, B, and only the A is appended.
        const UChar* const undefined = legacy_ ? std::find_if(buffer, target, [](UChar c) { return c >= 0x80 && c <= 0x9F; }) : target;
        text.append(reinterpret_cast<const QChar*>(buffer), undefined - buffer);
        if (undefined != target || (U_FAILURE(error) && error != U_BUFFER_OVERFLOW_ERROR)) {
            problem_ = Text::tr("the text is not %1").arg(name_);
            fix_ = Fix{Fix::Kind::Encoding, {}};
            return false;
        }
        if (error != U_BUFFER_OVERFLOW_ERROR)
            return true;
    }
}

void Decoder::use(UConverter* converter)
{
    converter_.reset(converter);
    name_ = standardName(converter);
    // ICU gives the bytes a code page leaves undefined (windows-1252's 0x81,
    // 0x8D, 0x8F, 0x90 and 0x9D) as the C1 control characters U+0080 to
    // U+009F, which no text of a code page holds; a Unicode encoding may.
    UErrorCode error = U_ZERO_ERROR;
    const char* name = ucnv_getName(converter, &error);
    legacy_ =
        !(qstrncmp(name, "UTF-", 4) == 0 || qstrcmp(name, "CESU-8") == 0 || qstrcmp(name, "SCSU") == 0 || qstrcmp(name, "BOCU-1") == 0);
}

// `bytes` is kept by reference and has to outlive this object.
DecodedSource::DecodedSource(Source& bytes, const QString& encoding, std::string ahead)
    : bytes_(bytes), decoder_(encoding), ahead_(std::move(ahead))
{
}

std::size_t DecodedSource::read(char* into, std::size_t max)
{
    // A loop, because a piece can give no text at all, as when it holds fewer than the first four
    // bytes.
    while (at_ == utf8_.size()) {
        if (failed_)
            throw LineError(line_, decoder_.problem(), decoder_.fix());
        if (ended_)
            return 0;
        decodeMore();
    }
    const std::size_t n = std::min(max, std::size_t(utf8_.size() - at_));
    std::memcpy(into, utf8_.constData() + at_, n);
    at_ += qsizetype(n);
    return n;
}

void DecodedSource::decodeMore()
{
    constexpr std::size_t kPiece = 1 << 16;
    std::size_t n = 0;
    if (!ahead_.empty()) {
        raw_ = std::exchange(ahead_, {});
        n = raw_.size();
    } else {
        raw_.resize(kPiece);
        n = bytes_.read(raw_.data(), kPiece);
    }
    // The end shows only as a read of nothing, so the last decode() gets no bytes; it releases a
    // short head and reports a character cut off at the end.
    ended_ = n == 0;
    // text_ holds what was kept back of the last piece: a high surrogate
    // whose partner comes with this one.
    failed_ = !decoder_.decode(QByteArrayView(raw_.data(), qsizetype(n)), ended_, text_);
    qsizetype whole = text_.size();
    // Half a pair cannot be written as UTF-8, so it waits in text_ for the next piece, unless none
    // will follow.
    if (!ended_ && !failed_ && whole > 0 && text_[whole - 1].isHighSurrogate())
        --whole;
    utf8_ = QStringView(text_).first(whole).toUtf8();
    at_ = 0;
    // Counted even when decoding failed, so that line_ is the line of the bad bytes: "a\nb" before
    // them gives 2.
    line_ += utf8_.count('\n');
    text_.remove(0, whole);
}

}  // namespace csv
