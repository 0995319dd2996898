// How import-csv reads a record into an entry: its options, the columns they
// name, amounts with a decimal comma or one signed amount, joined and cut
// names; and the table --dry-run shows. The command with whole bank files is
// in tst_bankcsv.cpp.
#include "import/ContentError.h"
#include "import/CsvEntryMap.h"
#include "platform/data/Field.h"
#include "support/ErrorMessage.h"
#include "tools/CsvImportOptions.h"
#include "tools/CsvProblems.h"
#include "tools/CsvTransfer.h"
#include "tools/EntryTable.h"

#include <QTest>

using namespace tool;

namespace {

// An entry as "ID|TypeName|Income|Outcome|Balance|ActName": no value is
// empty, an empty text "".
QString shape(const ledger::EntryValues& e)
{
    // The order of the parts follows the ledger field numbers from 0, so the ID comes first and
    // the name last. A null value gives nothing between the bars, while a text that is present but
    // empty gives two quote marks. Without that difference the cases on quoted empty texts could
    // not tell one from the other.
    QStringList out;
    for (int f = 0; f < ledger::kFieldCount; ++f) {
        const Value& v = e[std::size_t(f)];
        if (f == ledger::kId)
            out << (v.null ? QString() : QString::number(v.number));
        else if (f == ledger::kTypeName || f == ledger::kActName)
            out << (v.null ? QString() : v.text.isEmpty() ? QStringLiteral("\"\"") : v.text);
        else
            out << ledger::amountText(v);
    }
    return out.join(u'|');
}

// Runs the options through the parser of the command line, so a test states them as a user would
// type them. The name in.csv only fills the place of the file argument; the helpers here hand the
// bytes to the CSV parser themselves.
CsvImportOptions optionsOf(const QStringList& args)
{
    return csvImportOptions(parseArguments(kImportCsvCommand, QStringList{QStringLiteral("in.csv")} + args));
}

// The entries `csv` gives with the options `args`.
QStringList entries(const QByteArray& csv, const QStringList& args)
{
    // The steps can refuse in turn: wrong options first, then the CSV text, then the header when
    // the map is built, then a record. A case about the header therefore needs no record below it.
    const CsvImportOptions options = optionsOf(args);
    const std::vector<csv::Record> records = csv::parse(csv, options.format);
    const ledger::EntryFields fields;
    // The first record is taken as the header, so the CSV text must hold at least one record. The
    // loop below starts at 1 to leave it out of the entries.
    const csv::EntryMap map(records.front(), options.map, fields);
    QStringList out;
    for (std::size_t r = 1; r < records.size(); ++r)
        out << shape(map.entry(records[r]));
    return out;
}

// The refusal that `work` raises, in the words of import-csv.
template <typename Work>
QString toolMessage(Work&& work)
{
    // Only a ContentError becomes text here; an exception of an unrelated type passes on to the
    // caller. When nothing is thrown, the returned words match none of the expected beginnings, so
    // the comparison fails and shows them.
    try {
        work();
    } catch (const csv::ContentError& e) {
        return problemText(e);
    }
    return QStringLiteral("nothing was refused");
}

// Builds a row for the table tests without any CSV. ID, Balance and ActName keep the value they
// have in a new entry.
csv::Entry entry(int line, const QString& type, const char* income, const char* outcome = "")
{
    csv::Entry e;
    e.line = line;
    e.values[ledger::kTypeName] = Value::ofText(type);
    const ledger::EntryFields fields;
    // The amounts go through the field's own parser, as a plain text with a decimal point, so
    // "12.5" is later shown as 12.50.
    e.values[ledger::kIncome] = fields[ledger::kIncome].parse(QString::fromLatin1(income));
    e.values[ledger::kOutcome] = fields[ledger::kOutcome].parse(QString::fromLatin1(outcome));
    return e;
}

}  // namespace

