#pragma once

#include <QByteArrayView>
#include <QLocale>
#include <QString>
#include <QStringList>

// Which encoding a text file is in, from its bytes: the guess that the
// import offers and the user may change.
namespace csv {

struct EncodingGuess {
    QString encoding;      // a name Decoder knows: "UTF-8", "windows-1252", "GB18030", ...
    bool certain = false;  // a byte order mark, or text that can be nothing else
    bool byMark = false;   // a byte order mark says it (and decides whatever is named)
};

// The encoding of a file that starts with `bytes` (all of it when `whole`):
// its byte order mark, else UTF-16LE or UTF-16BE when every other byte is
// zero, else UTF-8 when the bytes are well-formed UTF-8, else
// the legacy code page that reads them without a byte it leaves undefined
// and that fits them best, as ICU's charset detector rates them, the code
// pages of the language of `locale` first among near equals. Certain with
// a mark, with well-formed UTF-8 beyond ASCII, or with a code page ICU rates
// well above the rest.
EncodingGuess guessEncoding(QByteArrayView bytes, bool whole, const QLocale& locale = QLocale());

// The same among the legacy code pages alone: what reads a file that is not
// UTF-8.
EncodingGuess guessCodePage(QByteArrayView bytes, bool whole, const QLocale& locale = QLocale());

// The legacy code pages that files of `locale`'s language are written in,
// the likeliest first (windows-1252 for English, German, French or Spanish;
// GB18030 for Simplified Chinese, ...).
QStringList codePagesOf(const QLocale& locale);

// Whether `bytes` are text in `encoding` (a character cut off at their end
// is fine unless `whole`).
bool readsAs(QByteArrayView bytes, const QString& encoding, bool whole);

}  // namespace csv
