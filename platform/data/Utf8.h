#pragma once

#include <QString>
#include <optional>
#include <string_view>

// Texts as databases and files hold them, in UTF-8, taken byte for byte.
//
// Qt's own UTF-8 decoding (QString::fromUtf8, a default QStringDecoder) drops
// a byte order mark at the start of every string it decodes: a stored text
// that begins with U+FEFF would lose it. These never do.
namespace utf8 {

// Whether the bytes are well-formed UTF-8: no stray or missing continuation
// bytes, no overlong forms, no surrogates, nothing past U+10FFFF.
bool isValid(std::string_view bytes);

// The number of UTF-16 code units the text takes (a character outside the
// Basic Multilingual Plane, such as most emoji, counts two); -1 when the
// bytes are not well-formed UTF-8.
qsizetype utf16Length(std::string_view bytes);

// The text, every character kept, a leading U+FEFF too; nothing when the
// bytes are not well-formed UTF-8.
std::optional<QString> decode(std::string_view bytes);

// The same, with U+FFFD for each byte sequence that is not UTF-8.
QString decodeLossy(std::string_view bytes);

}  // namespace utf8
