// The CSV format of "ledgerdb export" and "ledgerdb import-csv" (RFC 4180);
// the commands themselves, on both engines, are in tst_commands.cpp.
#include "support/ErrorMessage.h"
#include "tools/Csv.h"

#include <QTest>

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
        const QString message = errorMessage([&] { csv::parse(bytes); });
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
};

QTEST_GUILESS_MAIN(TestCsv)
#include "tst_csv.moc"
