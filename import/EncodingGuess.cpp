#include "import/EncodingGuess.h"

#include "import/CsvDecoder.h"
#include "platform/data/Utf8.h"

#include <unicode/ucsdet.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace csv {

namespace {

struct Mark {
    QByteArrayView bytes;
    const char* encoding;
};

// As Decoder reads them: UTF-32LE's before UTF-16LE's, which starts alike.
const Mark kMarks[] = {
    {QByteArrayView("\xFF\xFE\0\0", 4), "UTF-32LE"}, {QByteArrayView("\0\0\xFE\xFF", 4), "UTF-32BE"},
    {QByteArrayView("\x84\x31\x95\x33"), "GB18030"}, {QByteArrayView("\xEF\xBB\xBF"), "UTF-8"},
    {QByteArrayView("\xFF\xFE"), "UTF-16LE"},        {QByteArrayView("\xFE\xFF"), "UTF-16BE"},
};

// The bytes without a character cut off at their end, when more follow.
QByteArrayView wholeCharacters(QByteArrayView bytes)
{
    qsizetype end = bytes.size();
    for (qsizetype back = 1; back <= 3 && end - back >= 0; ++back) {
        const auto c = static_cast<unsigned char>(bytes[end - back]);
        if ((c & 0xC0) == 0x80)
            continue;
        const qsizetype length = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
        if (length > back)
            end -= back;
        break;
    }
    return bytes.first(end);
}

// UTF-16 without its mark: text of the Latin alphabets has a zero byte in
// every other place, as no code page has.
const char* utf16Order(QByteArrayView bytes)
{
    qsizetype evenZeros = 0, oddZeros = 0;
    const qsizetype n = std::min<qsizetype>(bytes.size(), 4096) & ~qsizetype(1);
    for (qsizetype i = 0; i < n; i += 2) {
        evenZeros += bytes[i] == '\0';
        oddZeros += bytes[i + 1] == '\0';
    }
    if (n == 0)
        return nullptr;
    if (oddZeros * 3 > n && evenZeros * 20 < n)
        return "UTF-16LE";
    if (evenZeros * 3 > n && oddZeros * 20 < n)
        return "UTF-16BE";
    return nullptr;
}

bool isAscii(QByteArrayView bytes)
{
    return std::all_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// A code page as ICU's detector names it, as a bank's file names it: the
// detector says ISO-8859-1 when it finds none of windows-1252's bytes 0x80
// to 0x9F, which are C1 controls in ISO-8859-1 and no text.
QString codePageName(const char* detected)
{
    QString name = QString::fromLatin1(detected);
    if (name == QLatin1String("ISO-8859-1"))
        return QStringLiteral("windows-1252");
    if (name == QLatin1String("ISO-8859-9"))
        return QStringLiteral("windows-1254");
    return name;
}

bool isUnicode(const QString& name)
{
    return name.startsWith(QLatin1String("UTF-"), Qt::CaseInsensitive);
}

struct Candidate {
    QString encoding;
    int confidence = 0;  // ICU's, 0 to 100
    bool ofTheLanguage = false;
    int score() const { return confidence + (ofTheLanguage ? 25 : 0); }
};

}  // namespace

QStringList codePagesOf(const QLocale& locale)
{
    switch (locale.language()) {
        case QLocale::Chinese:
            if (locale.script() == QLocale::TraditionalHanScript || locale.territory() == QLocale::Taiwan ||
                locale.territory() == QLocale::HongKong || locale.territory() == QLocale::Macao)
                return {QStringLiteral("Big5"), QStringLiteral("GB18030")};
            return {QStringLiteral("GB18030"), QStringLiteral("Big5")};
        case QLocale::Japanese:
            return {QStringLiteral("Shift_JIS"), QStringLiteral("EUC-JP")};
        case QLocale::Korean:
            return {QStringLiteral("EUC-KR")};
        case QLocale::Russian:
        case QLocale::Ukrainian:
        case QLocale::Belarusian:
        case QLocale::Bulgarian:
        case QLocale::Macedonian:
        case QLocale::Serbian:
            return {QStringLiteral("windows-1251"), QStringLiteral("KOI8-R")};
        case QLocale::Polish:
        case QLocale::Czech:
        case QLocale::Slovak:
        case QLocale::Hungarian:
        case QLocale::Slovenian:
        case QLocale::Croatian:
        case QLocale::Romanian:
        case QLocale::Bosnian:
            return {QStringLiteral("windows-1250")};
        case QLocale::Greek:
            return {QStringLiteral("windows-1253")};
        case QLocale::Turkish:
        case QLocale::Azerbaijani:
            return {QStringLiteral("windows-1254")};
        case QLocale::Hebrew:
            return {QStringLiteral("windows-1255")};
        case QLocale::Arabic:
        case QLocale::Persian:
        case QLocale::Urdu:
            return {QStringLiteral("windows-1256")};
        case QLocale::Estonian:
        case QLocale::Latvian:
        case QLocale::Lithuanian:
            return {QStringLiteral("windows-1257")};
        case QLocale::Vietnamese:
            return {QStringLiteral("windows-1258")};
        case QLocale::Thai:
            return {QStringLiteral("windows-874")};
        default:
            // English, German, French, Spanish and the other languages of Western Europe.
            return {QStringLiteral("windows-1252")};
    }
}

bool readsAs(QByteArrayView bytes, const QString& encoding, bool whole)
{
    if (!Decoder::knows(encoding))
        return false;
    Decoder decoder(encoding);
    QString text;
    return decoder.decode(bytes, whole, text);
}

EncodingGuess guessCodePage(QByteArrayView bytes, bool whole, const QLocale& locale)
{
    const QStringList own = codePagesOf(locale);
    std::vector<Candidate> candidates;
    const auto add = [&](const QString& encoding, int confidence) {
        for (Candidate& c : candidates) {
            if (c.encoding.compare(encoding, Qt::CaseInsensitive) == 0) {
                c.confidence = std::max(c.confidence, confidence);
                return;
            }
        }
        candidates.push_back(Candidate{encoding, confidence, own.contains(encoding, Qt::CaseInsensitive)});
    };
    UErrorCode error = U_ZERO_ERROR;
    const std::unique_ptr<UCharsetDetector, decltype(&ucsdet_close)> detector(ucsdet_open(&error), &ucsdet_close);
    if (U_SUCCESS(error)) {
        ucsdet_setText(detector.get(), bytes.data(), int32_t(std::min<qsizetype>(bytes.size(), INT32_MAX)), &error);
        int32_t found = 0;
        const UCharsetMatch** matches = ucsdet_detectAll(detector.get(), &found, &error);
        for (int32_t i = 0; U_SUCCESS(error) && i < found; ++i) {
            UErrorCode e = U_ZERO_ERROR;
            const char* name = ucsdet_getName(matches[i], &e);
            const int confidence = ucsdet_getConfidence(matches[i], &e);
            if (U_SUCCESS(e) && name && !isUnicode(QString::fromLatin1(name)))
                add(codePageName(name), confidence);
        }
    }
    for (const QString& encoding : own)
        add(encoding, 0);
    add(QStringLiteral("windows-1252"), 0);
    // Only those that read every byte, the likeliest first.
    std::vector<Candidate> readers;
    for (const Candidate& c : candidates) {
        if (readsAs(bytes, c.encoding, whole))
            readers.push_back(c);
    }
    std::stable_sort(readers.begin(), readers.end(), [](const Candidate& a, const Candidate& b) { return a.score() > b.score(); });
    if (readers.empty())
        return EncodingGuess{own.front(), false, false};
    const int next = readers.size() > 1 ? readers[1].score() : 0;
    return EncodingGuess{Decoder(readers.front().encoding).name(), readers.front().score() >= 50 && readers.front().score() - next >= 20,
                         false};
}

EncodingGuess guessEncoding(QByteArrayView bytes, bool whole, const QLocale& locale)
{
    for (const Mark& mark : kMarks) {
        if (bytes.startsWith(mark.bytes))
            return EncodingGuess{QString::fromLatin1(mark.encoding), true, true};
    }
    if (const char* order = utf16Order(bytes); order && readsAs(bytes, QString::fromLatin1(order), whole))
        return EncodingGuess{QString::fromLatin1(order), false, false};
    const QByteArrayView checked = whole ? bytes : wholeCharacters(bytes);
    if (utf8::isValid(std::string_view(checked.data(), std::size_t(checked.size()))))
        return EncodingGuess{QStringLiteral("UTF-8"), whole || !isAscii(checked), false};
    return guessCodePage(bytes, whole, locale);
}

}  // namespace csv
