// What the import guesses of a file it is given: the encoding, the
// delimiter, the lines above the header, the decimal mark, the columns of
// the amount and the name, and for each whether it is certain. The guesses
// run through whole bank files are in tst_bankcsv.cpp (what --guess prints
// imports each as its hand-written options do).
#include "import/ColumnRoles.h"
#include "import/CsvGuess.h"
#include "import/EncodingGuess.h"
#include "support/BankFiles.h"

#include <QTest>

namespace {

// The options of a guess as "--option value" words, as import-csv takes them.
QString described(const csv::ImportOptions& o)
{
    // An option goes in only where it departs from its default, so a guess of nothing but defaults
    // reads as an empty string. The expected strings below depend on the order of these checks.
    QStringList words;
    if (o.format.encoding != QLatin1String("UTF-8"))
        words << QStringLiteral("encoding=") + o.format.encoding;
    if (o.format.delimiter != u',')
        words << QStringLiteral("delimiter=") + csv::delimiterName(o.format.delimiter);
    if (o.format.skip != 0)
        words << QStringLiteral("skip=%1").arg(o.format.skip);
    if (o.map.decimal == csv::DecimalMark::Comma)
        words << QStringLiteral("decimal=comma");
    // A column that is set but has an empty name still counts as set and prints as "ID=", as the
    // tab-separated row expects. Testing the name for emptiness instead would lose that
    // difference.
    for (int f = 0; f < ledger::kFieldCount; ++f) {
        if (o.map.columns[std::size_t(f)])
            words << ledger::fieldName(f) + u'=' + *o.map.columns[std::size_t(f)];
    }
    if (o.map.amount)
        words << QStringLiteral("amount=") + *o.map.amount;
    if (o.map.negate)
        words << QStringLiteral("negate");
    // The columns that make up the name keep the order the guess gives them, so "Date|Memo" and
    // "Memo|Date" compare as different.
    if (!o.map.name.isEmpty())
        words << QStringLiteral("name=") + o.map.name.join(u'|');
    if (o.map.truncate)
        words << QStringLiteral("truncate");
    if (o.skipIncomplete)
        words << QStringLiteral("skip-incomplete");
    return words.join(u' ');
}

}  // namespace

