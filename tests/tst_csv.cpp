// The CSV format of "ledgerdb export" and "ledgerdb import-csv" (RFC 4180).
#include "platform/data/DataError.h"
#include "support/LedgerDb.h"
#include "support/TestLedger.h"
#include "tools/Csv.h"

#include <QDir>
#include <QFile>
#include <QTest>
#include <sqlite3.h>

namespace {

// Records as "a|b|c" lines, a quoted field marked with a leading ^.
QStringList shape(const std::vector<csv::Record>& records)
{
    QStringList out;
    for (const csv::Record& r : records) {
        QStringList fields;
        for (const csv::Field& f : r.fields)
            fields << (f.quoted ? u'^' + f.text : f.text);
        out << QStringLiteral("%1:%2").arg(r.line).arg(fields.join(u'|'));
    }
    return out;
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        QTest::qFail("cannot write the test's CSV file", __FILE__, __LINE__);
}

// Entries whose texts need every kind of care in CSV.
std::vector<Entry> awkwardEntries()
{
    return {
        {1, "Income", "2500", {}, "2500", "Salary, March"},
        {2, "Outcome", {}, "820.5", "1679.5", "the \"flat\" rent"},
        {5, "Outcome", {}, "0.01", "1679.49", "two\nlines and\r\nCRLF"},
        {6, {}, {}, {}, "-0.01", "  blanks around  "},
        {9, "Income", "99999999.99", {}, "99999999.99", "午餐 😀"},
        {10, "Outcome", {}, "99999999.99", "0", {}},
    };
}

// Every row a query gives, its values joined by "|".
QStringList sqlDump(const QString& path, const QString& sql)
{
    QStringList rows;
    sqlite3* db = nullptr;
    sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &stmt, nullptr);
    while (stmt && sqlite3_step(stmt) == SQLITE_ROW) {
        QStringList values;
        for (int c = 0; c < sqlite3_column_count(stmt); ++c)
            values << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, c)));
        rows << values.join(u'|');
    }
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return rows;
}

const QByteArray kHeader = "ID,TypeName,Income,Outcome,Balance,ActName\r\n";

QString parseError(const QByteArray& bytes)
{
    try {
        csv::parse(bytes);
    } catch (const DataError& e) {
        return e.message();
    }
    return QStringLiteral("(no error)");
}

}  // namespace

