/*
 * Checks the conversions between decimal text, doubles and scaled 64-bit integers, where 12.5 at
 * scale 2 is held as 1250. Table cases come in pairs: a slot ending in _data fills the rows and Qt
 * Test runs the slot of the same stem once per row, so the column types and names must agree in
 * both. The double conversion is checked against the text parser on fixed edge values and a large
 * pseudo-random set. A last round trip ties formatting back to parsing.
 */
#include "platform/data/Decimal.h"

#include <QRandomGenerator>
#include <QTest>

#include <bit>
#include <charconv>
#include <cmath>
#include <limits>

class TestDecimal : public QObject {
    Q_OBJECT
private slots:
    void parse_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("error");
        QTest::addColumn<qint64>("scaled");
        const int ok = int(decimal::ParseError::None);
        const int nan = int(decimal::ParseError::NotANumber);
        const int decimals = int(decimal::ParseError::TooManyDecimals);
        const int digits = int(decimal::ParseError::TooManyDigits);
        QTest::newRow("whole") << "12" << ok << qint64(1200);
        QTest::newRow("one decimal") << "12.5" << ok << qint64(1250);
        QTest::newRow("cents") << "0.01" << ok << qint64(1);
        QTest::newRow("point first") << ".5" << ok << qint64(50);
        QTest::newRow("point last") << "5." << ok << qint64(500);
        QTest::newRow("negative") << "-3.25" << ok << qint64(-325);
        QTest::newRow("plus") << "+7" << ok << qint64(700);
        QTest::newRow("blanks") << "  42.10 " << ok << qint64(4210);
        // Leading zeros do not count as digits: twelve stand before the point here, but only eight
        // are significant, which just fits.
        QTest::newRow("leading zeros") << "000012345678.9" << ok << qint64(1234567890);
        QTest::newRow("largest") << "99999999.99" << ok << qint64(9999999999);
        QTest::newRow("smallest") << "-99999999.99" << ok << qint64(-9999999999);
        // Surplus decimals are accepted while they are zeros, so 1.2300 gives 123, whereas 1.234
        // further down is refused.
        QTest::newRow("trailing zero decimals") << "1.2300" << ok << qint64(123);
        QTest::newRow("nine integer digits") << "123456789" << digits << qint64(0);
        QTest::newRow("three decimals") << "1.234" << decimals << qint64(0);
        QTest::newRow("letters") << "abc" << nan << qint64(0);
        QTest::newRow("exponent") << "1e3" << nan << qint64(0);
        QTest::newRow("comma") << "1,5" << nan << qint64(0);
        QTest::newRow("two points") << "1.2.3" << nan << qint64(0);
        QTest::newRow("sign only") << "-" << nan << qint64(0);
        QTest::newRow("point only") << "." << nan << qint64(0);
        QTest::newRow("inner blank") << "1 2" << nan << qint64(0);
        QTest::newRow("full-width digits") << "１２" << nan << qint64(0);
        // Too large for 64 bits, so the parser has to report the digit count and not a wrapped
        // number.
        QTest::newRow("huge") << "99999999999999999999999999" << digits << qint64(0);
    }
    void parse()
    {
        QFETCH(QString, text);
        QFETCH(int, error);
        QFETCH(qint64, scaled);
        // The view borrows the QString's own UTF-16 buffer, so text has to stay alive and
        // unchanged during the call.
        const auto r = decimal::parse(std::u16string_view(reinterpret_cast<const char16_t*>(text.utf16()), text.size()), 10, 2);
        QCOMPARE(int(r.error), error);
        if (error == int(decimal::ParseError::None))
            QCOMPARE(r.scaled, scaled);
    }

    void format_data()
    {
        QTest::addColumn<qint64>("scaled");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("fixed");
        QTest::newRow("whole") << qint64(1200) << "12"
                               << "12.00";
        QTest::newRow("one decimal") << qint64(1250) << "12.5"
                                     << "12.50";
        QTest::newRow("cents") << qint64(1) << "0.01"
                               << "0.01";
        // Whole-number division of -5 by 100 gives 0 and loses the sign, so the minus must come
        // from the value itself.
        QTest::newRow("negative cents") << qint64(-5) << "-0.05"
                                        << "-0.05";
        QTest::newRow("zero") << qint64(0) << "0"
                              << "0.00";
        QTest::newRow("largest") << qint64(9999999999) << "99999999.99"
                                 << "99999999.99";
        // The smallest qint64 has no positive counterpart, so a formatter that simply negates it
        // would overflow.
        QTest::newRow("int64 min") << std::numeric_limits<qint64>::min() << "-92233720368547758.08"
                                   << "-92233720368547758.08";
    }
    void format()
    {
        QFETCH(qint64, scaled);
        QFETCH(QString, shown);
        QFETCH(QString, fixed);
        QCOMPARE(decimal::format(scaled, 2), shown);
        QCOMPARE(QString::fromStdString(decimal::formatFixed(scaled, 2)), fixed);
        // What the grid shows is the fixed text, through the fast path too.
        QCOMPARE(decimal::format(scaled, 2, decimal::Decimals::All), fixed);
        // The longest case, the qint64 minimum, takes 21 characters; the returned length marks the
        // end of the text.
        char buffer[32];
        const int length = decimal::formatTo(scaled, 2, buffer, decimal::Decimals::All);
        QCOMPARE(QString::fromLatin1(buffer, length), fixed);
    }

    void fromDoubleRoundsToCents()
    {
        QCOMPARE(decimal::fromDouble(0.1 + 0.2, 2), std::optional<std::int64_t>(30));
        QCOMPARE(decimal::fromDouble(99999999.99, 2), std::optional<std::int64_t>(9999999999));
        // Half a cent too much moves the magnitude up: -12.345 becomes -1235, not -1234.
        QCOMPARE(decimal::fromDouble(-12.345, 2), std::optional<std::int64_t>(-1235));
        // Out of range and not-a-number come back as an empty optional, since casting such a
        // double to an integer is undefined.
        QVERIFY(!decimal::fromDouble(1e300, 2));
        QVERIFY(!decimal::fromDouble(std::numeric_limits<double>::quiet_NaN(), 2));
    }

    // The quick way from a double to an exact amount agrees with the value's
    // own text (the shortest that reads back as the same double) wherever it
    // gives an answer, and gives one for every amount short of the bound:
    // amounts, their neighbouring doubles, halves of the last place, doubles
    // of any bits, and the edges.
    void exactFromDoubleAgreesWithTheText()
    {
        // A fixed seed makes a failing value come up again on the next run.
        QRandomGenerator random(19);
        std::vector<double> values{0.0,
                                   -0.0,
                                   0.005,
                                   0.015,
                                   1.005,
                                   2.675,
                                   0.285,
                                   -0.125,
                                   1e-320,
                                   std::numeric_limits<double>::min(),
                                   std::numeric_limits<double>::max(),
                                   std::numeric_limits<double>::infinity(),
                                   -std::numeric_limits<double>::infinity(),
                                   std::numeric_limits<double>::quiet_NaN(),
                                   99999999.99,
                                   -99999999.99,
                                   0x1p46,
                                   0x1p52,
                                   0x1p53,
                                   0x1p52 / 100,
                                   -0x1p52 / 100,
                                   0x1p52 / 1e6};
        for (int scale : {0, 2, 6}) {
            const double p = double(decimal::pow10(scale));
            for (int i = 0; i < 20000; ++i) {
                // The bound cycles through 10 to 10^16, so small and large amounts get equal
                // shares; units lies in [-bound, bound).
                const std::int64_t bound = decimal::pow10(1 + i % 16);
                const std::int64_t units = std::int64_t(random.bounded(quint64(2 * bound))) - bound;
                const double v = double(units) / p;
                values.push_back(v);
                values.push_back(std::nextafter(v, 1e300));
                values.push_back(std::nextafter(v, -1e300));
                // Half a unit more needs one decimal beyond the scale: at scale 2, 12 units give
                // 0.125, which the parser refuses.
                values.push_back((double(units) + 0.5) / p);
                values.push_back(std::bit_cast<double>(random.generate64()));
            }
        }
        int decided = 0;
        for (int scale : {0, 2, 6}) {
            for (const double v : values) {
                // Fixed notation of the extremes is long: the largest double alone has 309 digits
                // before the point.
                char text[400];
                const auto end = std::to_chars(text, text + sizeof text, v, std::chars_format::fixed);
                QVERIFY(end.ec == std::errc());
                // Eighteen digits is the widest precision whose scaled values all fit in 64 bits
                // signed.
                const auto byText = decimal::parse(std::string_view(text, std::size_t(end.ptr - text)), 18, scale);
                const std::optional<std::int64_t> fromText =
                    byText.error == decimal::ParseError::None ? std::optional<std::int64_t>(byText.scaled) : std::nullopt;
                const std::optional<std::int64_t> quick = decimal::exactFromDouble(v, scale);
                if (quick) {
                    QVERIFY2(quick == fromText, text);
                    ++decided;
                } else if (fromText) {
                    // No answer is allowed only when the text gives none either, or when the
                    // amount reaches 2^50 units in size.
                    QVERIFY2(*fromText >= std::int64_t(1) << 50 || *fromText <= -(std::int64_t(1) << 50), text);
                }
            }
        }
        // Guards against a run that compares almost nothing: about 900,000 value and scale pairs
        // are tried.
        QVERIFY(decided > 100000);
    }

    void everyShownValueParsesBack()
    {
        // 10 and 100 show as 0.1 and 1, so parsing has to restore the dropped zeros.
        for (qint64 v : {qint64(0), qint64(1), qint64(-1), qint64(10), qint64(99), qint64(100), qint64(123456), qint64(-9999999999),
                         qint64(9999999999)}) {
            const QString shown = decimal::format(v, 2);
            const auto r = decimal::parse(std::u16string_view(reinterpret_cast<const char16_t*>(shown.utf16()), shown.size()), 10, 2);
            QCOMPARE(int(r.error), int(decimal::ParseError::None));
            QCOMPARE(r.scaled, v);
        }
    }
};

QTEST_APPLESS_MAIN(TestDecimal)
#include "tst_decimal.moc"
