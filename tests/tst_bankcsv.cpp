// "ledgerdb import-csv" on the files people have: small bank and
// spreadsheet files as they are written (a German bank's with semicolons,
// decimal commas and lines above the header, in windows-1252; an American
// bank's and a card's with signed amounts and quoted thousands; a Chinese
// bank's in GB18030; a spreadsheet's in UTF-16), each checked against the
// ledger it must give; the errors that matter; and --dry-run (the files in
// support/BankFiles.cpp). How a record becomes an entry is in tst_csventrymap.cpp.
#include "support/BankFiles.h"
#include "support/LedgerDb.h"
#include "support/TestLedger.h"

#include <QDir>
#include <QFile>
#include <QTest>

namespace {

// One line of text per entry, in the order given, so that a comparison covers count, order and
// every described field at once.
QStringList described(const std::vector<Entry>& entries)
{
    QStringList out;
    for (const Entry& e : entries)
        out << describe(e);
    return out;
}

// Pairs of option and value, whose order matters: aBadLineImportsNothing_data() drops --skip and
// --encoding by their positions and swaps "comma" for "point". A column name with blanks is quoted
// inside --name, since blanks separate the columns there.
const QStringList kGermanOptions{"--skip",      "5",
                                 "--delimiter", "semicolon",
                                 "--decimal",   "comma",
                                 "--encoding",  "windows-1252",
                                 "--amount",    "Betrag (EUR)",
                                 "--name",      "Buchungstag \"Auftraggeber / Begünstigter\" Verwendungszweck"};

// One signed column gives both Income and Outcome. No option names the balance, yet the file's
// Balance column is taken, as the expected ledgers show.
const QStringList kAmericanOptions{"--amount", "Amount", "--name", "\"Posting Date\" Description"};

}  // namespace