class TestCsv : public QObject {
    Q_OBJECT
private slots:
    void reads_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("records");
        QTest::newRow("LF") << QByteArray("a,b\n1,2\n") << QStringList{"1:a|b", "2:1|2"};
        QTest::newRow("CRLF") << QByteArray("a,b\r\n1,2\r\n") << QStringList{"1:a|b", "2:1|2"};
        QTest::newRow("no line end at the end") << QByteArray("a,b\r\n1,2") << QStringList{"1:a|b", "2:1|2"};
        QTest::newRow("byte order mark") << QByteArray("\xEF\xBB\xBF" "a,b\n") << QStringList{"1:a|b"};
        QTest::newRow("empty fields") << QByteArray(",,\n") << QStringList{"1:||"};
        QTest::newRow("quoted empty is not nothing") << QByteArray("\"\",x\n") << QStringList{"1:^|x"};
        QTest::newRow("comma in quotes") << QByteArray("\"a,b\",c\n") << QStringList{"1:^a,b|c"};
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
    }

    void badTextIsReportedWithItsLine_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("error");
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
        const QString message = parseError(bytes);
        QVERIFY2(message.startsWith(error), qPrintable(message));
    }

    void writtenRecordsReadBackTheSame_data()
    {
        QTest::addColumn<QStringList>("fields");
        QTest::newRow("plain") << QStringList{"1", "Income", "12.50"};
        QTest::newRow("comma") << QStringList{"a,b", "c"};
        QTest::newRow("quotes") << QStringList{"\"", "say \"hi\"", "\"\""};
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
        const QByteArray line = csv::formatRecord({QString(), QString(), QStringLiteral("x")}, {false, true, false});
        QCOMPARE(line, QByteArray(",\"\",x\r\n"));
        const std::vector<csv::Record> read = csv::parse(line);
        QVERIFY(!read[0].fields[0].quoted);
        QVERIFY(read[0].fields[1].quoted);
    }

    // --- "ledgerdb export" and "ledgerdb import-csv" ----------------------------

    void exportWritesPlainCsv()
    {
        TestLedger file(sampleEntries());
        const ToolRun r = ledgerdb({QStringLiteral("export")});
        QCOMPARE(r.status, 0);
        QCOMPARE(r.out, kHeader +
                            "1,Income,100.00,,100.00,Salary\r\n"
                            "2,Outcome,,12.50,87.50,Lunch\r\n"
                            "3,Outcome,,7.25,80.25,Bus\r\n"
                            "4,Income,19.99,,100.24,Gift\r\n");
        QVERIFY(r.err.isEmpty());
    }

    void exportThenImportGivesTheSameLedger()
    {
        TestLedger file(awkwardEntries());
        file.exec(QStringLiteral("UPDATE AList SET TypeName = '' WHERE ID = 10"));  // an empty text, not none
        const ToolRun exported = ledgerdb({QStringLiteral("export"), QStringLiteral("--output"), QStringLiteral("out.csv")});
        QCOMPARE(exported.status, 0);
        QVERIFY2(exported.outText().contains(QLatin1String("Exported 6 entries")), qPrintable(exported.outText()));

        // Into a ledger that is not there yet, and into an empty one.
        QDir().mkdir(QStringLiteral("new"));
        QDir().mkdir(QStringLiteral("empty"));
        QCOMPARE(ledgerdb({QStringLiteral("create"), QStringLiteral("empty/LEDGERDB.MDB")}).status, 0);
        for (const char* target : {"new/LEDGERDB.MDB", "empty/LEDGERDB.MDB"}) {
            const ToolRun imported = ledgerdb({QStringLiteral("import-csv"), QStringLiteral("out.csv"), QLatin1String(target)});
            QCOMPARE(imported.status, 0);
            QVERIFY2(imported.outText().contains(QLatin1String("keeping their IDs")), qPrintable(imported.outText()));
            const ToolRun again = ledgerdb({QStringLiteral("export"), QLatin1String(target)});
            QCOMPARE(again.out, fileBytes(QStringLiteral("out.csv")));
        }
        // The stored values themselves, their SQLite types included.
        const QString sql = QStringLiteral(
            "SELECT ID, quote(TypeName), quote(Income), quote(Outcome), quote(Balance), quote(ActName) FROM AList ORDER BY ID");
        QCOMPARE(sqlDump(file.path(), sql).size(), 6);
        QCOMPARE(sqlDump(QStringLiteral("new/LEDGERDB.MDB"), sql), sqlDump(file.path(), sql));
        QCOMPARE(sqlDump(QStringLiteral("empty/LEDGERDB.MDB"), sql), sqlDump(file.path(), sql));
    }

    void lineEndsAndByteOrderMarkAreAccepted_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        const QByteArray lf = "ID,TypeName,Income,Outcome,Balance,ActName\n7,Income,1.5,,1.5,\"a,\nb\"\n";
        QTest::newRow("LF") << lf;
        QTest::newRow("CRLF") << QByteArray(lf).replace("\n", "\r\n").replace("a,\r\nb", "a,\nb");
        QTest::newRow("BOM, no last line end") << QByteArray("\xEF\xBB\xBF") + lf.chopped(1);
        QTest::newRow("fields in another order") << QByteArray("actname,BALANCE,Outcome,Income,TypeName,ID\n\"a,\nb\",1.50,,1.5,Income,7\n");
    }
    void lineEndsAndByteOrderMarkAreAccepted()
    {
        QFETCH(QByteArray, bytes);
        TestLedger file;
        writeFile(QStringLiteral("in.csv"), bytes);
        const ToolRun r = ledgerdb({QStringLiteral("import-csv"), QStringLiteral("in.csv")});
        QCOMPARE(r.status, 0);
        QCOMPARE(file.rows(), std::vector<Entry>({{7, "Income", "1.5", {}, "1.5", "a,\nb"}}));
    }

    void appendingGivesNewIds()
    {
        TestLedger file(sampleEntries());
        const QByteArray csv = kHeader + "1,Income,5,,105.24,first\r\n,Outcome,,5,100.24,second\r\n";
        const ToolRun r = ledgerdb({QStringLiteral("import-csv"), QStringLiteral("-")}, csv);
        QCOMPARE(r.status, 0);
        QVERIFY2(r.outText().contains(QLatin1String("Added 2 entries from the standard input")), qPrintable(r.outText()));
        QVERIFY2(r.outText().contains(QLatin1String("new IDs 5 to 6")), qPrintable(r.outText()));
        std::vector<Entry> expected = sampleEntries();
        expected.push_back({5, "Income", "5", {}, "105.24", "first"});
        expected.push_back({6, "Outcome", {}, "5", "100.24", "second"});
        QCOMPARE(file.rows(), expected);
    }

    void aBadLineImportsNothing_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("error");
        const QByteArray good = "7,Income,1,,1,ok\r\n";
        QTest::newRow("too few fields") << kHeader + good + "8,Income,1,,1\r\n" << "line 3: 5 fields where the header has 6";
        QTest::newRow("too many decimals") << kHeader + good + "8,Income,1.005,,1,x\r\n"
                                           << "line 3: Income: 1.005 has more than 2 decimal places.";
        QTest::newRow("too large") << kHeader + "8,Outcome,,123456789,,x\r\n"
                                   << "line 2: Outcome: 123456789 is too large; at most 8 digits fit before the point.";
        QTest::newRow("not a number") << kHeader + good + "8,Income,1,,2,x\r\n9,Income,ten,,,x\r\n" << "line 4: Income: \"ten\" is not a number.";
        QTest::newRow("comma as decimal point") << kHeader + "9,Income,\"1,5\",,,x\r\n" << "line 2: Income: \"1,5\" is not a number.";
        QTest::newRow("text too long") << kHeader + "9,Income,,,," + QByteArray(51, 'x') + "\r\n"
                                       << "line 2: ActName: the text is 51 characters long; at most 50 fit.";
        QTest::newRow("ID not a whole number") << kHeader + "1.5,Income,,,,x\r\n" << "line 2: ID: \"1.5\" is not a whole number.";
        QTest::newRow("same ID twice") << kHeader + good + "8,Income,,,,\"multi\nline\"\r\n" + good
                                       << "line 5: the ID 7 is already on line 2";
        QTest::newRow("quote never closed") << kHeader + good + "8,\"open,,,,\r\n" << "line 3: a quoted field is never closed";
        QTest::newRow("unknown header field") << QByteArray("ID,TypeName,Income,Outcome,Balance,ActName,Note\n")
                                              << "line 1: the header names \"Note\", which is not a field";
        QTest::newRow("header lacks a field") << QByteArray("ID,TypeName,Income,Outcome,ActName\n")
                                              << "line 1: the header does not name the field Balance";
        QTest::newRow("field twice in the header") << QByteArray("ID,TypeName,Income,Outcome,Balance,id\n")
                                                   << "line 1: the header names ID twice";
        QTest::newRow("empty file") << QByteArray() << "the file is empty";
        QTest::newRow("not UTF-8") << kHeader + "8,\xC0\xAF,,,,\r\n" << "line 2: the text is not UTF-8";
    }
    void aBadLineImportsNothing()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, error);
        TestLedger file(sampleEntries());
        const QByteArray before = fileBytes(file.path());
        writeFile(QStringLiteral("in.csv"), bytes);
        for (const char* target : {"LEDGERDB.MDB", "NEW.MDB"}) {
            const ToolRun r = ledgerdb({QStringLiteral("import-csv"), QStringLiteral("in.csv"), QLatin1String(target)});
            QCOMPARE(r.status, 1);
            QVERIFY2(r.err.contains(QDir(file.dir()).filePath(QStringLiteral("in.csv")) + QStringLiteral(": ") + error), qPrintable(r.err));
            QVERIFY2(r.err.trimmed().endsWith(QLatin1String("Nothing was imported.")), qPrintable(r.err));
        }
        QCOMPARE(fileBytes(file.path()), before);
        QCOMPARE(QDir().entryList(QDir::Files | QDir::Hidden), QStringList({"in.csv", "LEDGERDB.MDB"}));
    }

    void exportRefusesWhatCantComeBackExactly()
    {
        TestLedger file(sampleEntries());
        file.exec(QStringLiteral("UPDATE AList SET Income = 'lots' WHERE ID = 4"));
        const ToolRun r = ledgerdb({QStringLiteral("export"), QStringLiteral("--output=out.csv")});
        QCOMPARE(r.status, 1);
        QVERIFY2(r.err.contains(QLatin1String("The entry with ID 4 holds a value that is not an amount: Income: \"lots\" is not a number")),
                 qPrintable(r.err));
        QVERIFY(!QFile::exists(QStringLiteral("out.csv")));
    }

    void exportNeverWritesOverAFile()
    {
        TestLedger file(sampleEntries());
        writeFile(QStringLiteral("out.csv"), "mine");
        const ToolRun r = ledgerdb({QStringLiteral("export"), QStringLiteral("--output"), QStringLiteral("out.csv")});
        QCOMPARE(r.status, 1);
        QVERIFY2(r.err.contains(QLatin1String("already exists; it was left as it is")), qPrintable(r.err));
        QCOMPARE(fileBytes(QStringLiteral("out.csv")), QByteArray("mine"));
    }
};

QTEST_GUILESS_MAIN(TestCsv)
#include "tst_csv.moc"
