// The CSV format of "ledgerdb export" and "ledgerdb import-csv" (RFC 4180),
// and the other separators and encodings of banks' files; the commands
// themselves, on both engines, are in tst_commands.cpp, the banks' files in
// tst_bankcsv.cpp.
#include "import/Csv.h"
#include "import/CsvDecoder.h"
#include "support/ErrorMessage.h"

#include <QTest>

namespace {

// Records as "a|b|c" lines, a quoted field marked with a leading ^.
QStringList shape(const std::vector<csv::Record>& records)
{
    // The number before the colon is the line the record starts on, so a table row checks line
    // counting along with the fields. A quoted empty field comes out as a lone ^, a bare empty one
    // as nothing. Separators inside a field's text are not escaped here.
    QStringList out;
    for (const csv::Record& r : records) {
        QStringList fields;
        for (const csv::Field& f : r.fields)
            fields << (f.quoted ? u'^' + f.text : f.text);
        // The number is put in before the text: arg() does not look again at what the last call
        // inserted, so a percent sign in a field stays as it is.
        out << QStringLiteral("%1:%2").arg(r.line).arg(fields.join(u'|'));
    }
    return out;
}

// The records of `bytes` read through a source that gives one byte at a
// time: every character, byte order mark and delimiter cut between reads.
std::vector<csv::Record> trickled(const QByteArray& bytes, const csv::Format& format = {})
{
    struct OneByOne : csv::Source {
        explicit OneByOne(const QByteArray& b) : bytes(b) {}
        std::size_t read(char* into, std::size_t max) override
        {
            // Returning 0 tells the reader that the input has ended. Before that, one byte is
            // handed over however large max is.
            if (at == bytes.size() || max == 0)
                return 0;
            *into = bytes[at++];
            return 1;
        }
        // Only a reference, so the byte array must outlive the source. Here it is the parameter of
        // trickled(), which lives until the records are returned.
        const QByteArray& bytes;
        qsizetype at = 0;
    } source(bytes);
    csv::Reader reader(source, format);
    std::vector<csv::Record> records;
    // The same view is handed to next() for record after record, so its content is decoded into a
    // Record of its own before the next call. Bad input leaves this loop as an exception, which
    // errorMessage() turns into text in the tests of errors.
    csv::RecordView view;
    while (reader.next(view))
        csv::decodeRecord(view, records.emplace_back());
    return records;
}

// The defaults, comma and no skipped lines, leave rows about encodings with nothing but the
// encoding to name.
csv::Format format(const char* encoding, char16_t delimiter = u',', int skip = 0)
{
    return csv::Format{QString::fromLatin1(encoding), delimiter, skip};
}

}  // namespace

// Lets csv::Format be a column of the test tables, which hold their values by meta type. It
// specializes a template of Qt's, so it has to stand outside the unnamed namespace.
Q_DECLARE_METATYPE(csv::Format)

