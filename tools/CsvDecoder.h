#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

struct UConverter;

namespace csv {

// Turns the bytes of a text file into text, piece by piece, from the encoding
// the user names: UTF-8, a legacy code page such as windows-1252 or GB18030,
// UTF-16, or any other that ICU converts. Qt 6.4's own QStringDecoder knows
// the Unicode encodings and Latin-1 only; ICU is what Qt Core itself is built
// on here, so it costs no library the program does not load already.
//
// A byte order mark at the very start decides over the name: EF BB BF is
// UTF-8, FF FE UTF-16LE and FE FF UTF-16BE; the mark itself is not text.
// UTF-16 or UTF-32 named without their byte order need the mark.
class Decoder {
public:
    // `encoding`: a name or alias ICU knows, in any letter case. Raises a
    // DataError for one it does not know (see knows()).
    explicit Decoder(const QString& encoding);
    ~Decoder();
    Decoder(const Decoder&) = delete;
    Decoder& operator=(const Decoder&) = delete;

    static bool knows(const QString& encoding);

    // Appends the text of the next `bytes` to `text`; `last` when no bytes
    // follow, so that a character cut off at the end counts as bad. Returns
    // false at the first bytes that are no text in the encoding, `text` then
    // ending with what came before them; problem() tells what was wrong.
    bool decode(QByteArrayView bytes, bool last, QString& text);
    // "the text is not UTF-8", or why the encoding could not be told.
    QString problem() const { return problem_; }

    // The encoding being read, as its standard name ("UTF-8", "windows-1252",
    // "GB18030", "UTF-16LE"); the one asked for until the first bytes came.
    QString name() const { return name_; }

private:
    bool start(bool last, QString& text);
    bool convert(QByteArrayView bytes, bool last, QString& text);

    QString name_;
    QByteArray head_;      // the first bytes, kept until the byte order mark is known
    UConverter* converter_ = nullptr;
    bool started_ = false;
    QString problem_;
};

}  // namespace csv