// Qt Test finds the tests by their being private slots and runs a slot once for each row its
// "_data" twin adds. The slots without a twin run once and build their own bytes. No state is kept
// between tests.
class TestCsvGuess : public QObject {
    Q_OBJECT
private slots:
    // A byte order mark, else UTF-8, else the code page that reads the
    // bytes without one it leaves undefined and fits them best, the user's
    // language's first among near equals.
    void guessesTheEncoding_data()
    {
        // The names and types here must match the QFETCH lines of guessesTheEncoding, and each row
        // must stream its values in this order. "whole" tells whether the bytes are a complete
        // file or only its start, which changes what can be certain.
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("whole");
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("encoding");
        QTest::addColumn<bool>("certain");
        // The umlauts are what tells the encodings apart: two bytes each in UTF-8, one byte each
        // in windows-1252. The rest is ASCII and reads the same in both.
        const QString german = QStringLiteral("Buchungstag;Empfänger;Betrag\n01.03.;Bäckerei Müller;-3,50\n02.03.;Gehalt März;2.850,00\n");
        const QString chinese = QStringLiteral(
            "交易日期,交易备注,金额\n20240301,午餐 麦当劳,-35.50\n20240302,三月工资,12000.00\n"
            "20240305,京东 电器 空气净化器,-1299.00\n");
        // The literal is split after the mark because a hex escape takes in every hex digit that
        // follows: joined to the text, \xBF would swallow the "a".
        QTest::newRow("UTF-8 mark") << QByteArray(
                                           "\xEF\xBB\xBF"
                                           "a,b\n")
                                    << true << "C"
                                    << "UTF-8" << true;
        // The length is given because the text holds zero bytes, and QByteArray would otherwise
        // stop at the first one. Two bytes of mark and two for the "a" make 4.
        QTest::newRow("UTF-16LE mark") << QByteArray(
                                              "\xFF\xFE"
                                              "a\0",
                                              4)
                                       << true << "C"
                                       << "UTF-16LE" << true;
        // This mark begins with the same FF FE as the UTF-16LE one, so the longer mark has to be
        // tried first; otherwise the file would pass for UTF-16LE starting with a null character.
        QTest::newRow("UTF-32LE mark") << QByteArray(
                                              "\xFF\xFE\0\0"
                                              "a\0\0\0",
                                              8)
                                       << true << "C"
                                       << "UTF-32LE" << true;
        QTest::newRow("GB18030 mark") << QByteArray("\x84\x31\x95\x33\xCE\xE7") << true << "C"
                                      << "GB18030" << true;
        // Seven characters of two bytes make 14. With no mark, the zeros tell the byte order:
        // second in each pair here, first in each pair in the next row. That is evidence but no
        // proof, so neither guess is certain.
        QTest::newRow("UTF-16LE without its mark") << QByteArray("D\0a\0t\0e\0,\0\xE4\0\n\0", 14) << true << "C"
                                                   << "UTF-16LE" << false;
        QTest::newRow("UTF-16BE without its mark") << QByteArray("\0D\0a\0t\0e\0,\0\xE4\0\n", 14) << true << "C"
                                                   << "UTF-16BE" << false;
        // Certain although only the start is given: the umlauts already form valid UTF-8
        // sequences, which text in a single-byte code page seldom does by chance.
        QTest::newRow("UTF-8 beyond ASCII") << german.toUtf8() << false << "C"
                                            << "UTF-8" << true;
        QTest::newRow("ASCII, all of it") << QByteArray("a,b\n1,2\n") << true << "de_DE"
                                          << "UTF-8" << true;
        // The same bytes as the row before, but the rest of the file is unknown and may hold bytes
        // beyond ASCII in some code page, so UTF-8 is no longer certain.
        QTest::newRow("ASCII, its start only") << QByteArray("a,b\n1,2\n") << false << "de_DE"
                                               << "UTF-8" << false;
        // E5 opens a three-byte character of which only two bytes are there. Because this is a
        // start and not a whole file, the cut is forgiven, and the complete C3 A4 before it
        // settles the encoding.
        QTest::newRow("UTF-8 cut inside a character at the end of the start") << QByteArray("a,\xC3\xA4\n\xE5\x8D") << false << "C"
                                                                              << "UTF-8" << true;
        QTest::newRow("windows-1252 for a German user") << encoded(german, "WINDOWS-1252") << true << "de_DE"
                                                        << "windows-1252" << true;
        QTest::newRow("windows-1252 in the C locale") << encoded(german, "WINDOWS-1252") << true << "C"
                                                      << "windows-1252" << true;
        // GB18030, the first code page for this language, can pair a byte such as the E4 of "ä"
        // with the letter after it, so it is not ruled out. The better fit still wins, but without
        // certainty.
        QTest::newRow("windows-1252 for a Chinese user") << encoded(german, "WINDOWS-1252") << true << "zh_CN"
                                                         << "windows-1252" << false;
        QTest::newRow("GB18030 for a Chinese user") << encoded(chinese, "GB18030") << true << "zh_CN"
                                                    << "GB18030" << true;
        // The C locale puts windows-1252 first, yet the bytes decide for GB18030: the locale only
        // weighs between code pages that fit about equally well.
        QTest::newRow("GB18030 in the C locale") << encoded(chinese, "GB18030") << true << "C"
                                                 << "GB18030" << true;
        QTest::newRow("windows-1251 for a Russian user")
            << encoded(QStringLiteral("Дата;Сумма;Описание\n01.02.2024;-100,00;Магазин продукты\n"), "WINDOWS-1251") << true << "ru_RU"
            << "windows-1251" << true;
        // Bytes windows-1252 leaves undefined rule it out.
        QTest::newRow("not windows-1252 when it leaves a byte undefined")
            << QByteArray("Name;Betrag\nM\xFCller \x8D;1\n") << true << "de_DE"
            << "windows-1250" << false;
    }
    void guessesTheEncoding()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, whole);
        QFETCH(QString, locale);
        QFETCH(QString, encoding);
        QFETCH(bool, certain);
        // Fails the row if building its bytes gave nothing, since an empty array has no evidence
        // of any encoding to test.
        QVERIFY(!bytes.isEmpty());
        const csv::EncodingGuess guess = csv::guessEncoding(bytes, whole, QLocale(locale));
        QCOMPARE(guess.encoding, encoding);
        QCOMPARE(guess.certain, certain);
        // Checks the guess against the bytes themselves as well as against the expected name.
        // "whole" has to be passed on, or the row cut inside a character would fail here.
        QVERIFY(csv::readsAs(bytes, guess.encoding, whole));
    }

    void codePagesOfTheLanguage_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("first");
        for (const char* western : {"C", "en_US", "de_DE", "fr_FR", "es_ES"})
            QTest::newRow(western) << western << "windows-1252";
        QTest::newRow("Simplified Chinese") << "zh_CN"
                                            << "GB18030";
        QTest::newRow("Traditional Chinese") << "zh_TW"
                                             << "Big5";
        QTest::newRow("Japanese") << "ja_JP"
                                  << "Shift_JIS";
        QTest::newRow("Polish") << "pl_PL"
                                << "windows-1250";
        QTest::newRow("Russian") << "ru_RU"
                                 << "windows-1251";
    }
    void codePagesOfTheLanguage()
    {
        QFETCH(QString, locale);
        QFETCH(QString, first);
        // Only the first code page is checked, the one that is preferred among near equals; the
        // order of those after it is left open.
        QCOMPARE(csv::codePagesOf(QLocale(locale)).front(), first);
    }

    // What a header's name says of its column, in the languages of banks.
    void rolesOfHeaderNames_data()
    {
        QTest::addColumn<QString>("name");
        // The role is carried as an int and cast the same way on both sides of the comparison, so
        // a failure prints two numbers.
        QTest::addColumn<int>("role");
        using R = csv::ColumnRole;
        // Besides plain names, these cover a unit in brackets, ASCII or full-width, and stray
        // spaces, capitals and a colon, as in "  MEMO: ". The names with R::None matter as much:
        // "TypeName" is the ledger's own type column, while a bank's "Type" must not be taken for
        // it.
        const std::pair<const char*, R> names[] = {
            {"Amount", R::Amount},
            {"Betrag (EUR)", R::Amount},
            {"Montant", R::Amount},
            {"Importe", R::Amount},
            {"金额", R::Amount},
            {"交易金额（元）", R::Amount},
            {"Credit", R::Income},
            {"Haben", R::Income},
            {"Crédit", R::Income},
            {"Abono", R::Income},
            {"收入", R::Income},
            {"Paid in", R::Income},
            {"Debit", R::Outcome},
            {"Soll", R::Outcome},
            {"Débit", R::Outcome},
            {"Cargo", R::Outcome},
            {"支出", R::Outcome},
            {"Paid out", R::Outcome},
            {"Balance", R::Balance},
            {"Saldo", R::Balance},
            {"Solde", R::Balance},
            {"余额", R::Balance},
            {"Posting Date", R::Date},
            {"Buchungstag", R::Date},
            {"Date", R::Date},
            {"Fecha", R::Date},
            {"交易日期", R::Date},
            {"Payee", R::Payee},
            {"Auftraggeber / Begünstigter", R::Payee},
            {"Bénéficiaire", R::Payee},
            {"对方户名", R::Payee},
            {"Description", R::Memo},
            {"Verwendungszweck", R::Memo},
            {"Libellé", R::Memo},
            {"Concepto", R::Memo},
            {"交易备注", R::Memo},
            {"  MEMO: ", R::Memo},
            {"TypeName", R::Type},
            {"Details", R::None},
            {"Buchungstext", R::None},
            {"Kundenreferenz", R::None},
            {"Type", R::None},
            {"Check or Slip #", R::None},
            {"交易类型", R::None},
            {"", R::None},
        };
        // The header's own text labels the row, except for the empty one, which needs a label to
        // be recognised in the output.
        for (const auto& [name, role] : names)
            QTest::newRow(name[0] ? name : "empty") << QString::fromUtf8(name) << int(role);
    }
    void rolesOfHeaderNames()
    {
        QFETCH(QString, name);
        QFETCH(int, role);
        QCOMPARE(int(csv::roleOfHeader(name)), role);
    }

    // The options of small files, as a bank or a spreadsheet writes them.
    void guessesTheOptions_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("options");
        // The header has the ledger's own field names, so no column needs mapping, and the other
        // options stay at their defaults too.
        QTest::newRow("the ledger's own export") << QByteArray("ID,TypeName,Income,Outcome,Balance,ActName\n1,Income,5.00,,5.00,x\n") << "";
        // The amounts are quoted because their decimal comma is also the delimiter. The name of 51
        // characters is what brings in "truncate".
        QTest::newRow("the export with decimal commas and a long name")
            << QByteArray("ID,TypeName,Income,Outcome,Balance,ActName\n1,Income,\"1,50\",,\"1,50\",") + QByteArray(51, 'x') + "\n"
            << "decimal=comma truncate";
        // The title and the blank line below it both count towards skip=2. "1 234,00" has a space
        // between thousands. The literals are split before "bit" and "dit" because b and d are hex
        // digits and would run into \xA9.
        QTest::newRow("French, semicolons, a title above")
            << QByteArray(
                   "Relev\xC3\xA9 de compte\n\nDate;Libell\xC3\xA9;D\xC3\xA9"
                   "bit;Cr\xC3\xA9"
                   "dit;Solde\n"
                   "02/03/2024;CB CARREFOUR;12,30;;1 234,00\n03/03/2024;VIR SALAIRE;;2 100,00;3 334,00\n")
            << "delimiter=semicolon skip=2 decimal=comma Income=Crédit Outcome=Débit Balance=Solde name=Date|Libellé";
        // In "1.954,80" the point groups thousands and the comma after it is the decimal mark. One
        // signed column goes to "amount" instead of to Income and Outcome.
        QTest::newRow("Spanish, one signed amount")
            << QByteArray(
                   "Fecha;Concepto;Importe;Saldo\n01/03/2024;Compra supermercado;-45,20;1.954,80\n"
                   "02/03/2024;N\xC3\xB3mina;1.800,00;3.754,80\n03/03/2024;Recibo luz;-60,10;3.694,70\n")
            << "delimiter=semicolon decimal=comma Balance=Saldo amount=Importe name=Fecha|Concepto";
        // The bank's numbers stand under a header the ledger also uses. The guess gives ID an
        // empty column name, where the ledger's own export leaves it unset.
        QTest::newRow("English, tabs, a bank's ID and a payee")
            << QByteArray(
                   "ID\tDate\tPayee\tMemo\tAmount\n9001\t2024-03-01\tCorner Shop\tmilk\t-2.10\n"
                   "9002\t2024-03-02\tACME\tsalary\t1000.00\n9003\t2024-03-03\tRail\tticket\t-12.00\n")
            << "delimiter=tab ID= amount=Amount name=Date|Payee|Memo";
        // B and D are both numeric, but B repeats -41004 on each line while D varies and has
        // cents, so D is the amount. C is the only free text and becomes the name.
        QTest::newRow("a header that names nothing: the amount and the memo by their values")
            << QByteArray(
                   "A,B,C,D\n2024-03-01,-41004,Coffee at the corner,-3.50\n2024-03-02,-41004,Salary for March,1250.00\n"
                   "2024-03-04,-41004,Rent,-700.00\n")
            << "amount=D name=C";
        QTest::newRow("unnamed income and outcome apart, and a balance")
            << QByteArray(
                   "Col1;Col2;Col3;Col4;Col5\n01.03.;Kaffee;3,50;;96,50\n02.03.;Lohn;;1.200,00;1.296,50\n"
                   "03.03.;Miete;700,00;;596,50\n")
            << "delimiter=semicolon decimal=comma Income=Col3 Outcome=Col4 name=Col2";
        // z is recognised by arithmetic, each value being the one before plus the line's y: 96.50
        // + 100.00 = 196.50, then 196.50 - 50.00 = 146.50.
        QTest::newRow("a signed amount beside its running balance, unnamed")
            << QByteArray("x,y,z\nCoffee,-3.50,96.50\nPay,100.00,196.50\nRent,-50.00,146.50\n") << "Balance=z amount=y name=x";
        // The purchases are positive and the payment is negative, the reverse of an account's
        // view, so "negate" turns 3.50 into an outcome.
        QTest::newRow("a card's charges positive") << QByteArray(
                                                          "Date,Description,Amount\n03/01,Coffee,3.50\n03/02,Payment,-100.00\n"
                                                          "03/03,Books,24.00\n")
                                                   << "amount=Amount negate name=Date|Description";
        // A header that occurs twice can't identify a column, so both are given by position
        // counted from 1: 2 and 3. The opening balance has no amount, which brings in
        // "skip-incomplete".
        QTest::newRow("a line without an amount, a header named twice")
            << QByteArray("Date,Description,Description,Amount\n03/01,Opening balance,,\n03/02,Coffee,x,-3.50\n")
            << "amount=Amount name=Date|2|3 skip-incomplete";
        // Three digits follow each point and no value has cents, so the points group thousands:
        // -1.000 is minus one thousand, and the decimal mark must be the comma.
        QTest::newRow("thousands alone tell the mark")
            << QByteArray("Memo;Amount\nRent;-1.000\nPay;2.000\n") << "delimiter=semicolon decimal=comma amount=Amount name=Memo";
    }
    void guessesTheOptions()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, options);
        // The files are passed as whole and with the C locale, so the result doesn't depend on the
        // machine's language. Whether the guesses are certain is left to saysWhatIsCertain.
        const csv::Guess guess = csv::guessOptions(bytes, true, QLocale(QLocale::C));
        QCOMPARE(described(guess.options), options);
    }

    // Each guess says whether the file leaves no doubt of it.
    void saysWhatIsCertain()
    {
        // The account line has four fields, just like the table, so the number of fields alone
        // doesn't show where the header is. The umlauts make the bytes invalid as UTF-8.
        const QByteArray german = encoded(QStringLiteral("Konto;DE12;;\n\nBuchungstag;Verwendungszweck;Betrag;\n"
                                                         "01.03.2024;Bäckerei;-3,50;\n02.03.2024;Lohn März;2.850,00;\n"),
                                          "WINDOWS-1252");
        const csv::Guess guess = csv::guessOptions(german, true, QLocale(QLocale::German));
        QCOMPARE(described(guess.options), QStringLiteral("encoding=windows-1252 delimiter=semicolon skip=2 decimal=comma amount=Betrag "
                                                          "name=Buchungstag|Verwendungszweck"));
        QVERIFY(guess.certain.encoding);
        QVERIFY(guess.certain.delimiter);
        QVERIFY(guess.certain.skip);
        QVERIFY(guess.certain.decimal);
        QVERIFY(guess.certain.amount);
        QVERIFY(guess.certain.name);
        QCOMPARE(guess.header.line, 3);
        QCOMPARE(guess.header.fields.size(), std::size_t(4));

        // Whole numbers show no decimal mark, and "A" and "B" say nothing of their columns, so
        // these guesses rest on the values alone. The encoding is certain because the complete
        // file is ASCII.
        const csv::Guess vague = csv::guessOptions("A,B\nx,1\ny,2\n", true, QLocale(QLocale::C));
        QVERIFY(vague.certain.encoding);
        QVERIFY(!vague.certain.decimal);
        QVERIFY(!vague.certain.amount);
        QVERIFY(!vague.certain.name);
    }

    // The user's choices stand, and the rest is guessed to fit them.
    void keepsTheUsersChoices()
    {
        // Each choice below goes against what these bytes suggest or states a default outright:
        // they are plain ASCII and their amounts have decimal commas.
        const QByteArray bytes("Memo;Betrag\nKaffee;-3,50\nLohn;2850,00\n");
        csv::GuessChoices chosen;
        chosen.encoding = QStringLiteral("ISO-8859-15");
        // Choosing 0 is not the same as choosing nothing: it fixes the skip and makes it certain,
        // as checked below.
        chosen.skip = 0;
        chosen.decimal = csv::DecimalMark::Point;
        const csv::Guess guess = csv::guessOptions(bytes, true, QLocale(QLocale::C), chosen);
        // The chosen decimal point doesn't appear because it is the default; "decimal=comma" here
        // would mean the choice had been overruled.
        QCOMPARE(described(guess.options), QStringLiteral("encoding=ISO-8859-15 delimiter=semicolon amount=Betrag name=Memo"));
        QVERIFY(guess.certain.encoding && guess.certain.skip && guess.certain.decimal);
        // A comma splits this file badly, "Memo;Betrag" becoming a single field, so only the
        // delimiter itself is checked and not the columns guessed from it.
        chosen.delimiter = u',';
        QCOMPARE(csv::guessOptions(bytes, true, QLocale(QLocale::C), chosen).options.format.delimiter, u',');
    }

    // Of a file's start, the last line may be cut off; only what is whole counts.
    void readsTheStartOfALongFile()
    {
        QByteArray bytes("Date,Memo,Amount\n");
        for (int i = 0; i < 100; ++i)
            bytes += "03/01,Coffee number " + QByteArray::number(i) + ",-3.50\n";
        // The 7 bytes cut off are ",-3.50" and the line end, which leaves the last line without
        // its amount. Were that line counted, it would look incomplete and could add
        // "skip-incomplete" to the options.
        const csv::Guess guess = csv::guessOptions(bytes.left(bytes.size() - 7), false, QLocale(QLocale::C));
        QCOMPARE(described(guess.options), QStringLiteral("amount=Amount name=Date|Memo"));
        QVERIFY(!guess.certain.encoding);
        csv::BytesSource source(bytes);
        const csv::FileStart start = csv::readStart(source, 100);
        QCOMPARE(start.bytes, bytes.left(100));
        QVERIFY(!start.whole);
        // A fresh source is needed because the first has already been read from. The limit equals
        // the file's size exactly, so a full buffer must not be taken as a sign that more follows.
        csv::BytesSource all(bytes);
        QVERIFY(csv::readStart(all, bytes.size()).whole);
    }

    // Nothing to go by: the defaults, and no header.
    void guessesNothingOfNothing()
    {
        // An empty file must come through without a header to read from, and with no option moved
        // from its default.
        const csv::Guess guess = csv::guessOptions(QByteArray(), true, QLocale(QLocale::C));
        QVERIFY(guess.header.fields.empty());
        QCOMPARE(described(guess.options), QString());
    }
};

// Runs the tests without a GUI application, so no display is needed. The moc file is included
// below because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestCsvGuess)
#include "tst_csvguess.moc"