class TestCsv : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls the function ending in _data first and then runs the test of the same name
    // once per row. The column names and types given here must match the QFETCH lines there.
    void reads_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("records");
        QTest::newRow("LF") << QByteArray("a,b\n1,2\n") << QStringList{"1:a|b", "2:1|2"};
        QTest::newRow("CRLF") << QByteArray("a,b\r\n1,2\r\n") << QStringList{"1:a|b", "2:1|2"};
        QTest::newRow("no line end at the end") << QByteArray("a,b\r\n1,2") << QStringList{"1:a|b", "2:1|2"};
        // The literal is split after the mark because a hex escape takes in as many hex digits as
        // follow it: \xBF directly before the a would be read as \xBFa, which does not fit in a
        // char.
        QTest::newRow("byte order mark") << QByteArray(
                                                "\xEF\xBB\xBF"
                                                "a,b\n")
                                         << QStringList{"1:a|b"};
        // Two commas separate three fields, and a line holding nothing but separators is still a
        // record, unlike an empty line.
        QTest::newRow("empty fields") << QByteArray(",,\n") << QStringList{"1:||"};
        QTest::newRow("quoted empty is not nothing") << QByteArray("\"\",x\n") << QStringList{"1:^|x"};
        QTest::newRow("comma in quotes") << QByteArray("\"a,b\",c\n") << QStringList{"1:^a,b|c"};
        // The three quotes at the end are one doubled quote, which belongs to the text, and then
        // the closing one.
        QTest::newRow("doubled quotes") << QByteArray("\"say \"\"hi\"\"\"\n") << QStringList{"1:^say \"hi\""};
        QTest::newRow("line break kept as written")
            << QByteArray("\"one\r\ntwo\nthree\",x\nnext\n") << QStringList{"1:^one\r\ntwo\nthree|x", "4:next"};
        QTest::newRow("blanks kept") << QByteArray(" a , b \n") << QStringList{"1: a | b "};
        QTest::newRow("empty lines skipped") << QByteArray("a\n\r\n\nb\n") << QStringList{"1:a", "4:b"};
        QTest::newRow("UTF-8") << QByteArray("午餐,ääkkösiä,😀\n") << QStringList{"1:午餐|ääkkösiä|😀"};
        QTest::newRow("nothing") << QByteArray() << QStringList{};
    }
    void reads()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, records);
        QCOMPARE(shape(csv::parse(bytes)), records);
        // Reading from one block and reading byte by byte must give the same records. A difference
        // here alone points at state lost between two reads.
        QCOMPARE(shape(trickled(bytes)), records);
    }

    void badTextIsReportedWithItsLine_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("error");
        // The line named is the one where the quote opens, 2, not the one where the input runs
        // out. The end of the file would not help anyone find the quote.
        QTest::newRow("quote never closed") << QByteArray("a\n\"open,\nstill\n") << "line 2: a quoted field is never closed";
        QTest::newRow("text after closing quote") << QByteArray("a\nb\n\"x\"y,z\n") << "line 3: text follows the closing quote";
        QTest::newRow("quote inside a bare field") << QByteArray("a\nx\"y\n") << "line 2: a quote in a field that does not start with one";
        QTest::newRow("lone carriage return") << QByteArray("a\rb\n") << "line 1: a carriage return without a line feed";
        QTest::newRow("not UTF-8") << QByteArray("a\nok\n\"x\xFF\"\n") << "line 3: the text is not UTF-8";
        QTest::newRow("line counted inside quotes") << QByteArray("\"a\nb\",\"c\nd\"e\n") << "line 3: text follows the closing quote";
    }
    void badTextIsReportedWithItsLine()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, error);
        const QString message = errorMessage([&] { csv::parse(bytes); });
        // Only the start is compared, so a message may go on with more detail. The whole message
        // is printed on failure.
        QVERIFY2(message.startsWith(error), qPrintable(message));
        const QString trickledMessage = errorMessage([&] { trickled(bytes); });
        QVERIFY2(trickledMessage.startsWith(error), qPrintable(trickledMessage));
    }

    // Files as banks and spreadsheets write them.
    void readsOtherFormats_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<csv::Format>("format");
        QTest::addColumn<QStringList>("records");
        QTest::newRow("semicolons") << QByteArray("a;b\n1,5;\"x;y\"\n") << format("UTF-8", u';') << QStringList{"1:a|b", "2:1,5|^x;y"};
        QTest::newRow("tabs") << QByteArray("a\tb\n1\t \n") << format("UTF-8", u'\t') << QStringList{"1:a|b", "2:1| "};
        // Only separators outside quotes count. The header has two semicolons outside and two
        // commas inside its quotes; counting both kinds would make a tie, which is an error.
        QTest::newRow("detected semicolon, commas in quotes")
            << QByteArray("\"a,b,c\";d;e\n1;\"2,5\";3\n") << format("UTF-8", csv::kDetect) << QStringList{"1:^a,b,c|d|e", "2:1|^2,5|3"};
        // Two tabs win over one comma, and the comma stays in the text of its field.
        QTest::newRow("detected tab") << QByteArray("a\tb,c\td\n") << format("UTF-8", csv::kDetect) << QStringList{"1:a|b,c|d"};
        QTest::newRow("detected comma when there is one column")
            << QByteArray("a\n") << format("UTF-8", csv::kDetect) << QStringList{"1:a"};
        QTest::newRow("detected below the skipped lines")
            << QByteArray("Konto;1;2;3\n\nA,B\n1,2\n") << format("UTF-8", csv::kDetect, 2) << QStringList{"3:A|B", "4:1|2"};
        QTest::newRow("skipped lines may hold quotes") << QByteArray("Konto \"offen\n\xFF\xFE not even text?\r\n\r\nA;B\r\n1;2\r\n")
                                                       << format("windows-1252", u';', 3) << QStringList{"4:A|B", "5:1|2"};
        QTest::newRow("windows-1252") << QByteArray("Caf\xE9,\x80 5,\x9Fu\n") << format("windows-1252") << QStringList{"1:Café|€ 5|Ÿu"};
        QTest::newRow("cp1252 is windows-1252") << QByteArray("\x80\n") << format("CP1252") << QStringList{"1:€"};
        // The last character takes four bytes, 94 39 FC 36. The second and fourth are also the
        // ASCII digits 9 and 6, so a byte means something only together with those before it.
        QTest::newRow("GB18030") << QByteArray("\xCE\xE7\xB2\xCD,\xC8\xFD\xD4\xC2\xB9\xA4\xD7\xCA,\x94\x39\xFC\x36\n") << format("gb18030")
                                 << QStringList{"1:午餐|三月工资|😀"};
        // The length is given because the bytes hold zeros, at the first of which a QByteArray
        // made from a plain literal would end. The mark wins over the encoding named in the
        // format.
        QTest::newRow("UTF-16LE with its mark") << QByteArray(
                                                       "\xFF\xFE"
                                                       "a\0,\0\x48\x53\n\0",
                                                       10)
                                                << format("UTF-8") << QStringList{"1:a|午"};
        QTest::newRow("UTF-16BE with its mark")
            << QByteArray("\xFE\xFF\0a\0,\x53\x48\0\n", 10) << format("UTF-16") << QStringList{"1:a|午"};
        QTest::newRow("UTF-16LE named") << QByteArray("a\0,\0b\0", 6) << format("UTF-16LE") << QStringList{"1:a|b"};
        QTest::newRow("GB18030 with its mark") << QByteArray("\x84\x31\x95\x33\xCE\xE7\xB2\xCD,a\n") << format("UTF-8")
                                               << QStringList{"1:午餐|a"};
        // This mark, FF FE 00 00, begins with the one of UTF-16LE, FF FE. The longer one has to be
        // ruled out first, even when the bytes arrive singly, or the file would be taken for
        // UTF-16LE.
        QTest::newRow("UTF-32LE with its mark")
            << QByteArray("\xFF\xFE\0\0a\0\0\0,\0\0\0\x48\x53\0\0\r\0\0\0\n\0\0\0", 24) << format("UTF-8") << QStringList{"1:a|午"};
        QTest::newRow("UTF-32BE with its mark")
            << QByteArray("\0\0\xFE\xFF\0\0\0a\0\0\0,\0\x01\xF6\x00\0\0\0\n", 20) << format("windows-1252") << QStringList{"1:a|😀"};
        // Without the mark the bytes C3 A9 would be two characters in windows-1252. With it they
        // are the one character é.
        QTest::newRow("a UTF-8 mark decides") << QByteArray("\xEF\xBB\xBF\xC3\xA9\n") << format("windows-1252") << QStringList{"1:é"};
        QTest::newRow("a mark alone") << QByteArray("\xFF\xFE") << format("UTF-16") << QStringList{};
        // The delimiter is C2 A6 and the § between the delimiters is C2 A7. Comparing the first
        // byte alone would split the § as well.
        QTest::newRow("a delimiter of two bytes in UTF-8")
            << QByteArray("a\xC2\xA6\xC2\xA7\xC2\xA6\"\xC2\xA6\"\n") << format("UTF-8", u'\u00A6') << QStringList{"1:a|§|^¦"};
        QTest::newRow("the same delimiter in windows-1252")
            << QByteArray("a\xA6\xA7\xA6\"\xA6\"\n") << format("windows-1252", u'\u00A6') << QStringList{"1:a|§|^¦"};
        QTest::newRow("UTF-16LE, a character outside the BMP, a mark and skipped lines")
            << QByteArray(
                   "\xFF\xFE"
                   "x\0\n\0"
                   "a\0;\0\x3D\xD8\x00\xDE\n\0",
                   16)
            << format("UTF-8", csv::kDetect, 1) << QStringList{"2:a|😀"};
    }
    void readsOtherFormats()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(csv::Format, format);
        QFETCH(QStringList, records);
        QCOMPARE(shape(csv::parse(bytes, format)), records);
        QCOMPARE(shape(trickled(bytes, format)), records);
    }

    void badFilesOfOtherFormats_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<csv::Format>("format");
        QTest::addColumn<QString>("error");
        QTest::newRow("a byte ASCII does not have") << QByteArray("a\nb\x81\n") << format("us-ascii") << "line 2: the text is not US-ASCII";
        // ICU maps the bytes windows-1252 leaves undefined to C1 control
        // characters, which no text holds.
        for (const char undefined : {'\x81', '\x8D', '\x8F', '\x90', '\x9D'})
            QTest::addRow("windows-1252 has no character 0x%02X", unsigned(static_cast<unsigned char>(undefined)))
                << QByteArray("a\nb") + undefined + "c\n"
                << format("windows-1252") << "line 2: the text is not windows-1252";
        // CE begins a character of two bytes and the input ends before the second. The unfinished
        // character has to be reported at the end, not dropped.
        QTest::newRow("GB18030 cut off at the end") << QByteArray("a\n\n\xCE") << format("GB18030") << "line 3: the text is not GB18030";
        QTest::newRow("UTF-16LE cut off at the end")
            << QByteArray("a\0\n\0b", 5) << format("UTF-16LE") << "line 2: the text is not UTF-16LE";
        // UTF-16 by itself leaves the byte order open, so a file without the mark is refused
        // instead of guessed at.
        QTest::newRow("UTF-16 without its mark") << QByteArray("a\0,\0", 4) << format("UTF-16")
                                                 << "line 1: the file does not start with a byte order mark, which UTF-16 needs; "
                                                    "name UTF-16LE or UTF-16BE instead";
        QTest::newRow("separators equally often") << QByteArray("\n\na;b,c\n") << format("UTF-8", csv::kDetect)
                                                  << "line 3: the header holds two of comma, semicolon and tab equally often";
        QTest::newRow("everything skipped") << QByteArray("a\nb\n") << format("UTF-8", u',', 2)
                                            << "nothing follows the 2 lines skipped above the header";
        QTest::newRow("more skipped than there is")
            << QByteArray("a") << format("UTF-8", u',', 1) << "nothing follows the line skipped above the header";
        // Skipped lines are decoded like the rest, so a byte that cannot occur in UTF-8 fails
        // there too, under its own line number.
        QTest::newRow("skipped lines are text too")
            << QByteArray("ok\n\xFF\na\n") << format("UTF-8", u',', 2) << "line 2: the text is not UTF-8";
        QTest::newRow("lines counted past the skipped ones")
            << QByteArray("x\"\ny\na;b\n\"c\"d;e\n") << format("UTF-8", u';', 2) << "line 4: text follows the closing quote";
    }
    void badFilesOfOtherFormats()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(csv::Format, format);
        QFETCH(QString, error);
        const QString message = errorMessage([&] { csv::parse(bytes, format); });
        QVERIFY2(message.startsWith(error), qPrintable(message));
        const QString trickledMessage = errorMessage([&] { trickled(bytes, format); });
        QVERIFY2(trickledMessage.startsWith(error), qPrintable(trickledMessage));
    }

    // A stream meets bytes that are no text only when it gets there: the
    // records before them are read first, as an import names the first bad line.
    void recordsBeforeBadBytesComeFirst()
    {
        const QByteArray bytes("a\nb;c\n\xFF\n");
        csv::BytesSource source(bytes);
        csv::Reader reader(source, format("GB18030", u';'));
        csv::RecordView record;
        QVERIFY(reader.next(record));
        QVERIFY(reader.next(record));
        QCOMPARE(record.line, 2);
        // The view held one field after the first record. Two here, not three, shows that next()
        // replaces the fields instead of adding to them.
        QCOMPARE(record.fields.size(), std::size_t(2));
        QCOMPARE(errorMessage([&] { reader.next(record); }), QStringLiteral("line 3: the text is not GB18030"));
    }

    // A look at the start of a file reads no further than the records it
    // asks for: what comes after them, bad or not, is not read.
    void firstRecordsReadNoFurther()
    {
        const QByteArray bytes("a;b\n1;2\n\"never closed\n");
        csv::BytesSource source(bytes);
        QCOMPARE(shape(csv::firstRecords(source, format("UTF-8", csv::kDetect), 2)), QStringList({"1:a|b", "2:1|2"}));
        // A source is used up as it is read, so the second look needs a new one. Asking for a
        // third record then does run into the open quote.
        csv::BytesSource again(bytes);
        QCOMPARE(errorMessage([&] { csv::firstRecords(again, format("UTF-8", csv::kDetect), 3); }),
                 QStringLiteral("line 3: a quoted field is never closed"));
    }

    // A file read in pieces, as a stream is, gives the same text wherever the
    // pieces break a character or a byte order mark.
    void decodesInPieces_data()
    {
        QTest::addColumn<QString>("encoding");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");
        QTest::newRow("GB18030") << "GB18030" << QByteArray("\xCE\xE7\xB2\xCD \x94\x39\xFC\x36!") << "午餐 😀!";
        QTest::newRow("UTF-16 by its mark") << "UTF-16" << QByteArray("\xFF\xFE\x48\x53\x3D\xD8\x00\xDE", 8) << "午😀";
        QTest::newRow("UTF-8 with its mark") << "UTF-8" << QByteArray("\xEF\xBB\xBF\xE5\x8D\x81\xF0\x9F\x98\x80") << "十😀";
        QTest::newRow("windows-1252") << "windows-1252" << QByteArray("\x80\xE4") << "€ä";
    }
    void decodesInPieces()
    {
        QFETCH(QString, encoding);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, text);
        // Piece sizes run from one byte to the whole text, which puts a cut at each position
        // inside the text at least once. The 10 bytes of the GB18030 row in pieces of 3, for
        // example, are cut at 3, 6 and 9.
        for (qsizetype piece = 1; piece <= bytes.size(); ++piece) {
            // A decoder keeps the bytes of an unfinished character between calls, so each piece
            // size starts with a new one.
            csv::Decoder decoder(encoding);
            QString decoded;
            for (qsizetype at = 0; at < bytes.size(); at += piece) {
                // The last piece may be shorter; sliced() must not be asked for bytes beyond the
                // end.
                const QByteArrayView part = QByteArrayView(bytes).sliced(at, std::min(piece, bytes.size() - at));
                // The second argument is true for the last piece only. Until then a character cut
                // in two is waiting for its rest and is no error. The text of the pieces gathers
                // in decoded.
                QVERIFY2(decoder.decode(part, at + piece >= bytes.size(), decoded), qPrintable(decoder.problem()));
            }
            QCOMPARE(decoded, text);
        }
    }

    void encodingsAreKnownByTheirNames_data()
    {
        QTest::addColumn<QString>("given");
        QTest::addColumn<QString>("name");  // empty: not known
        QTest::newRow("UTF-8") << "utf-8"
                               << "UTF-8";
        QTest::newRow("windows-1252") << "Windows-1252"
                                      << "windows-1252";
        QTest::newRow("cp1252") << "cp1252"
                                << "windows-1252";
        QTest::newRow("GB18030") << "gb18030"
                                 << "GB18030";
        QTest::newRow("UTF-16LE") << "utf-16le"
                                  << "UTF-16LE";
        QTest::newRow("ISO-8859-15") << "latin9"
                                     << "ISO-8859-15";
        QTest::newRow("Shift_JIS") << "sjis"
                                   << "Shift_JIS";
        QTest::newRow("unknown") << "klingon"
                                 << "";
        QTest::newRow("empty") << ""
                               << "";
        QTest::newRow("not Latin-1") << "ütf-8"
                                     << "";
    }
    void encodingsAreKnownByTheirNames()
    {
        QFETCH(QString, given);
        QFETCH(QString, name);
        // knows() and the constructor must agree: a name that knows() refuses makes the
        // constructor throw, and an accepted one is reported by name() in its standard spelling,
        // whatever case or alias was given.
        QCOMPARE(csv::Decoder::knows(given), !name.isEmpty());
        if (name.isEmpty())
            QVERIFY(errorMessage([&] { csv::Decoder decoder(given); }).contains(QLatin1String("is not an encoding known here")));
        else
            QCOMPARE(csv::Decoder(given).name(), name);
    }

    void writtenRecordsReadBackTheSame_data()
    {
        QTest::addColumn<QStringList>("fields");
        QTest::newRow("plain") << QStringList{"1", "Income", "12.50"};
        QTest::newRow("comma") << QStringList{"a,b", "c"};
        QTest::newRow("quotes") << QStringList{"\"", "say \"hi\"", "\"\""};
        // A carriage return alone is an error in a bare field, so the writer has to put such a
        // field in quotes for it to read back.
        QTest::newRow("line breaks") << QStringList{"a\nb", "c\r\nd", "e\rf"};
        QTest::newRow("blanks at the ends") << QStringList{" a", "b ", "\t"};
        QTest::newRow("empty") << QStringList{"", "", ""};
        QTest::newRow("unicode") << QStringList{"电费 / electricity", "😀"};
    }
    void writtenRecordsReadBackTheSame()
    {
        QFETCH(QStringList, fields);
        const std::vector<QString> given(fields.begin(), fields.end());
        const QByteArray line = csv::formatRecord(given);
        QVERIFY(line.endsWith("\r\n"));
        // The line is parsed twice over, so that a record that did not end properly would run into
        // its successor and change the count or the fields.
        const std::vector<csv::Record> read = csv::parse(line + line);
        QCOMPARE(read.size(), std::size_t(2));
        for (const csv::Record& r : read) {
            QStringList back;
            for (const csv::Field& f : r.fields)
                back << f.text;
            QCOMPARE(back, fields);
        }
    }

    void emptyTextIsToldApartFromNothing()
    {
        // The flags say which fields to write in quotes though they are empty. Both texts are
        // empty, so the flag alone makes the difference between nothing and "".
        const QByteArray line = csv::formatRecord({QString(), QString(), QStringLiteral("x")}, {false, true, false});
        QCOMPARE(line, QByteArray(",\"\",x\r\n"));
        const std::vector<csv::Record> read = csv::parse(line);
        // After reading, the text is empty in both fields; only quoted still tells them apart, so
        // code that needs the difference must look at it.
        QVERIFY(!read[0].fields[0].quoted);
        QVERIFY(read[0].fields[1].quoted);
    }
};

QTEST_GUILESS_MAIN(TestCsv)
#include "tst_csv.moc"
