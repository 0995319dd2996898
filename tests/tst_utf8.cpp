// Which bytes are UTF-8: what copy and export refuse to pass on as text.
#include "platform/data/Utf8.h"

#include <QTest>

// Checks the UTF-8 functions from both sides: one table of texts that must be accepted with a
// given length in UTF-16 units, and one of byte sequences that must be refused wherever they
// stand. Qt Test runs each test slot once per row of the slot with the same name and "_data".
class TestUtf8 : public QObject {
    Q_OBJECT
private slots:
    void wellFormed_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("utf16");
        QTest::newRow("empty") << QByteArray() << 0;
        QTest::newRow("short ASCII") << QByteArray("Income") << 6;
        QTest::newRow("ASCII of eight") << QByteArray("Outcomes") << 8;
        QTest::newRow("ASCII past a word") << QByteArray("Electricity bill 123") << 20;
        QTest::newRow("Chinese") << QByteArray("午餐 12") << 5;
        // 13 characters of one unit each, then the emoji, a surrogate pair: 13 + 2 = 15.
        QTest::newRow("an emoji, two units") << QByteArray("tab\tand \\ 午餐 😀") << 15;
        // The literal is in two pieces because a, b and c are hex digits and would be read into
        // the \xBF escape. The mark counts as a unit: 1 + 3 = 4.
        QTest::newRow("a leading byte order mark") << QByteArray(
                                                          "\xEF\xBB\xBF"
                                                          "abc")
                                                   << 4;
        QTest::newRow("the last character") << QByteArray("\xF4\x8F\xBF\xBF") << 2;
    }
    void wellFormed()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, utf16);
        const std::string_view text(bytes.constData(), std::size_t(bytes.size()));
        QVERIFY(utf8::isValid(text));
        QCOMPARE(utf8::utf16Length(text), qsizetype(utf16));
    }

    // Each malformed sequence is found wherever it stands in an ASCII text,
    // of any length: in a word of eight bytes, in the last bytes, alone.
    void malformedAnywhere_data()
    {
        QTest::addColumn<QByteArray>("bad");
        QTest::newRow("a byte never in UTF-8") << QByteArray("\xFF");
        QTest::newRow("a lone continuation byte") << QByteArray("\x80");
        QTest::newRow("an overlong form") << QByteArray("\xC0\xAF");
        QTest::newRow("a surrogate") << QByteArray("\xED\xA0\x80");
        // Would decode to U+110000, one past the last character.
        QTest::newRow("past U+10FFFF") << QByteArray("\xF4\x90\x80\x80");
        // The first two bytes of a three-byte character; what follows is a 'b' or, when at equals
        // length, the end of the text.
        QTest::newRow("cut short") << QByteArray("\xE5\x8D");
    }
    void malformedAnywhere()
    {
        QFETCH(QByteArray, bad);
        for (int length = 0; length <= 20; ++length) {
            for (int at = 0; at <= length; ++at) {
                const QByteArray bytes = QByteArray(at, 'a') + bad + QByteArray(length - at, 'b');
                const std::string_view text(bytes.constData(), std::size_t(bytes.size()));
                QVERIFY2(!utf8::isValid(text), qPrintable(QStringLiteral("at %1 of %2").arg(at).arg(length)));
                // -1 keeps a malformed text apart from an empty one, whose length is 0.
                QCOMPARE(utf8::utf16Length(text), qsizetype(-1));
                QVERIFY(!utf8::decode(text));
            }
        }
    }
};

QTEST_APPLESS_MAIN(TestUtf8)
#include "tst_utf8.moc"
