#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include "import/ContentError.h"
#include "import/Csv.h"

#include <memory>
#include <string>
#include <string_view>

struct UConverter;

namespace csv {

// Turns the bytes of a text file into text, piece by piece, from the encoding
// the user names: UTF-8, a legacy code page such as windows-1252 or GB18030,
// UTF-16, or any other that ICU converts. Qt 6.4's own QStringDecoder knows
// the Unicode encodings and Latin-1 only; ICU is what Qt Core itself is built
// on here, so it costs no library the program does not load already.
//
// A byte order mark at the very start decides over the name: EF BB BF is
// UTF-8, FF FE UTF-16LE and FE FF UTF-16BE, FF FE 00 00 UTF-32LE and
// 00 00 FE FF UTF-32BE, 84 31 95 33 GB18030; the mark itself is not text.
// UTF-16 or UTF-32 named without their byte order need the mark.
class Decoder {
public:
    // `encoding`: a name or alias ICU knows, in any letter case. Raises a
    // DataError for one it does not know (see knows()).
    explicit Decoder(const QString& encoding);

    static bool knows(const QString& encoding);

    // Whether a file that starts with `head` (its first four bytes, or all
    // of a shorter one) is UTF-8 as it is: by its byte order mark, or named
    // so and without the mark of another encoding.
    bool readsAsUtf8(std::string_view head) const;

    // Appends the text of the next `bytes` to `text`; `last` when no bytes
    // follow, so that a character cut off at the end counts as bad. Returns
    // false at the first bytes that are no text in the encoding, `text` then
    // ending with what came before them; problem() tells what was wrong.
    // Bytes a code page leaves undefined are no text in it.
    bool decode(QByteArrayView bytes, bool last, QString& text);
    // "the text is not UTF-8", or why the encoding could not be told.
    QString problem() const { return problem_; }
    // What would read the bytes: another encoding, or none when the
    // encoding could not be told.
    Fix fix() const { return fix_; }

    // The encoding being read, as its standard name ("UTF-8", "windows-1252",
    // "GB18030", "UTF-16LE"); the one asked for until the first bytes came.
    QString name() const { return name_; }

private:
    bool start(bool last, QString& text);
    bool convert(QByteArrayView bytes, bool last, QString& text);
    void use(UConverter* converter);

    QString name_;
    QByteArray head_;  // the first bytes, kept until the byte order mark is known
    struct Close {
        void operator()(UConverter* converter) const;
    };
    std::unique_ptr<UConverter, Close> converter_;
    bool started_ = false;
    bool legacy_ = false;  // a code page, not a Unicode encoding
    QString problem_;
    Fix fix_;
};

// The text of another source's bytes in an encoding, as UTF-8, decoded a
// piece at a time: what a Reader reads a file in another encoding through.
// Bytes that are no text in the encoding end the text where they start; the
// next read raises a LineError "line N: the text is not ENCODING", N
// counted in the text before them, so that whatever came before them is
// read first.
class DecodedSource : public Source {
public:
    // `ahead`: bytes already read from `bytes`, which come first.
    DecodedSource(Source& bytes, const QString& encoding, std::string ahead = {});
    std::size_t read(char* into, std::size_t max) override;

private:
    void decodeMore();

    Source& bytes_;
    Decoder decoder_;
    std::string ahead_;
    std::string raw_;
    QString text_;
    QByteArray utf8_;
    qsizetype at_ = 0;       // what is read of utf8_
    std::int64_t line_ = 1;  // the line the text decoded so far ends on
    bool failed_ = false;
    bool ended_ = false;
};

}  // namespace csv
