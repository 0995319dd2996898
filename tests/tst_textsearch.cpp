/*
 * Checks TextMatcher, which looks for a needle in a text under a match mode, a case option and a
 * fuzzy option. A table of hand-picked cases fixes the expected answer, and each case is put to
 * both entry points, the QString one and the UTF-8 one. Generated strings then compare the two
 * entry points with each other under every mix of options. Last, canMatchNumbers() is checked on
 * needles that could and could not occur in a number.
 */
#include "platform/datagrid/TextSearch.h"

#include <QRandomGenerator>
#include <QTest>

class TestTextSearch : public QObject {
    Q_OBJECT
private slots:
    void matching_data()
    {
        QTest::addColumn<QString>("needle");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("match");
        QTest::addColumn<bool>("caseSensitive");
        QTest::addColumn<bool>("fuzzy");
        QTest::addColumn<bool>("found");
        // matching() casts these to SearchMatch, so they must stay equal to its enumerators'
        // values; otherwise the rows would test another mode than their names say.
        const int any = 0, whole = 1, start = 2;
        QTest::newRow("anywhere") << "unc"
                                  << "Lunch" << any << false << false << true;
        QTest::newRow("case blind") << "LUNCH"
                                    << "Lunch" << any << false << false << true;
        QTest::newRow("case sensitive") << "LUNCH"
                                        << "Lunch" << any << true << false << false;
        QTest::newRow("whole") << "Lunch"
                               << "Lunch box" << whole << false << false << false;
        QTest::newRow("start") << "Lun"
                               << "Lunch box" << start << false << false << true;
        QTest::newRow("start misses inside") << "box"
                                             << "Lunch box" << start << false << false << false;
        QTest::newRow("Chinese") << "午餐"
                                 << "工作午餐" << any << false << false << true;
        // Fuzzy does not loosen a whole match: the needle is only the end of this text.
        QTest::newRow("Chinese whole") << "午餐"
                                       << "工作午餐" << whole << false << true << false;
        QTest::newRow("full-width needle") << "１２.５"
                                           << "12.5" << any << false << true << true;
        QTest::newRow("full-width text") << "income"
                                         << "Ｉｎｃｏｍｅ" << whole << false << true << true;
        // The row above with fuzzy off: folding full-width letters belongs to fuzzy, not to
        // ignoring case.
        QTest::newRow("full-width not fuzzy") << "income"
                                              << "Ｉｎｃｏｍｅ" << whole << false << false << false;
        QTest::newRow("blanks ignored") << "giftcard"
                                        << "Gift  card" << whole << false << true << true;
        QTest::newRow("ideographic space") << "电费"
                                           << "电\u3000费" << whole << false << true << true;
        // Found with fuzzy off: U+212A folds to a plain k by case alone, though it takes three
        // bytes in UTF-8 and k takes one.
        QTest::newRow("Kelvin sign folds") << "k"
                                           << "\u212A" << whole << false << false << true;
        QTest::newRow("combining accent") << "\u00E9"
                                          << "e\u0301" << whole << false << true << true;
        QTest::newRow("Hangul jamo compose") << "\uAC00"
                                             << "\u1100\u1161" << whole << false << true << true;
        QTest::newRow("empty needle") << ""
                                      << "anything" << any << false << true << true;
    }
    void matching()
    {
        QFETCH(QString, needle);
        QFETCH(QString, text);
        QFETCH(int, match);
        QFETCH(bool, caseSensitive);
        QFETCH(bool, fuzzy);
        QFETCH(bool, found);
        const TextMatcher m(needle, SearchMatch(match), caseSensitive, fuzzy);
        QCOMPARE(m.matches(text), found);
        QCOMPARE(m.matchesUtf8(text.toStdString()), found);
    }

    // The byte path and the normalizing path agree on any text.
    void bytePathAgreesWithNormalizing()
    {
        // The fixed seed gives the same strings on each run, so a failure can be repeated.
        QRandomGenerator random(7);
        // A small pool lets short needles turn up in the texts often. It holds characters that
        // fold or compose into one another: e with 0x301 gives é, 0x1100 with 0x1161 gives 0xAC00.
        // 0x1F600 needs two UTF-16 units and four UTF-8 bytes.
        const char32_t pool[] = {U'a',  U'B',   U'k',   U'K',   U'1',   U'.',   U' ',   U'\t',  U'午',  U'餐',   U'é', U'e',
                                 0x301, 0xFF21, 0xFF41, 0xFF11, 0x212A, 0x3000, 0x1100, 0x1161, 0xAC00, 0x1F600, U'ß', 0x17F};
        for (int n = 0; n < 4000; ++n) {
            auto make = [&](int maxLength) {
                QString s;
                // bounded() leaves out its upper limit, hence the + 1; length 0 occurs too, so
                // empty needles and texts are covered.
                const int length = int(random.bounded(maxLength + 1));
                for (int i = 0; i < length; ++i) {
                    const char32_t c = pool[random.bounded(int(std::size(pool)))];
                    s += QString::fromUcs4(&c, 1);
                }
                return s;
            };
            const QString needle = make(3);
            const QString text = make(8);
            // Counts through 3 modes, 2 case settings and 2 fuzzy settings: options 10 is mode 1
            // (10 % 3), case-sensitive (10 / 3 = 3, odd) and fuzzy (10 / 6 = 1).
            for (int options = 0; options < 12; ++options) {
                const TextMatcher m(needle, SearchMatch(options % 3), options / 3 % 2 == 1, options / 6 == 1);
                QVERIFY2(m.matches(text) == m.matchesUtf8(text.toStdString()),
                         qPrintable(QStringLiteral("needle \"%1\" text \"%2\" options %3").arg(needle, text).arg(options)));
            }
        }
    }

    void numbersAreSkippedWhenTheyCannotMatch()
    {
        QVERIFY(TextMatcher(QStringLiteral("-12.5"), SearchMatch::Anywhere, false, true).canMatchNumbers());
        // Full-width digits count as digits here, as the fuzzy search matches them with plain
        // ones.
        QVERIFY(TextMatcher(QStringLiteral("１２"), SearchMatch::Anywhere, false, true).canMatchNumbers());
        // One letter is enough to rule numbers out, even after digits.
        QVERIFY(!TextMatcher(QStringLiteral("12a"), SearchMatch::Anywhere, false, true).canMatchNumbers());
        QVERIFY(!TextMatcher(QStringLiteral("Rent"), SearchMatch::Anywhere, false, true).canMatchNumbers());
    }
};

QTEST_APPLESS_MAIN(TestTextSearch)
#include "tst_textsearch.moc"
