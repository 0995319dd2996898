#include "platform/data/Utf8.h"

#include <QStringDecoder>

#include <cstdint>
#include <cstring>

namespace utf8 {

namespace {

// Walks the bytes; returns the UTF-16 length, or -1 at the first malformed
// sequence. Follows the table of well-formed sequences in the Unicode
// standard (3.9, table 3-7).
qsizetype walk(std::string_view bytes)
{
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const auto* const end = p + bytes.size();
    qsizetype units = 0;
    while (p < end) {
        const unsigned char c = *p;
        if (c < 0x80) {
            // Plain ASCII goes eight bytes at a time.
            while (end - p >= 8) {
                std::uint64_t word;
                std::memcpy(&word, p, 8);
                if (word & 0x8080808080808080ull)
                    break;
                p += 8;
                units += 8;
            }
            if (p < end && *p < 0x80) {
                ++p;
                ++units;
            }
            continue;
        }
        int length = 0;
        unsigned char low = 0x80, high = 0xBF;
        if (c >= 0xC2 && c <= 0xDF) {
            length = 2;
        } else if (c >= 0xE0 && c <= 0xEF) {
            length = 3;
            if (c == 0xE0)
                low = 0xA0;
            else if (c == 0xED)
                high = 0x9F;  // no surrogates
        } else if (c >= 0xF0 && c <= 0xF4) {
            length = 4;
            if (c == 0xF0)
                low = 0x90;
            else if (c == 0xF4)
                high = 0x8F;  // nothing past U+10FFFF
        } else {
            return -1;
        }
        if (end - p < length || p[1] < low || p[1] > high)
            return -1;
        for (int i = 2; i < length; ++i) {
            if ((p[i] & 0xC0) != 0x80)
                return -1;
        }
        p += length;
        units += length == 4 ? 2 : 1;
    }
    return units;
}

QString decodeWith(std::string_view bytes)
{
    // ConvertInitialBom keeps a leading U+FEFF as the character it is.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    return decoder(QByteArrayView(bytes.data(), qsizetype(bytes.size())));
}

}  // namespace

bool isValid(std::string_view bytes)
{
    // Plain ASCII, as most texts are, at one look: eight bytes at a time,
    // the last eight overlapping those before; a short text byte by byte.
    const char* p = bytes.data();
    const std::size_t n = bytes.size();
    std::uint64_t any = 0;
    if (n >= 8) {
        for (std::size_t at = 0; at + 8 <= n; at += 8) {
            std::uint64_t word;
            std::memcpy(&word, p + at, 8);
            any |= word;
        }
        std::uint64_t last;
        std::memcpy(&last, p + n - 8, 8);
        any |= last;
    } else {
        for (std::size_t at = 0; at < n; ++at)
            any |= static_cast<unsigned char>(p[at]);
    }
    if ((any & 0x8080808080808080ull) == 0)
        return true;
    return walk(bytes) >= 0;
}

qsizetype utf16Length(std::string_view bytes)
{
    return walk(bytes);
}

std::optional<QString> decode(std::string_view bytes)
{
    if (!isValid(bytes))
        return std::nullopt;
    return decodeWith(bytes);
}

QString decodeLossy(std::string_view bytes)
{
    return decodeWith(bytes);
}

}  // namespace utf8