// Runs ledgerdb as a user would and compares exit status, messages and stored rows. A TestLedger
// is made before its input file is written: bare names such as "in.csv" are expected to land in
// its directory.
class TestBankCsv : public QObject {
    Q_OBJECT
private slots:
    // Into a new ledger a file that brings no balance gets the ledger's
    // running balance; one whose balances do not follow it (a bank's own,
    // from the account's balance before) keeps them as they come.
    void importsTheFile_data()
    {
        // These rows serve two tests: importsTheFile() uses all three columns,
        // theGuessedCommandImportsTheSame() leaves out the options.
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QStringList>("ledger");

        // The balance runs from 0: -54.23, then + 2850 = 2795.77, then - 1100 = 1695.77. The first
        // and third names are cut to exactly fifty characters.
        QTest::newRow("German bank, windows-1252, semicolons, decimal comma, lines above")
            << germanBank() << kGermanOptions + QStringList{"--truncate"}
            << described({{1, "Outcome", {}, "54.23", "-54.23", "28.03.2024 REWE Markt GmbH REWE SAGT DANKE 1234567"},
                          {2, "Income", "2850", {}, "2795.77", "27.03.2024 Arbeitgeber AG Gehalt März 2024"},
                          {3, "Outcome", {}, "1100", "1695.77", "25.03.2024 Vermieter Müller Miete April Wohnung 3."}});

        // The bank lists the newest entry first, so its balances do not run downwards: 3476.01 +
        // 2500 is not 3500. They are therefore stored as they come, in the order of the file.
        QTest::newRow("American bank, signed amount, quoted thousands")
            << americanBank() << kAmericanOptions + QStringList{"--truncate"}
            << described({{1, "Outcome", {}, "23.99", "3476.01", "03/28/2024 AMAZON MKTPLACE PMTS AMZN.COM/BILL WA"},
                          {2, "Income", "2500", {}, "3500", "03/27/2024 PAYROLL ACME CORP PPD ID: 1234567890"},
                          {3, "Outcome", {}, "1000", "1000", "03/25/2024 ZELLE PAYMENT TO JOHN SMITH JPM99ABCDEF"},
                          {4, "Outcome", {}, "85.1", "2000", "03/20/2024 CHECK 1042"}});

        // A card counts a charge as positive, so --negate makes 18.45 an Outcome and -500.00 an
        // Income: -18.45 + 500 = 481.55, and - 1284.60 gives -803.05. The run of blanks in the
        // first description shrinks to one.
        QTest::newRow("card statement, charges positive")
            << crlf(QStringLiteral("Date,Description,Card Member,Account #,Amount\n"
                                   "03/28/2024,UBER   *TRIP HELP.UBER.COM,J SMITH,-41004,18.45\n"
                                   "03/21/2024,AUTOPAY PAYMENT - THANK YOU,J SMITH,-41004,-500.00\n"
                                   "03/19/2024,\"DELTA AIR LINES, ATLANTA\",J SMITH,-41004,\"1,284.60\"\n"))
                   .toUtf8()
            << QStringList{"--delimiter", "auto", "--amount", "Amount", "--negate", "--name", "Date Description"}
            << described({{1, "Outcome", {}, "18.45", "-18.45", "03/28/2024 UBER *TRIP HELP.UBER.COM"},
                          {2, "Income", "500", {}, "481.55", "03/21/2024 AUTOPAY PAYMENT - THANK YOU"},
                          {3, "Outcome", {}, "1284.6", "-803.05", "03/19/2024 DELTA AIR LINES, ATLANTA"}});

        // Two lines above the header are skipped, and --columns pairs each field with a header of
        // the file. The balances follow one another (8964.5 + 12000 = 20964.5) but do not start
        // from 0, so they are kept as the bank gives them.
        QTest::newRow("Chinese bank, GB18030, income and outcome apart")
            << encoded(QStringLiteral("招商银行交易明细\n"
                                      "账号：6214 **** **** 1234,,,,,,\n"
                                      "交易日期,交易时间,收入,支出,余额,交易类型,交易备注\n"
                                      "20240301,09:15:22,,35.50,\"8,964.50\",消费,午餐 麦当劳\n"
                                      "20240302,18:02:10,\"12,000.00\",,\"20,964.50\",代发工资,三月工资\n"
                                      "20240305,20:11:47,,\"1,299.00\",\"19,665.50\",网上支付,京东 电器 空气净化器\n"),
                       "GB18030")
            << QStringList{"--skip=2", "--encoding=GB18030", "--columns=Income=收入,Outcome=支出,Balance=余额", "--name=交易日期 交易备注"}
            << described({{1, "Outcome", {}, "35.5", "8964.5", "20240301 午餐 麦当劳"},
                          {2, "Income", "12000", {}, "20964.5", "20240302 三月工资"},
                          {3, "Outcome", {}, "1299", "19665.5", "20240305 京东 电器 空气净化器"}});

        // What a spreadsheet saves as "Unicode text": UTF-16LE with its
        // mark, tabs, CRLF.
        QTest::newRow("spreadsheet, UTF-16LE, tabs")
            << encoded(crlf(QStringLiteral("Date\tType\tIn\tOut\tNote\n"
                                           "2024-03-01\tIncome\t150\t\tFlohmarkt 😀\n"
                                           "2024-03-02\tOutcome\t\t3.80\tKaffee ☕ & Brezel\n"
                                           "2024-03-03\tOutcome\t\t1,020.00\tMiete, März\n")),
                       "UTF-16LE", "\xFF\xFE")
            << QStringList{"--delimiter=auto", "--columns", "TypeName=Type,Income=In,Outcome=Out", "--name=Date Note"}
            << described({{1, "Income", "150", {}, "150", "2024-03-01 Flohmarkt 😀"},
                          {2, "Outcome", {}, "3.8", "146.2", "2024-03-02 Kaffee ☕ & Brezel"},
                          {3, "Outcome", {}, "1020", "-873.8", "2024-03-03 Miete, März"}});

        // A spreadsheet's file with what looks empty in it: a line of
        // semicolons below the header and one of blanks among the entries.
        QTest::newRow("lines of blanks and of semicolons among the entries")
            << QByteArray("Datum;Betrag;Text\r\n;;\r\n01.03.;-1,50;Kaffee\r\n  \t \r\n02.03.;20;Pfand\r\n;;\r\n")
            << QStringList{"--delimiter=semicolon", "--decimal=comma", "--amount=Betrag", "--name=Datum Text"}
            << described({{1, "Outcome", {}, "1.5", "-1.5", "01.03. Kaffee"}, {2, "Income", "20", {}, "18.5", "02.03. Pfand"}});

        // The export needs no options, because its header holds the field names themselves. Its
        // IDs 3 and 9 are kept and not numbered anew, and the quoted comma stays within the name.
        QTest::newRow("the ledger's own export, saved as UTF-16BE")
            << encoded(crlf(QStringLiteral("ID,TypeName,Income,Outcome,Balance,ActName\n"
                                           "3,Income,10.00,,10.00,午餐\n"
                                           "9,Outcome,,2.50,7.50,\"a,b\"\n")),
                       "UTF-16BE", "\xFE\xFF")
            << QStringList{} << described({{3, "Income", "10", {}, "10", "午餐"}, {9, "Outcome", {}, "2.5", "7.5", "a,b"}});

        // Options that change how values are read hold for the export's own
        // file too.
        QTest::newRow("the ledger's own export, names cut, decimal commas")
            << QByteArray(
                   "ID,TypeName,Income,Outcome,Balance,ActName\r\n"
                   "1,Income,\"1.234,50\",,\"1.234,50\",The whole of this name is longer than fifty characters\r\n"
                   "2,Outcome,,\"0,50\",1234,short\r\n")
            << QStringList{"--truncate", "--decimal=comma"}
            << described({{1, "Income", "1234.5", {}, "1234.5", "The whole of this name is longer than fifty charac"},
                          {2, "Outcome", {}, "0.5", "1234", "short"}});
    }
    // The ledger does not exist beforehand, so the import has to create it. The count in the
    // message and the rows read back are both held against the expected ledger.
    void importsTheFile()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, options);
        QFETCH(QStringList, ledger);
        TestLedger dir({}, /*create=*/false);
        writeFile(QStringLiteral("in.csv"), bytes);
        const ToolRun r = ledgerdb(QStringList{"import-csv", "in.csv", dir.path()} + options);
        QVERIFY2(r.status == 0, qPrintable(r.err));
        QVERIFY2(r.outText().startsWith(QStringLiteral("Imported %1 entries from ").arg(ledger.size())), qPrintable(r.outText()));
        QCOMPARE(described(dir.rows()), ledger);
    }

    // What --guess prints for each of those files, run as it is printed, with
    // no option given by hand, imports the same ledger as the options above.
    void theGuessedCommandImportsTheSame_data() { importsTheFile_data(); }
    // The options column is left unread on purpose: the guess has to find them from the bytes
    // alone.
    void theGuessedCommandImportsTheSame()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, ledger);
        TestLedger dir({}, /*create=*/false);
        writeFile(QStringLiteral("in.csv"), bytes);
        const ToolRun guessed = ledgerdb({"import-csv", "in.csv", dir.path(), "--guess"});
        QVERIFY2(guessed.status == 0, qPrintable(guessed.err));
        QVERIFY2(guessed.outText().startsWith(QStringLiteral("ledgerdb import-csv in.csv %1").arg(dir.path())),
                 qPrintable(guessed.outText()));
        // Guessing only prints a command; the ledger must not exist until that command is run.
        QVERIFY(!dir.exists());
        // The whole output goes to the shell, so the quoting of names with blanks is tested too,
        // and a line starting with # counts as a comment.
        const ToolRun r = shellRun(guessed.outText());
        QVERIFY2(r.status == 0, qPrintable(guessed.outText() + r.err));
        QCOMPARE(described(dir.rows()), ledger);
    }

    // What --guess cannot tell it says: a file of nothing fails, a file
    // without an amount gets a command and the word that one is missing; the
    // options given with it stand.
    void theGuessSaysWhatItCannotTell()
    {
        TestLedger dir({}, false);
        // Nothing is given as standard input here, which leaves no line to guess from: a failure
        // with status 1, not an empty command.
        ToolRun r = ledgerdb({"import-csv", "-", "--guess"});
        QCOMPARE(r.status, 1);
        QCOMPARE(r.err, QStringLiteral("ledgerdb import-csv: the standard input: it holds no lines to tell how it is written from.\n"));
        // A file without an amount is still a success. The advice comes on a second line as a
        // shell comment, so the output stays runnable.
        r = ledgerdb({"import-csv", "-", "--guess"}, "Name;Note\nAnna;x\n");
        QCOMPARE(r.status, 0);
        QCOMPARE(
            r.outText().section(u'\n', 0, 1),
            QStringLiteral(
                "ledgerdb import-csv - --delimiter semicolon --name 'Name Note'\n# No column looks like an amount: name a signed one with "
                "--amount COLUMN, or Income and Outcome with --columns."));
        // Encoding, amount and --dry-run come back as they were given, with the column named by
        // its number. The guess adds only what was left open: the semicolon, and the decimal comma
        // seen in 1,50.
        r = ledgerdb({"import-csv", "-", "--guess", "--encoding=ISO-8859-15", "--amount=2", "--dry-run"}, "Name;Betrag\nAnna;1,50\n");
        QCOMPARE(r.outText().section(u'\n', 0, 0),
                 QStringLiteral("ledgerdb import-csv - --encoding ISO-8859-15 --delimiter semicolon --decimal comma --amount 2 --dry-run"));
        QVERIFY(!dir.exists());
    }

    // The example of a German bank's file is the same in the README, the
    // help and the man pages, is what --guess prints for that file, and
    // imports it.
    void theExamplesAreTheSameAndImport()
    {
        // A command as one line: breaks after a backslash undone, blanks as one.
        const auto oneLine = [](QString text) { return text.replace(QLatin1String("\\\n"), QLatin1String(" ")).simplified(); };
        // A file that cannot be read gives an empty text, so the search in it finds nothing and
        // the check after it fails.
        const auto source = [](const char* path) {
            QFile f(QStringLiteral(LEDGER_SOURCE_DIR "/") + QLatin1String(path));
            return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
        };
        // The beginning of the example, used to find it in each text; how it ends differs from
        // text to text.
        const QString start = QStringLiteral("ledgerdb import-csv umsaetze.csv --encoding");
        const QString help = ledgerdb({"help", "import-csv"}).outText();
        const qsizetype inHelp = help.indexOf(start);
        QVERIFY(inHelp > 0);
        // In the help the example ends at the first blank line after it.
        const QString example = oneLine(help.mid(inHelp, help.indexOf(QLatin1String("\n\n"), inHelp) - inHelp));
        const QString readme = source("README.md");
        const qsizetype inReadme = readme.indexOf(QStringLiteral("    ") + start);
        QVERIFY(inReadme > 0);
        // In the README the next indented comment line ends the example.
        QCOMPARE(oneLine(readme.mid(inReadme, readme.indexOf(QLatin1String("\n    #"), inReadme) - inReadme)), example);
        for (const char* page : {"doc/ledgerdb.1", "doc/zh_CN/ledgerdb.1"}) {
            QString man = source(page);
            // Undoes the roff escapes: \- is a plain hyphen, \(aq an apostrophe, and \e before a
            // line break the backslash that continues the command.
            man.replace(QLatin1String("\\-"), QLatin1String("-")).replace(QLatin1String("\\(aq"), QLatin1String("'"));
            man.replace(QLatin1String("\\e\n"), QLatin1String(" \n"));
            const qsizetype at = man.indexOf(start);
            QVERIFY2(at > 0, page);
            // The example ends with --truncate, whose ten characters are added to the position
            // found so that the word itself is included.
            QCOMPARE(oneLine(man.mid(at, man.indexOf(QLatin1String("--truncate"), at) + 10 - at)), example);
        }

        TestLedger dir({}, false);
        writeFile(QStringLiteral("umsaetze.csv"), germanBank());
        // No ledger is named in this command, as in the printed example.
        const ToolRun guessed = ledgerdb({"import-csv", "umsaetze.csv", "--guess"});
        QCOMPARE(guessed.outText().section(u'\n', 0, 0), example);
        // Checked before the example is run: the guess must not have left a ledger behind.
        QVERIFY(!QFile::exists(QStringLiteral("LEDGERDB.MDB")));
        const ToolRun r = shellRun(example);
        QVERIFY2(r.status == 0, qPrintable(r.err));
        QVERIFY2(r.outText().startsWith(QLatin1String("Imported 3 entries from ")), qPrintable(r.outText()));
    }

    // Into a ledger with entries the file's entries are added, as any file's.
    void addsToALedgerWithEntries()
    {
        // The sample ledger brings four entries, so the four from the file become IDs 5 to 8.
        TestLedger dir(sampleEntries());
        // With "-" the file is read from standard input, which the second argument supplies; the
        // message then says "the standard input" in place of a path.
        const ToolRun r =
            ledgerdb(QStringList{"import-csv", "-", dir.path()} + kAmericanOptions + QStringList{"--truncate"}, americanBank());
        QCOMPARE(r.status, 0);
        QVERIFY2(r.outText().contains(QLatin1String("Added 4 entries from the standard input")), qPrintable(r.outText()));
        QVERIFY2(r.outText().contains(QLatin1String("new IDs 5 to 8")), qPrintable(r.outText()));
        const std::vector<Entry> rows = dir.rows();
        QCOMPARE(rows.size(), std::size_t(8));
        // The first of the added entries. Its balance is the one from the file, not one reckoned
        // on from the sample entries.
        QCOMPARE(describe(rows[4]), describe({5, "Outcome", {}, "23.99", "3476.01", "03/28/2024 AMAZON MKTPLACE PMTS AMZN.COM/BILL WA"}));
    }

    // Each row expects a part of the message that follows the file's path. Line numbers count from
    // the top of the file, skipped lines and header included.
    void aBadLineImportsNothing_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QString>("error");
        QTest::newRow("a name too long without --truncate")
            << germanBank() << kGermanOptions
            << "line 7: ActName: the text is 51 UTF-16 code units long (an emoji counts two); at most 50 fit. --truncate cuts";
        QTest::newRow("the lines above the header not skipped")
            << germanBank() << kGermanOptions.mid(2)
            << "line 1: --amount Betrag (EUR): the header has no column \"Betrag (EUR)\"; it has Kontonummer:,";
        // replaceInStrings() changes the list it is called on, hence the copy. --truncate is added
        // so that the long name on the same line does not become the error.
        QTest::newRow("decimal comma read as a point")
            << germanBank()
            << QStringList(kGermanOptions).replaceInStrings(QStringLiteral("comma"), QStringLiteral("point")) + QStringList{"--truncate"}
            << "line 7: Betrag (EUR): \"-54,23\" is not a number. --decimal comma reads it.";
        QTest::newRow("windows-1252 read as UTF-8")
            << germanBank() << kGermanOptions.mid(0, 6) + kGermanOptions.mid(8)
            << "line 4: the text is not UTF-8; say its encoding with --encoding (--encoding windows-1252 reads this file)";
        // Without options the header must consist of field names, and "Details" is the first that
        // is not one.
        QTest::newRow("a bank's file read as the export")
            << americanBank() << QStringList{}
            << "line 1: the header names \"Details\", which is not a field of a ledger entry (ID, TypeName, Income, Outcome, "
               "Balance, ActName); for a bank's file, --guess shows the options that read it";
        QTest::newRow("the second name too long")
            << americanBank() << kAmericanOptions << "line 4: ActName: the text is 51 UTF-16 code units long";
        // The message repeats the option as given and lists the columns there are, so that the
        // right one can be picked from it.
        QTest::newRow("a column that is not there")
            << americanBank() << QStringList{"--amount=Amount", "--columns=ActName=Memo"}
            << "line 1: --columns ActName=Memo: the header has no column \"Memo\"; it has Details, Posting Date, Description, "
               "Amount, Type, Balance, Check or Slip #";
        // An empty amount is an error and is not read as zero.
        QTest::newRow("an empty amount") << QByteArray("Date,Amount\n03/01,1\n03/02,\n") << QStringList{"--amount=Amount"}
                                         << "line 3: Amount: the amount is empty.";
        // The same kind of line, in a file where the remedy is --skip-incomplete;
        // skipsTheLinesWithoutAnAmount() imports this file with it.
        QTest::newRow("a balance without an amount") << americanBankWithBalances() << kAmericanOptions
                                                     << "line 2: Amount: the amount is empty. --skip-incomplete leaves out such lines.";
    }
    void aBadLineImportsNothing()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, options);
        QFETCH(QString, error);
        TestLedger dir({}, false);
        writeFile(QStringLiteral("in.csv"), bytes);
        const ToolRun r = ledgerdb(QStringList{"import-csv", "in.csv", dir.path()} + options);
        QCOMPARE(r.status, 1);
        // The file was given by its bare name, but the message has to show its full path.
        QVERIFY2(r.err.contains(QDir(dir.dir()).filePath(QStringLiteral("in.csv")) + QStringLiteral(": ") + error), qPrintable(r.err));
        QVERIFY2(r.err.trimmed().endsWith(QLatin1String("Nothing was imported.")), qPrintable(r.err));
        // Hidden files are listed too, so a half-made ledger or any other file left beside the
        // input would be noticed.
        QCOMPARE(QDir(dir.dir()).entryList(QDir::Files | QDir::Hidden), QStringList{"in.csv"});
    }

    // Mistakes that can be told from the options alone, whatever the file holds.
    void wrongOptionsAreWrongUsage_data()
    {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QString>("error");
        QTest::newRow("decimal") << QStringList{"--decimal=komma"} << "--decimal: \"komma\" is neither point nor comma";
        QTest::newRow("encoding") << QStringList{"--encoding=klingon"} << "--encoding: \"klingon\" is not an encoding known here";
        QTest::newRow("negate alone") << QStringList{"--negate"} << "--negate turns the amount of --amount";
    }
    void wrongOptionsAreWrongUsage()
    {
        QFETCH(QStringList, options);
        QFETCH(QString, error);
        TestLedger dir({}, false);
        // A file that can be read, so the options are the only cause of the failure.
        writeFile(QStringLiteral("in.csv"), americanBank());
        const ToolRun r = ledgerdb(QStringList{"import-csv", "in.csv", dir.path()} + options);
        // Status 2 is for wrong usage; a bad file gives 1, as in aBadLineImportsNothing().
        QCOMPARE(r.status, 2);
        QVERIFY2(r.err.startsWith(QStringLiteral("ledgerdb import-csv: ") + error), qPrintable(r.err));
        QVERIFY2(r.err.contains(QLatin1String("Try 'ledgerdb help import-csv'")), qPrintable(r.err));
        QVERIFY(!dir.exists());
    }

    // A statement imported again, overlapping the last: the entries in the
    // ledger already are left out, counted (two like coffees in the file and
    // one in the ledger bring in one), and said so; --keep-duplicates takes
    // them all; --dry-run marks them.
    void leavesOutTheEntriesAlreadyThere()
    {
        TestLedger dir({}, false);
        writeFile(QStringLiteral("march.csv"), americanBank());
        // Brings in four entries with the balances the bank gave them.
        ToolRun r = ledgerdb(QStringList{"import-csv", "march.csv", dir.path(), "--truncate"} + kAmericanOptions);
        QVERIFY2(r.status == 0, qPrintable(r.err));
        // The third entry's description is one character longer than what March left in the
        // ledger, where it was cut to fit. It must be recognised all the same, so the comparison
        // has to use the name as cut.
        const QByteArray april = QStringLiteral(
                                     "Details,Posting Date,Description,Amount,Type,Balance,Check or Slip #\n"
                                     "DEBIT,04/01/2024,\"COFFEE\",-3.50,DEBIT_CARD,\"1,996.50\",\n"
                                     "DEBIT,04/01/2024,\"COFFEE\",-3.50,DEBIT_CARD,\"1,996.50\",\n"
                                     "DEBIT,03/25/2024,\"ZELLE PAYMENT TO JOHN SMITH JPM99ABCDEFG\",-1000.00,QUICKPAY_DEBIT,\"1,000.00\",\n"
                                     "CHECK,03/20/2024,\"CHECK 1042\",-85.10,CHECK_PAID,\"2,000.00\",1042\n")
                                     .toUtf8();
        writeFile(QStringLiteral("april.csv"), april);
        const QStringList aprilOptions = kAmericanOptions + QStringList{"--truncate"};
        // March's two last entries are in the ledger already, and one of the two coffees.
        dir.exec(
            QStringLiteral("INSERT INTO AList (TypeName, Outcome, Balance, ActName) VALUES ('Outcome', 3.5, 1996.5, '04/01/2024 COFFEE')"));
        const QStringList before = described(dir.rows());

        r = ledgerdb(QStringList{"import-csv", "april.csv", dir.path(), "--dry-run"} + aprilOptions);
        QVERIFY2(r.status == 0, qPrintable(r.err));
        const QStringList lines = r.outText().split(u'\n', Qt::SkipEmptyParts);
        // The heading, four entries, the meaning of the star, the count of entries read, the
        // entries left out, and the balance.
        QCOMPARE(lines.size(), 9);
        QVERIFY2(lines[1].startsWith(QLatin1String("   2* ")), qPrintable(lines[1]));
        QVERIFY2(lines[2].startsWith(QLatin1String("   3  ")), qPrintable(lines[2]));
        QVERIFY2(lines[3].startsWith(QLatin1String("   4* ")) && lines[4].startsWith(QLatin1String("   5* ")), qPrintable(r.outText()));
        QCOMPARE(lines[5], QStringLiteral("* in %1 already").arg(dir.path()));
        // Neighbouring lines are joined into a range: 2, 4 and 5 become "2, 4-5".
        QCOMPARE(lines[7],
                 QStringLiteral("Left out 3 entries already in %1 (lines 2, 4-5; --keep-duplicates adds them too)").arg(dir.path()));
        // March's balances did not follow the rule, so the ledger does not keep
        // its balance: the one entry stored shows the balance it brings, those
        // left out none.
        QVERIFY2(lines[2].contains(QLatin1String("1996.50")) && !lines[1].contains(QLatin1String("1996.50")), qPrintable(r.outText()));
        QVERIFY2(lines[8].startsWith(QStringLiteral("Balance: as %1 brings it").arg(QDir(dir.dir()).filePath(QStringLiteral("april.csv")))),
                 qPrintable(lines[8]));
        // The dry run has left the ledger as it was, so the import below starts from the same five
        // entries.
        QCOMPARE(described(dir.rows()), before);

        r = ledgerdb(QStringList{"import-csv", "april.csv", dir.path()} + aprilOptions);
        QVERIFY2(r.status == 0, qPrintable(r.err));
        // The whole output is compared, so any further line would fail the test. One entry still
        // gets a range of IDs, 6 to 6.
        QCOMPARE(r.outText(), QStringLiteral("Added 1 entry from %1 to %2 with the new IDs 6 to 6\n"
                                             "Left out 3 entries already in %2 (lines 2, 4-5; --keep-duplicates adds them too)\n")
                                  .arg(QDir(dir.dir()).filePath(QStringLiteral("april.csv")), dir.path()));
        QCOMPARE(described(dir.rows()), before + described({{6, "Outcome", {}, "3.5", "1996.5", "04/01/2024 COFFEE"}}));

        // Again: every entry is there now.
        r = ledgerdb(QStringList{"import-csv", "april.csv", dir.path()} + aprilOptions);
        // Finding nothing to add is a success, not an error.
        QVERIFY2(r.status == 0, qPrintable(r.err));
        QVERIFY2(r.outText().startsWith(QStringLiteral("Every entry of %1 is in %2 already; it was left as it is\n")
                                            .arg(QDir(dir.dir()).filePath(QStringLiteral("april.csv")), dir.path())),
                 qPrintable(r.outText()));
        // Five entries and the one coffee just added. Both coffees of the file have a partner in
        // the ledger now.
        QCOMPARE(dir.rows().size(), std::size_t(6));

        r = ledgerdb(QStringList{"import-csv", "april.csv", dir.path(), "--keep-duplicates"} + aprilOptions);
        QVERIFY2(r.status == 0, qPrintable(r.err));
        // With --keep-duplicates all four lines are stored again after ID 6, and nothing is said
        // of entries left out.
        QVERIFY2(r.outText() == QStringLiteral("Added 4 entries from %1 to %2 with the new IDs 7 to 10\n")
                                    .arg(QDir(dir.dir()).filePath(QStringLiteral("april.csv")), dir.path()),
                 qPrintable(r.outText()));
    }

    // Lines without an amount are left out and listed, in an import and in a
    // dry run alike.
    void skipsTheLinesWithoutAnAmount()
    {
        TestLedger dir({}, false);
        writeFile(QStringLiteral("in.csv"), americanBankWithBalances());
        // One list for both runs, which differ in --dry-run alone, so their messages about left
        // out lines can be the same.
        const QStringList options = QStringList{"import-csv", "in.csv", dir.path(), "--skip-incomplete"} + kAmericanOptions;
        ToolRun r = ledgerdb(options + QStringList{"--dry-run"});
        QVERIFY2(r.status == 0, qPrintable(r.err));
        // The line break at the front makes sure that this is a whole line, and the last one.
        QVERIFY2(r.outText().endsWith(QLatin1String("\nLeft out 2 lines without an amount (--skip-incomplete): 2, 5\n")),
                 qPrintable(r.outText()));
        QVERIFY(!dir.exists());
        r = ledgerdb(options);
        QVERIFY2(r.status == 0, qPrintable(r.err));
        QVERIFY2(r.outText().endsWith(QLatin1String("\nLeft out 2 lines without an amount (--skip-incomplete): 2, 5\n")),
                 qPrintable(r.outText()));
        QCOMPARE(described(dir.rows()), described({{1, "Outcome", {}, "4.75", "995.25", "03/02/2024 STARBUCKS STORE 1234"},
                                                   {2, "Income", "20", {}, "1015.25", "03/03/2024 ZELLE FROM JANE"}}));
    }

    // The first entries as they would be stored and their count, with the
    // balances the ledger will hold; nothing is written, neither a new
    // ledger nor to one that is there.
    void dryRunShowsAndWritesNothing()
    {
        TestLedger dir(sampleEntries());
        // Kept to compare the file byte for byte at the end, which also catches a change that no
        // row would show.
        const QByteArray before = fileBytes(dir.path());
        writeFile(QStringLiteral("in.csv"), germanBank());
        const QString fresh = QDir(dir.dir()).filePath(QStringLiteral("new.mdb"));
        const QString in = QDir(dir.dir()).filePath(QStringLiteral("in.csv"));
        // The same input against a ledger that exists and one that does not: only the Balance
        // column and the line explaining it differ.
        for (const QString& target : {dir.path(), fresh}) {
            const ToolRun r = ledgerdb(QStringList{"import-csv", "in.csv", target, "--dry-run", "--truncate"} + kGermanOptions);
            QVERIFY2(r.status == 0, qPrintable(r.err));
            const QStringList lines = r.outText().split(u'\n', Qt::SkipEmptyParts);
            // The heading, three entries, the count and the explanation of the balance.
            QCOMPARE(lines.size(), 6);
            QCOMPARE(lines[0], QStringLiteral("Line  ID  TypeName  Income   Outcome  Balance  ActName"));
            // A ledger made elsewhere, which does not keep its balance, takes
            // the file's (none); a new one gives the entries theirs.
            if (target == fresh) {
                // The new ledger will reckon from 0, so the preview already shows 0 - 54.23 =
                // -54.23.
                QCOMPARE(
                    lines[1],
                    QStringLiteral("   7      Outcome              54.23   -54.23  28.03.2024 REWE Markt GmbH REWE SAGT DANKE 1234567"));
                QCOMPARE(lines[2],
                         QStringLiteral("   8      Income    2850.00           2795.77  27.03.2024 Arbeitgeber AG Gehalt März 2024"));
                QCOMPARE(lines[5],
                         QStringLiteral("Balance: what the ledger will hold, each the balance before it plus its Income minus its "
                                        "Outcome; the ledger keeps its balance itself."));
            } else {
                // The file has no balance to bring and this ledger does not make one, so the
                // column stays blank.
                QCOMPARE(
                    lines[1],
                    QStringLiteral("   7      Outcome              54.23           28.03.2024 REWE Markt GmbH REWE SAGT DANKE 1234567"));
                QCOMPARE(lines[2],
                         QStringLiteral("   8      Income    2850.00                    27.03.2024 Arbeitgeber AG Gehalt März 2024"));
                QCOMPARE(lines[5], QStringLiteral("Balance: as %1 brings it; the ledger does not keep its balance itself.").arg(in));
            }
            QCOMPARE(lines[4], QStringLiteral("3 entries read from %1; nothing was written (--dry-run)").arg(in));
        }
        QCOMPARE(fileBytes(dir.path()), before);
        QVERIFY(!QFile::exists(fresh));

        // Of a long file, the first ten.
        QByteArray many = "Amount\n";
        // Twelve entries, two more than are shown, with the amounts 1 to 12.
        for (int i = 1; i <= 12; ++i)
            many += QByteArray::number(i) + '\n';
        const ToolRun r = ledgerdb({"import-csv", "-", fresh, "--amount=Amount", "--dry-run"}, many);
        QCOMPARE(r.status, 0);
        const QStringList lines = r.outText().split(u'\n', Qt::SkipEmptyParts);
        // The heading, ten entries, the count and the explanation of the balance.
        QCOMPARE(lines.size(), 13);
        QVERIFY2(lines[10].startsWith(QLatin1String("  11      Income     10.00             55.00")), qPrintable(lines[10]));
        QCOMPARE(lines[11],
                 QStringLiteral("12 entries read from the standard input, the first 10 shown above; nothing was written (--dry-run)"));
        QVERIFY(!QFile::exists(fresh));
    }

    // A file without balances whose running balance would not fit an amount:
    // the dry run and the import say that, not that balances it brought are
    // wrong, and the ledger does not keep its balance.
    void aRunningBalanceTooLargeIsSaidSo()
    {
        TestLedger dir({}, /*create=*/false);
        // Each amount fits by itself, but their sum, 100000000.00, does not.
        const QByteArray file = "Amount\n99999999.99\n0.01\n";
        const QString in = QDir(dir.dir()).filePath(QStringLiteral("in.csv"));
        writeFile(in, file);
        ToolRun r = ledgerdb({"import-csv", in, dir.path(), "--amount=Amount", "--dry-run"});
        // The overflow is no failure: the entries can be stored, just without a running balance.
        QVERIFY2(r.status == 0, qPrintable(r.err));
        QVERIFY2(r.outText().endsWith(QStringLiteral("Balance: as %1 brings it. The running balance would be more than an amount can hold "
                                                     "(99999999.99 either way), so the ledger will hold every balance as it comes "
                                                     "and will not keep its balance itself.\n")
                                          .arg(in)),
                 qPrintable(r.outText()));
        r = ledgerdb({"import-csv", in, dir.path(), "--amount=Amount"});
        QVERIFY2(r.status == 0, qPrintable(r.err));
        QVERIFY2(r.outText().endsWith(QStringLiteral("The running balance of the entries %1 brought (the balance before plus Income minus "
                                                     "Outcome) would be more than an amount can hold (99999999.99 either way), so "
                                                     "every balance was kept as the file brought it and the ledger does not keep its "
                                                     "balance itself.\n")
                                          .arg(in)),
                 qPrintable(r.outText()));
        // Both entries are there with their balances empty, the first one too, although its own
        // balance would still fit.
        QCOMPARE(described(dir.rows()), described({{1, "Income", "99999999.99", {}, {}, {}}, {2, "Income", "0.01", {}, {}, {}}}));
        // The balance command meets the same sum and, unlike the import, fails on it.
        const ToolRun checked = ledgerdb({"balance", dir.path()});
        QVERIFY2(checked.status == 1 && checked.err.contains(QLatin1String("would be 100000000.00, more than an amount can hold")),
                 qPrintable(checked.err));
    }

    // A bad line fails a dry run as it fails the import.
    void dryRunChecksEveryLine()
    {
        TestLedger dir({}, false);
        const ToolRun r = ledgerdb({"import-csv", "-", dir.path(), "--amount=Amount", "--dry-run"}, "Amount\n1\n2\nx\n");
        QCOMPARE(r.status, 1);
        QVERIFY2(r.err.contains(QLatin1String("line 4: Amount: \"x\" is not a number")), qPrintable(r.err));
        // The good lines before the bad one must not be shown either: a failed dry run prints no
        // part of its table.
        QVERIFY(r.out.isEmpty());
    }
};

// The tests need no window, so a QCoreApplication is enough and they run without a display.
QTEST_GUILESS_MAIN(TestBankCsv)
#include "tst_bankcsv.moc"
