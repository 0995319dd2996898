/*
 * Builds small bank exports as bytes from text in the source, and writes such bytes to disk for
 * import tests. Samples in a legacy encoding pass through encoded(), which converts from UTF-8
 * with iconv; the others are plain UTF-8. Failures are reported to QTest, and the functions then
 * carry on to their return, so a caller may still receive empty or partial bytes.
 */
#include "support/BankFiles.h"

#include <QFile>
#include <QTest>

#include <iconv.h>

// An unknown encoding gives an empty result without the mark. When the conversion itself fails,
// the test is failed but the mark and the bytes converted so far are still returned.
QByteArray encoded(const QString& text, const char* encoding, const QByteArray& mark)
{
    const QByteArray utf8 = text.toUtf8();
    iconv_t cd = iconv_open(encoding, "UTF-8");
    if (cd == iconv_t(-1)) {
        QTest::qFail("iconv does not know the encoding", __FILE__, __LINE__);
        return {};
    }
    // Four bytes for each UTF-8 byte cover ASCII turned into UTF-32; the four spare ones leave
    // room for a byte order mark that iconv may write itself.
    QByteArray out(utf8.size() * 4 + 4, '\0');
    char* in = const_cast<char*>(utf8.constData());
    std::size_t inLeft = std::size_t(utf8.size());
    char* to = out.data();
    std::size_t outLeft = std::size_t(out.size());
    // iconv advances both pointers and lowers both counts as it goes, so what is left over tells
    // how far it came.
    const std::size_t done = iconv(cd, &in, &inLeft, &to, &outLeft);
    iconv_close(cd);
    if (done == std::size_t(-1) || inLeft != 0)
        QTest::qFail("the text does not fit the encoding", __FILE__, __LINE__);
    // Cuts off the unused end. "a€" is 4 bytes in UTF-8, so 20 are reserved; windows-1252 needs 2,
    // outLeft is 18, and 2 remain.
    out.resize(out.size() - qsizetype(outLeft));
    return mark + out;
}

QString crlf(QString text)
{
    // Expects bare LF: a line that already ends in CRLF would end in CR CR LF.
    return text.replace(u'\n', QLatin1String("\r\n"));
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    // A short write counts as a failure too.
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        QTest::qFail("cannot write the test's file", __FILE__, __LINE__);
}

// The header is the sixth line, after four lines of account details and an empty one. Lines with
// content end in a semicolon, so a row splits into its eleven named fields and an empty twelfth.
// One purpose text holds a run of four blanks.
QByteArray germanBank()
{
    return encoded(
        crlf(QStringLiteral("\"Kontonummer:\";\"DE12 3456 7890 1234 5678 90 / Girokonto\";\n"
                            "\"Von:\";\"01.03.2024\";\n"
                            "\"Bis:\";\"31.03.2024\";\n"
                            "\"Kontostand vom 31.03.2024:\";\"3.030,33 €\";\n"
                            "\n"
                            "\"Buchungstag\";\"Wertstellung\";\"Buchungstext\";\"Auftraggeber / Begünstigter\";\"Verwendungszweck\";"
                            "\"Kontonummer\";\"BLZ\";\"Betrag (EUR)\";\"Gläubiger-ID\";\"Mandatsreferenz\";\"Kundenreferenz\";\n"
                            "\"28.03.2024\";\"28.03.2024\";\"Lastschrift\";\"REWE Markt GmbH\";\"REWE SAGT DANKE 12345678\";"
                            "\"DE89370400440532013000\";\"COBADEFFXXX\";\"-54,23\";\"\";\"\";\"\";\n"
                            "\"27.03.2024\";\"27.03.2024\";\"Gutschrift\";\"Arbeitgeber AG\";\"Gehalt März 2024\";"
                            "\"DE02120300000000202051\";\"BYLADEM1001\";\"2.850,00\";\"\";\"\";\"\";\n"
                            "\"25.03.2024\";\"25.03.2024\";\"Dauerauftrag\";\"Vermieter Müller\";\"Miete April    Wohnung 3. OG links\";"
                            "\"DE02100100100006820101\";\"PBNKDEFFXXX\";\"-1.100,00\";\"\";\"\";\"\";\n")),
        "WINDOWS-1252");
}

// Newest entry first, with balances that follow from the amounts: 3,500.00 less 23.99 is 3,476.01.
// A changed amount needs its balance and those above it changed as well. The thousands comma is
// why some amounts are quoted.
QByteArray americanBank()
{
    return QStringLiteral(
               "Details,Posting Date,Description,Amount,Type,Balance,Check or Slip #\n"
               "DEBIT,03/28/2024,\"AMAZON MKTPLACE PMTS AMZN.COM/BILL WA\",-23.99,DEBIT_CARD,\"3,476.01\",\n"
               "CREDIT,03/27/2024,\"PAYROLL ACME CORP PPD ID: 1234567890\",\"2,500.00\",ACH_CREDIT,\"3,500.00\",\n"
               "DEBIT,03/25/2024,\"ZELLE PAYMENT TO JOHN SMITH JPM99ABCDEFG\",-1000.00,QUICKPAY_DEBIT,\"1,000.00\",\n"
               "CHECK,03/20/2024,\"CHECK 1042\",-85.10,CHECK_PAID,\"2,000.00\",1042\n")
        .toUtf8();
}

// Oldest entry first: 1,000.00 less 4.75 is 995.25, and 20.00 more is 1,015.25, which the closing
// row repeats. The opening and closing rows leave details, amount and type empty.
QByteArray americanBankWithBalances()
{
    return QStringLiteral(
               "Details,Posting Date,Description,Amount,Type,Balance,Check or Slip #\n"
               ",03/01/2024,Beginning balance as of 03/01/2024,,,\"1,000.00\",\n"
               "DEBIT,03/02/2024,\"STARBUCKS STORE 1234\",-4.75,DEBIT_CARD,995.25,\n"
               "CREDIT,03/03/2024,\"ZELLE FROM JANE\",20.00,QUICKPAY_CREDIT,\"1,015.25\",\n"
               ",03/31/2024,Ending balance as of 03/31/2024,,,\"1,015.25\",\n")
        .toUtf8();
}

// Two lines stand above the header, the second padded with commas to the header's seven fields. A
// row fills either the third field (income) or the fourth (outcome) and leaves the other empty.
// Lines end in LF here, as crlf() isn't applied.
QByteArray chineseBank()
{
    return encoded(QStringLiteral("招商银行交易明细\n"
                                  "账号：6214 **** **** 1234,,,,,,\n"
                                  "交易日期,交易时间,收入,支出,余额,交易类型,交易备注\n"
                                  "20240301,09:15:22,,35.50,\"8,964.50\",消费,午餐 麦当劳\n"
                                  "20240302,18:02:10,\"12,000.00\",,\"20,964.50\",代发工资,三月工资\n"
                                  "20240305,20:11:47,,\"1,299.00\",\"19,665.50\",网上支付,京东 电器 空气净化器\n"),
                   "GB18030");
}