// Qt Test runs the private slots as tests, except those whose names end in _data: such a slot
// fills the table for the test of the same name, which then runs once for each row. A new test
// needs that pairing of names, and its QFETCH names and types must match the columns added.
class TestCsvEntryMap : public QObject {
    Q_OBJECT
private slots:
    void plainAmount_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("comma");
        // A refusal needs a word of its own because the empty text is a valid result: blanks only
        // are accepted and give "".
        QTest::addColumn<QString>("plain");  // "none" when refused
        QTest::newRow("plain") << "1234.50" << false << "1234.50";
        QTest::newRow("thousands with a point") << "1,234.50" << false << "1234.50";
        QTest::newRow("millions, negative") << "-1,234,567.5" << false << "-1234567.5";
        // With a decimal comma the points only group the digits: they are dropped and the comma
        // becomes a point, so 1.234,50 gives 1234.50.
        QTest::newRow("thousands with a comma") << "1.234,50" << true << "1234.50";
        QTest::newRow("millions with a comma") << "1.234.567,89" << true << "1234567.89";
        QTest::newRow("plus sign") << "+12,5" << true << "12.5";
        // The escape takes exactly four hex digits, so this is the minus sign U+2212 followed by
        // 7,00. The result has the ASCII hyphen instead.
        QTest::newRow("minus sign") << "\u22127,00" << true << "-7.00";
        QTest::newRow("blanks around") << " 12 " << false << "12";
        QTest::newRow("blanks only") << "  " << false << "";
        // A point here is a separator of thousands even when no decimals follow, so the result is
        // 1000 and not 1.
        QTest::newRow("no decimals") << "1.000" << true << "1000";
        // With a decimal point the comma can only group, and a group of one digit does not fit.
        // Refusing keeps 1,5 from being read as 15.
        QTest::newRow("decimal comma where a point is meant") << "1,5" << false << "none";
        QTest::newRow("decimal point where a comma is meant") << "1.5" << true << "none";
        // Groups after the first have exactly three digits, and the first has one to three when
        // separators are used. The next two cases break the rule for the first group, with four
        // digits and with none.
        QTest::newRow("group of two") << "1,23.50" << false << "none";
        QTest::newRow("first group of four") << "1234,567.00" << false << "none";
        QTest::newRow("nothing before a separator") << ",123" << false << "none";
        QTest::newRow("separator after the mark") << "1.234,5.0" << true << "none";
        QTest::newRow("two marks") << "12.34.56" << false << "none";
        QTest::newRow("words") << "ten" << false << "none";
        QTest::newRow("two signs") << "+-2" << false << "none";
        QTest::newRow("a sign alone") << "-" << false << "none";
        QTest::newRow("a mark alone") << "," << true << "none";
        // Digits may be absent before the mark as long as some follow it, and no zero is put in. A
        // mark alone, as in the case above, is refused.
        QTest::newRow("no digits before the mark") << "-,5" << true << "-.5";
    }
    void plainAmount()
    {
        QFETCH(QString, text);
        QFETCH(bool, comma);
        QFETCH(QString, plain);
        // An empty optional is turned into "none" so that refusals and results share one column of
        // the table.
        const std::optional<QString> got = csv::plainAmount(text, comma ? csv::DecimalMark::Comma : csv::DecimalMark::Point);
        QCOMPARE(got.value_or(QStringLiteral("none")), plain);
    }

    void readsRecords_data()
    {
        QTest::addColumn<QByteArray>("csv");
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QStringList>("entries");
        // Without options the texts are kept as they stand: the blanks in the name stay, and a
        // quoted empty TypeName is an empty text, while an unquoted empty field is null. Amounts
        // may still have separators, so "2,000" gives 2000.00.
        QTest::newRow("the export, texts exactly")
            << QByteArray("ID,TypeName,Income,Outcome,Balance,ActName\n7,Income,1.5,,1.5,\"  a  b \"\n8,\"\",,\"2,000\",,\n")
            << QStringList{} << QStringList{"7|Income|1.50||1.50|  a  b ", "8|\"\"||2000.00||"};
        // The sign chooses the field and is then dropped: -12,50 becomes an Outcome of 12.50. Zero
        // counts as Income, and so does -0,00. The option says amount where the header says
        // Amount, so the case of letters does not matter.
        QTest::newRow("signed amount") << QByteArray("Date;Amount\n1;-12,50\n2;1.000,00\n3;0,00\n4;-0,00\n")
                                       << QStringList{"--delimiter=;", "--decimal=comma", "--amount=amount"}
                                       << QStringList{"|Outcome||12.50||", "|Income|1000.00|||", "|Income|0.00|||", "|Income|0.00|||"};
        // With --negate the sign is turned before the field is chosen: 18.45 becomes an Outcome
        // and -500 an Income of 500.00. The column is given by its number, counted from 1.
        QTest::newRow("signed amount, debits positive") << QByteArray("Amount\n18.45\n-500\n") << QStringList{"--amount", "1", "--negate"}
                                                        << QStringList{"|Outcome||18.45||", "|Income|500.00|||"};
        // Header names are matched without regard to case or the blanks around them, so memo finds
        // " Memo ". Income=2 means the second column, Credit. BALANCE is taken though no option
        // names it, because it is a field's own name, and Ref, which nothing names, is ignored.
        QTest::newRow("columns by name and number, a field by its own name")
            << QByteArray(" Memo ,Credit,Debit,BALANCE,Ref\nRent,,\"1,100.00\",-20.5,X1\nPay,2500,,2479.5,X2\n")
            << QStringList{"--columns", "ActName=memo,Income=2,Outcome=Debit"}
            << QStringList{"|Outcome||1100.00|-20.50|Rent", "|Income|2500.00||2479.50|Pay"};
        // Some banks write 0,00 in the column that does not apply. With 2.500,00 in Haben and 0,00
        // in Soll, the zero is dropped and the type is Income. When both are zero, the entry is an
        // Income of 0.00.
        QTest::newRow("the type from the amount filled, a zero in the other as none")
            << QByteArray("Memo;Haben;Soll\nPay;\"2.500,00\";0,00\nRent;0,00;1.100,00\nNothing;0;0\n")
            << QStringList{"--delimiter=;", "--decimal=comma", "--columns", "Income=Haben,Outcome=Soll,ActName=Memo"}
            << QStringList{"|Income|2500.00|||Pay", "|Outcome||1100.00||Rent", "|Income|0.00|||Nothing"};
        // Once TypeName has a column, the amounts no longer decide it. Outcome stays although the
        // amount is in Income, and the second record keeps an empty type although only its Outcome
        // is filled.
        QTest::newRow("the type as the file says, apart from the amounts")
            << QByteArray("Type,In,Out\nOutcome,5,\n,,3\n") << QStringList{"--columns", "TypeName=Type,Income=In,Outcome=Out"}
            << QStringList{"|Outcome|5.00|||", "|||3.00||"};
        // An empty column after TypeName= leaves the type out altogether, so it is not derived
        // from the filled Income either.
        QTest::newRow("no type when told so") << QByteArray("In,Out\n5,\n") << QStringList{"--columns", "TypeName=,Income=In,Outcome=Out"}
                                              << QStringList{"||5.00|||"};
        // Balance= keeps the column out although its header is the field's own name. Income is
        // found by its own name here rather than named in --columns, and the type stays empty.
        QTest::newRow("a field left empty on purpose")
            << QByteArray("Income,Balance\n1,1\n") << QStringList{"--columns=Balance="} << QStringList{"||1.00|||"};
        // Quotes inside --name hold a column name with blanks together. Runs of blanks and line
        // breaks shrink to one blank, and empty parts add nothing, so the second record gives
        // 02.03. without a trailing blank.
        QTest::newRow("names joined, padding gone")
            << QByteArray("Booking date,Payee,Memo,Amount\n01.03.,  REWE  Markt ,\"two\nlines\",-1\n02.03.,,\"\",2\n")
            << QStringList{"--amount=Amount", "--name", "\"booking date\" Payee Memo"}
            << QStringList{"|Outcome||1.00||01.03. REWE Markt two lines", "|Income|2.00|||02.03."};
        // Even an option that only leaves ID empty changes how texts are read: a quoted empty type
        // and a name of blanks both become null. The first case shows the same quoted empty type
        // kept when no options are given.
        QTest::newRow("mapped texts: a quoted empty text is none")
            << QByteArray("TypeName,Income,ActName\n\"\",1,\"   \"\n") << QStringList{"--columns=ID="} << QStringList{"||1.00|||"};
        // Both cuts come out at 49. In the first record the 50th character is the blank before
        // yyy, which is not left at the end. In the second the emoji takes UTF-16 units 50 and 51,
        // and a cut at 50 would leave half of a surrogate pair, so the whole emoji goes.
        QTest::newRow("cut to 50") << QByteArray("Amount,Memo\n1,") + QByteArray(49, 'x') + " yyy\n2," + QByteArray(49, 'x') +
                                          "\xF0\x9F\x98\x80\n"
                                   << QStringList{"--amount=Amount", "--name=Memo", "--truncate"}
                                   << QStringList{"|Income|1.00|||" + QString(49, u'x'), "|Income|2.00|||" + QString(49, u'x')};
        QTest::newRow("cut in the export too") << QByteArray("ID,TypeName,Income,Outcome,Balance,ActName\n1,,,,,") + QByteArray(60, 'z') +
                                                      "\n"
                                               << QStringList{"--truncate"} << QStringList{"1|||||" + QString(50, u'z')};
    }
    void readsRecords()
    {
        QFETCH(QByteArray, csv);
        QFETCH(QStringList, args);
        QFETCH(QStringList, entries);
        // The leading colons are needed because the fetched variable of the same name hides the
        // helper function.
        QCOMPARE(::entries(csv, args), entries);
    }

    void refusesWithTheLine_data()
    {
        QTest::addColumn<QByteArray>("csv");
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("error");
        const QStringList amount{"--amount", "Amount"};
        QTest::newRow("no such column") << QByteArray("Date,Amount\n") << QStringList{"--amount", "Betrag"}
                                        << "line 1: --amount Betrag: the header has no column \"Betrag\"; it has Date, Amount";
        QTest::newRow("no such number") << QByteArray("Date,Amount\n") << QStringList{"--amount=Amount", "--columns=Balance=9"}
                                        << "line 1: --columns Balance=9: the header has no column 9; it has 2 (Date, Amount)";
        // Matching ignores case, so Amount and amount are the same name, and an exact match is not
        // preferred. Only a number can then say which column is meant.
        QTest::newRow("a name twice")
            << QByteArray("Date,Amount,amount\n") << amount
            << "line 1: --amount Amount: the header has \"Amount\" as columns 2 and 3; name the one meant by its number";
        QTest::newRow("a field's own name twice") << QByteArray("Amount,Balance,balance\n") << amount
                                                  << "line 1: the header names Balance twice; say which column it is with --columns";
        QTest::newRow("no amount") << QByteArray("Date,Memo,Amount\n") << QStringList{"--name", "Date Memo"}
                                   << "line 1: no column gives an amount";
        QTest::newRow("empty amount") << QByteArray("Date,Amount\n1,5\n2,\n") << amount
                                      << "line 3: Amount: the amount is empty. --skip-incomplete leaves out such lines.";
        QTest::newRow("neither Income nor Outcome")
            << QByteArray("Memo,Credit,Debit\nRent,,1\nBeginning balance, , \n") << QStringList{"--columns=Income=Credit,Outcome=Debit"}
            << "line 3: Income and Outcome are both empty. --skip-incomplete leaves out such lines.";
        QTest::newRow("no Income where it alone is named") << QByteArray("Memo,Credit\nx,\n") << QStringList{"--columns=Income=Credit"}
                                                           << "line 2: Income: the amount is empty. --skip-incomplete";
        // Total;5 has two fields where the header has three, so its 5 stands under Memo. The count
        // of fields is reported rather than an empty amount.
        QTest::newRow("a short line without the amount")
            << QByteArray("Date;Memo;Amount\n1;x;5\nTotal;5\n") << QStringList{"--amount=Amount", "--delimiter=;"}
            << "line 3: 2 fields where the header has 3; --skip-incomplete leaves out such lines";
        // Two amounts that are not zero leave no way to derive the type, so the record is refused
        // instead of one of them being preferred.
        QTest::newRow("both Income and Outcome")
            << QByteArray("Memo,Credit,Debit\nRent,2,1\n") << QStringList{"--columns=Income=Credit,Outcome=Debit"}
            << "line 2: Income and Outcome both hold an amount, so its TypeName is not known";
        QTest::newRow("decimal comma taken for a point")
            << QByteArray("Date,Amount\n1,\"12,5\"\n") << amount << "line 2: Amount: \"12,5\" is not a number.";
        QTest::newRow("no number in the signed amount")
            << QByteArray("Amount\n1\n+-2\n") << amount << "line 3: Amount: \"+-2\" is not a number.";
        // The message names Outcome because the minus sign has already chosen that field, yet it
        // quotes the amount with its sign and separators as the file has it, so that a user can
        // find it there.
        QTest::newRow("too many decimals, as written")
            << QByteArray("Amount\n\"-1.234,567\"\n") << QStringList{"--amount=Amount", "--decimal=comma"}
            << "line 2: Outcome: -1.234,567 has more than 2 decimal places.";
        // 123,456,789.00 has nine digits before the point, one more than fits; the separators do
        // not count.
        QTest::newRow("too large, as written") << QByteArray("Income\n\"123,456,789.00\"\n") << QStringList{"--columns=ID="}
                                               << "line 2: Income: 123,456,789.00 is too large; at most 8 digits fit before the point.";
        QTest::newRow("a balance that is no number")
            << QByteArray("Amount;Balance\n1;1.5\n") << QStringList{"--amount=Amount", "--delimiter=;", "--decimal=comma"}
            << "line 2: Balance: \"1.5\" is not a number.";
        // One character over the limit of 50 is refused unless --truncate is given. The same
        // column with that option is cut in the cases of readsRecords.
        QTest::newRow("text too long")
            << QByteArray("Amount,Memo\n1,") + QByteArray(51, 'x') + "\n"
            << QStringList{"--amount=Amount", "--name=Memo"}
            << "line 2: ActName: the text is 51 UTF-16 code units long (an emoji counts two); at most 50 fit. --truncate cuts such texts to 50.";
        QTest::newRow("one column for two amounts")
            << QByteArray("Date,Memo,Amount\n1,x,5\n") << QStringList{"--columns", "Income=3,Outcome=3"}
            << "line 1: Income and Outcome both take column 3 (Amount)";
        // Names and numbers are both resolved to a column before they are compared, so amount and
        // 3 are found to be the same one.
        QTest::newRow("one column for two amounts, by name and number")
            << QByteArray("Date,Memo,Amount\n1,x,5\n") << QStringList{"--columns", "Income=amount,Outcome=3,ActName=Memo"}
            << "line 1: Income and Outcome both take column 3 (Amount)";
        QTest::newRow("the signed amount's column for another field")
            << QByteArray("Date,Memo,Amount\n1,x,5\n") << QStringList{"--amount=Amount", "--columns", "Balance=3"}
            << "line 1: the amount and Balance both take column 3 (Amount)";
        QTest::newRow("fields missing") << QByteArray("Date,Amount\n1,2\n3\n") << amount << "line 3: 1 fields where the header has 2";
        // With no options the header has to consist of the ledger's field names. Once columns are
        // chosen, a further column such as Memo is allowed.
        QTest::newRow("the export's header, unchanged") << QByteArray("ID,TypeName,Income,Outcome,Balance,Memo\n") << QStringList{}
                                                        << "line 1: the header names \"Memo\", which is not a field of a ledger entry";
    }
    void refusesWithTheLine()
    {
        QFETCH(QByteArray, csv);
        QFETCH(QStringList, args);
        QFETCH(QString, error);
        const QString message = toolMessage([&] { entries(csv, args); });
        // Only the beginning is compared, so a case may stop before the rest of a message, such as
        // the hint that follows the reason.
        QVERIFY2(message.startsWith(error), qPrintable(message));
    }

    // A refusal carries its line and the field whose value did not fit, for
    // a caller that marks them rather than shows the message.
    void aRefusalCarriesItsLineAndField_data()
    {
        QTest::addColumn<QByteArray>("csv");
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("line");
        QTest::addColumn<QString>("field");  // empty: the record or the header as a whole
        QTest::newRow("an amount") << QByteArray("Amount,Income\n1,2\n2,x\n") << QStringList{"--columns=ID=Amount"} << 3 << "Income";
        QTest::newRow("the signed amount's column")
            << QByteArray("Betrag\n\n\n\"1,5\"\n") << QStringList{"--amount=Betrag"} << 4 << "Betrag";
        QTest::newRow("a text, with the hint") << QByteArray("Amount,Memo\n1,") + QByteArray(51, 'x') + "\n"
                                               << QStringList{"--amount=Amount", "--name=Memo"} << 2 << "ActName";
        QTest::newRow("a record") << QByteArray("Amount,Memo\n1\n") << QStringList{"--amount=Amount"} << 2 << "";
        QTest::newRow("the header") << QByteArray("\nDate\n") << QStringList{"--amount=Betrag"} << 2 << "";
    }
    void aRefusalCarriesItsLineAndField()
    {
        // This variable has the name of the namespace. The type in the catch clause is still
        // found, because a name before two colons is looked up among namespaces and types only.
        QFETCH(QByteArray, csv);
        QFETCH(QStringList, args);
        QFETCH(int, line);
        QFETCH(QString, field);
        try {
            entries(csv, args);
            QFAIL("nothing was refused");
        } catch (const csv::LineError& e) {
            // QCOMPARE wants the same type on both sides, hence the cast to the 64-bit type of the
            // line.
            QCOMPARE(e.line(), std::int64_t(line));
            QCOMPARE(e.field(), field);
            QCOMPARE(e.message(), QStringLiteral("line %1: %2").arg(QString::number(line), e.reason()));
            // When a field is given, the reason also begins with its name, so a caller that marks
            // the field and shows the reason will name it twice.
            if (!field.isEmpty())
                QVERIFY2(e.reason().startsWith(field + QStringLiteral(": ")), qPrintable(e.reason()));
        }
    }

    // The fix is a part of the refusal, which the reason does not word: the
    // tool names its option, a dialog its control.
    void aRefusalCarriesItsFix_data()
    {
        QTest::addColumn<QByteArray>("csv");
        QTest::addColumn<QStringList>("args");
        // The kind travels as an int, which Qt's test table can hold without the enum being
        // registered as a metatype.
        QTest::addColumn<int>("fix");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("reason");
        using Kind = csv::Fix::Kind;
        const QStringList amount{"--amount=Betrag", "--delimiter=;"};
        // The text is no number with the decimal point in force but would be one with a comma, so
        // the fix proposes comma. The next case is the reverse, and 12x fits neither mark, so it
        // gets no fix.
        QTest::newRow("the other decimal mark") << QByteArray("Betrag\n\"2.850,00\"\n") << amount << int(Kind::Decimal) << "comma"
                                                << "Betrag: \"2.850,00\" is not a number.";
        QTest::newRow("a point where a comma is said")
            << QByteArray("Betrag\n1,234.50\n") << amount + QStringList{"--decimal=comma"} << int(Kind::Decimal) << "point"
            << "Betrag: \"1,234.50\" is not a number.";
        QTest::newRow("no number with either mark") << QByteArray("Betrag\n12x\n") << amount << int(Kind::None) << ""
                                                    << "Betrag: \"12x\" is not a number.";
        // The quotes make the line a record with one empty field. An entirely empty line would
        // give no record, and nothing would be refused.
        QTest::newRow("no amount") << QByteArray("Betrag\n1\n\"\"\n") << amount << int(Kind::SkipIncomplete) << ""
                                   << "Betrag: the amount is empty.";
        // The value is the length that texts are cut to. The reason stops before the sentence
        // about --truncate, which import-csv adds in its own message.
        QTest::newRow("a text too long") << QByteArray("Betrag;Text\n1;") + QByteArray(51, 'x') + "\n"
                                         << amount + QStringList{"--name=Text"} << int(Kind::Truncate) << "50"
                                         << "ActName: the text is 51 UTF-16 code units long (an emoji counts two); at most 50 fit.";
        QTest::newRow("a name twice") << QByteArray("Betrag;betrag\n") << amount << int(Kind::ColumnNumber) << ""
                                      << "the header has \"Betrag\" as columns 1 and 2";
        // The value names the ledger field whose column has to be chosen. In the case above, where
        // a name from an option is ambiguous, it stays empty.
        QTest::newRow("a field's own name twice") << QByteArray("Betrag;Balance;balance\n") << amount << int(Kind::FieldColumn) << "Balance"
                                                  << "the header names Balance twice";
        QTest::newRow("no amount named") << QByteArray("Datum;Text\n") << QStringList{"--name=Text", "--delimiter=;"}
                                         << int(Kind::AmountColumns) << ""
                                         << "no column gives an amount";
        // The default delimiter is a comma, so the whole header is read as one name, Datum;Betrag.
        // The fix points to the options as a whole rather than to one of them.
        QTest::newRow("a bank's file read as the export") << QByteArray("Datum;Betrag\n") << QStringList{} << int(Kind::Options) << ""
                                                          << "the header names \"Datum;Betrag\", which is not a field of a ledger entry "
                                                             "(ID, TypeName, Income, Outcome, Balance, ActName)";
    }
    void aRefusalCarriesItsFix()
    {
        QFETCH(QByteArray, csv);
        QFETCH(QStringList, args);
        QFETCH(int, fix);
        QFETCH(QString, value);
        QFETCH(QString, reason);
        try {
            entries(csv, args);
            QFAIL("nothing was refused");
        } catch (const csv::ContentError& e) {
            QCOMPARE(int(e.fix().kind), fix);
            QCOMPARE(e.fix().value, value);
            // The whole reason is compared here, so an option's hint that slipped into it would
            // fail the test.
            QCOMPARE(e.reason(), reason);
        }
    }

    // The option of the choice that the header does not fit is the tool's to
    // word: the reason leaves it out.
    void aRefusalOfTheHeaderCarriesTheChoice()
    {
        try {
            entries("Date,Amount\n", {"--amount=Amount", "--name", "Date Memo"});
            QFAIL("nothing was refused");
        } catch (const csv::LineError& e) {
            QCOMPARE(int(e.choice().kind), int(csv::Choice::Kind::Name));
            // Date is found and Memo is not, so the choice holds only the column that failed and
            // not the whole list given to --name.
            QCOMPARE(e.choice().given, QStringLiteral("Memo"));
            QCOMPARE(e.reason(), QStringLiteral("the header has no column \"Memo\"; it has Date, Amount"));
            QCOMPARE(choiceText(e.choice()), QStringLiteral("--name Memo"));
        }
    }

    void wrongOptions_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("error");
        QTest::newRow("decimal") << QStringList{"--decimal", "kommas"} << "--decimal: \"kommas\" is neither point nor comma";
        QTest::newRow("delimiter a quote") << QStringList{"--delimiter", "\""} << "--delimiter: \"\"\" is none of auto";
        QTest::newRow("delimiter two characters") << QStringList{"--delimiter", ";;"} << "--delimiter: \";;\" is none of auto";
        QTest::newRow("encoding") << QStringList{"--encoding", "klingon"} << "--encoding: \"klingon\" is not an encoding known here";
        QTest::newRow("skip negative") << QStringList{"--skip=-1"} << "--skip: \"-1\" is not a number of lines";
        QTest::newRow("skip no number") << QStringList{"--skip=two"} << "--skip: \"two\" is not a number of lines";
        // Turning the sign has a meaning only for the single signed amount, so --negate needs
        // --amount beside it.
        QTest::newRow("negate alone") << QStringList{"--negate"} << "--negate turns the amount of --amount; name its column";
        QTest::newRow("amount and Income") << QStringList{"--amount=A", "--columns=Income=B"}
                                           << "--amount fills TypeName, Income and Outcome; --columns names Income too";
        // Naming a field with an empty column still counts as naming it, so it clashes with
        // --amount too. The field was typed in lower case, and the message gives its proper
        // spelling.
        QTest::newRow("amount and no TypeName") << QStringList{"--amount=A", "--columns=typename="}
                                                << "--amount fills TypeName, Income and Outcome; --columns names TypeName too";
        QTest::newRow("name and ActName") << QStringList{"--name=A", "--columns=ActName=B"}
                                          << "--name fills ActName; --columns names it too";
        QTest::newRow("name with an open quote") << QStringList{"--name=\"A B"} << "--name: a quote is never closed";
        // A text of blanks holds no column at all, which is refused rather than taken as a wish
        // for no name.
        QTest::newRow("name of blanks") << QStringList{"--name= "} << "--name: name at least one column";
        QTest::newRow("columns") << QStringList{"--columns=Memo=A"} << "--columns: \"Memo\" is not a field of a ledger entry";
    }
    void wrongOptions()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, error);
        // The options are refused while they are read, before any CSV is needed, and as a
        // UsageError rather than a ContentError.
        const QString message = errorMessage<UsageError>([&] { optionsOf(args); });
        QVERIFY2(message.startsWith(error), qPrintable(message));
    }

    void optionsGiveTheFormat()
    {
        const CsvImportOptions o = optionsOf({"--delimiter=tab", "--encoding=cp1252", "--skip=3", "--dry-run"});
        QCOMPARE(o.format.delimiter, u'\t');
        QCOMPARE(o.format.encoding, QStringLiteral("cp1252"));
        QCOMPARE(o.format.skip, 3);
        QVERIFY(o.dryRun);
        // None of these options chooses a column or changes an amount, so the file is still read
        // as the export.
        QVERIFY(!o.map.mapped());
        // The word is accepted in any case and gives a marker for detection instead of a
        // character. Detection has to be asked for: with no options the delimiter is a comma, as
        // checked below.
        QCOMPARE(optionsOf({"--delimiter=AUTO"}).format.delimiter, csv::kDetect);
        QCOMPARE(optionsOf({"--delimiter=|"}).format.delimiter, u'|');
        const CsvImportOptions plain = optionsOf({});
        QCOMPARE(plain.format.delimiter, u',');
        QCOMPARE(plain.format.encoding, QStringLiteral("UTF-8"));
        QVERIFY(!plain.dryRun);
    }

    // The options of a guess as a command line read back to the same options.
    void optionArgumentsReadBack_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::newRow("none") << QStringList{};
        // These arguments mix both ways of giving a value, after an equals sign and as a word of
        // its own. The column names have blanks and brackets, and one is quoted within --name, so
        // the quotes must survive the way back.
        QTest::newRow("a German bank's") << QStringList{"--encoding=windows-1252",
                                                        "--delimiter=semicolon",
                                                        "--skip=5",
                                                        "--decimal=comma",
                                                        "--amount=Betrag (EUR)",
                                                        "--name",
                                                        "Buchungstag \"Auftraggeber / Begünstigter\" Verwendungszweck",
                                                        "--truncate"};
        QTest::newRow("columns apart, one left empty")
            << QStringList{"--columns=ID=,Income=收入,Outcome=支出,Balance=余额", "--name=3 交易备注", "--skip-incomplete"};
        QTest::newRow("a signed amount turned, a bar, detected") << QStringList{"--amount=4", "--negate", "--delimiter=|"};
        QTest::newRow("detected delimiter") << QStringList{"--delimiter=auto", "--columns=TypeName=Type"};
    }
    void optionArgumentsReadBack()
    {
        QFETCH(QStringList, args);
        const CsvImportOptions given = optionsOf(args);
        const QStringList words = optionArguments(given);
        const CsvImportOptions back = optionsOf(words);
        // The words are compared with those of a second pass and not with args, since one option
        // can be spelled in several ways, such as semicolon or the character itself.
        QCOMPARE(optionArguments(back), words);
        // Comparing the words alone would not notice an option that optionArguments leaves out, as
        // it would be absent from both lists. The fields are therefore compared one by one, and a
        // new option needs a line here.
        QCOMPARE(back.format.encoding, given.format.encoding);
        QCOMPARE(back.format.delimiter, given.format.delimiter);
        QCOMPARE(back.format.skip, given.format.skip);
        QCOMPARE(back.map.columns, given.map.columns);
        QCOMPARE(back.map.amount, given.map.amount);
        QCOMPARE(back.map.name, given.map.name);
        QCOMPARE(back.map.negate, given.map.negate);
        QCOMPARE(int(back.map.decimal), int(given.map.decimal));
        QCOMPARE(back.map.truncate, given.map.truncate);
        QCOMPARE(back.skipIncomplete, given.skipIncomplete);
    }

    void shellLine_data()
    {
        QTest::addColumn<QStringList>("words");
        QTest::addColumn<QString>("line");
        QTest::newRow("plain") << QStringList{"ledgerdb", "import-csv", "in.csv", "--skip", "5"} << "ledgerdb import-csv in.csv --skip 5";
        QTest::newRow("blanks and quotes") << QStringList{"--name", "Date \"Payee name\""} << "--name 'Date \"Payee name\"'";
        // A shell knows no escape inside single quotes. The quoted part is closed, an escaped
        // quote is written, and a new part is opened, so it's becomes 'it'\''s'.
        QTest::newRow("a single quote") << QStringList{"it's"} << "'it'\\''s'";
        QTest::newRow("what a shell expands") << QStringList{"$HOME", "*", "a;b", "~x", "(EUR)"} << "'$HOME' '*' 'a;b' '~x' '(EUR)'";
        QTest::newRow("letters beyond ASCII") << QStringList{"Income=收入,Outcome=支出", "Begünstigter"}
                                              << "Income=收入,Outcome=支出 Begünstigter";
        // An empty word has to be written as two quotes, or the shell would drop it and the
        // arguments after it would move up.
        QTest::newRow("empty") << QStringList{"ID=", ""} << "ID= ''";
    }
    void shellLine()
    {
        QFETCH(QStringList, words);
        QFETCH(QString, line);
        // The namespace is needed here, as in the two tests that follow, because within the class
        // the plain name means the test slot itself.
        QCOMPARE(tool::shellLine(words), line);
    }

    void columnList_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("columns");
        // Runs of blanks separate the names and give no empty ones, at the ends or in between.
        QTest::newRow("blanks") << "  Date   Memo " << QStringList{"Date", "Memo"};
        QTest::newRow("quoted") << "\"Booking date\" Memo \"Payee\"" << QStringList{"Booking date", "Memo", "Payee"};
        QTest::newRow("numbers") << "1 4" << QStringList{"1", "4"};
    }
    void columnList()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, columns);
        QCOMPARE(tool::columnList(text), columns);
    }

    void displayWidth_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("width");
        QTest::newRow("Latin") << "Müller" << 6;
        QTest::newRow("Chinese") << "午餐" << 4;
        // Widths are counted in terminal cells, not in UTF-16 units or code points: a takes one
        // and the emoji two, which makes 3. A combining accent takes none, so the case below gives
        // 1.
        QTest::newRow("emoji") << "a😀" << 3;
        QTest::newRow("combining accent") << "e\u0301" << 1;
        QTest::newRow("fullwidth digits") << "１２" << 4;
    }
    void displayWidth()
    {
        QFETCH(QString, text);
        QFETCH(int, width);
        QCOMPARE(tool::displayWidth(text), width);
    }

    // Each column ends where its title ends, whatever the width of the
    // characters before it.
    void entryTableKeepsColumnsUnderTheirTitles()
    {
        // The rows mix a wide Chinese type, line numbers of one and two digits, and an amount of
        // seven characters under the six of Income, so that padding by the count of characters
        // would shift a column.
        const std::vector<csv::Entry> rows{entry(2, QStringLiteral("收入"), "12.5"), entry(13, QStringLiteral("Income"), "1234.56"),
                                           entry(14, QStringLiteral("Outcome"), "", "7")};
        // The table ends with a line break, and the empty part after it is skipped. That leaves
        // the titles and three rows.
        const QStringList lines = entryTable(rows, 10).split(u'\n', Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 4);
        QCOMPARE(lines[0], QStringLiteral("Line  ID  TypeName  Income   Outcome  Balance  ActName"));
        // Gives the cell in which the text ends within the line. The text must occur in it:
        // indexOf gives -1 otherwise, and the width would then be that of an unrelated piece.
        auto end = [](const QString& line, const QString& text) { return tool::displayWidth(line.left(line.indexOf(text) + text.size())); };
        // The blank belongs to the column: 1234.56 is seven wide and Income six, so the title is
        // padded by one. Amounts stand at the right, and thus end under that blank and not under
        // the last letter.
        const int incomeEnd = end(lines[0], QStringLiteral("Income "));
        QCOMPARE(end(lines[1], QStringLiteral("12.50")), incomeEnd);
        QCOMPARE(end(lines[2], QStringLiteral("1234.56")), incomeEnd);
        QCOMPARE(end(lines[3], QStringLiteral("7.00")), end(lines[0], QStringLiteral("Outcome")));
        // The line number is set to the right in four cells. The six blanks after it are the gap,
        // the two cells of the empty ID and the next gap.
        QVERIFY2(lines[1].startsWith(QStringLiteral("   2      收入")), qPrintable(lines[1]));

        std::vector<csv::Entry> many(12, entry(5, QStringLiteral("Income"), "1"));
        // The second argument limits the rows: of twelve entries ten are shown, which makes 11
        // line breaks with the titles.
        QCOMPARE(entryTable(many, 10).count(u'\n'), 11);
        // With no entries the titles still appear, and each column is just as wide as its title.
        QCOMPARE(entryTable({}, 10), QStringLiteral("Line  ID  TypeName  Income  Outcome  Balance  ActName\n"));
    }
};

// A guiless main creates a QCoreApplication, so the tests run without a display. The moc output is
// included after the class because Q_OBJECT is used in a source file and the generated code needs
// the full class definition.
QTEST_GUILESS_MAIN(TestCsvEntryMap)
#include "tst_csventrymap.moc"
