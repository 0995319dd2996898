// "ledgerdb import-jet": ledgers kept in Microsoft Access (Jet) files. The
// reader is tested on real Jet 3 and Jet 4 files made by others (see
// shared/testdata/jet/README.md), read where they are. The imports into a
// ledger on both engines are in tst_commands.cpp.
#include "import/JetFile.h"
#include "platform/data/DataError.h"
#include "support/JetFiles.h"
#include "support/LedgerDb.h"
#include "support/TestLedger.h"
#include "tools/Command.h"
#include "tools/JetImport.h"

#include <QDir>
#include <QFileInfo>
#include <QTest>

namespace {

// Turns hex digits into raw bytes in file order. Multi-byte values in the rows below are therefore
// written lowest byte first: "feff" is FE FF, which reads as 0xFFFE, or -2 in 16 bits.
QByteArray hex(const char* text)
{
    return QByteArray::fromHex(text);
}

}  // namespace

// The tests go from the inside out: single functions on bytes and strings first, then jet::File on
// real files, then the whole command through ledgerdb(), judged by its exit status, its messages
// and the files it leaves. Qt Test runs a slot once for each row its _data() partner adds, and
// QFETCH must name and type a column just as addColumn() did.
class TestJetImport : public QObject {
    Q_OBJECT
private slots:
    // --- values and kinds -------------------------------------------------

    void numbersAreReadExactly_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QByteArray>("bytes");
        // How many of the digits stand after the decimal point. Only the decimal rows use it;
        // currency has four places whatever is passed.
        QTest::addColumn<int>("scale");
        QTest::addColumn<QString>("text");  // "-" for none
        QTest::newRow("byte") << int(jet::Byte) << hex("ff") << 0 << "255";
        QTest::newRow("integer") << int(jet::Integer) << hex("feff") << 0 << "-2";
        QTest::newRow("long integer") << int(jet::LongInteger) << hex("5543de13") << 0 << "333333333";
        QTest::newRow("long integer, lowest") << int(jet::LongInteger) << hex("00000080") << 0 << "-2147483648";
        // Currency is an eight-byte integer counting ten-thousandths: 0x88B8 is 35000, so 3.5000.
        // The trailing zeros belong to the expected text.
        QTest::newRow("currency 3.5") << int(jet::Currency) << hex("b888000000000000") << 0 << "3.5000";
        // All bits set is -1 ten-thousandth. The whole part is 0, so the minus sign can't come
        // from it and has to be kept separately.
        QTest::newRow("currency -0.0001") << int(jet::Currency) << hex("ffffffffffffffff") << 0 << "-0.0001";
        // 2^63 - 1 ten-thousandths. These 19 digits are more than a double holds, so a conversion
        // by way of floating point would fail here.
        QTest::newRow("currency, largest") << int(jet::Currency) << hex("ffffffffffffff7f") << 0 << "922337203685477.5807";
        QTest::newRow("double 444.555") << int(jet::Double) << hex("7b14ae47e1c87b40") << 0 << "444.555";
        // The stored double is only the one nearest to 0.1; the text has to be the short form, not
        // the digits of the binary value.
        QTest::newRow("double 0.1") << int(jet::Double) << hex("9a9999999999b93f") << 0 << "0.1";
        // Large values are written out in full, without an exponent.
        QTest::newRow("double 1e20") << int(jet::Double) << hex("408cb5781daf1544") << 0 << "100000000000000000000";
        QTest::newRow("double -12.5") << int(jet::Double) << hex("00000000000029c0") << 0 << "-12.5";
        // Widened to a double, this single would read 0.10000000149, so its text has to be made
        // with a single's precision.
        QTest::newRow("single 0.1") << int(jet::Single) << hex("cdcccc3d") << 0 << "0.1";
        // A decimal is 17 bytes: a sign byte, 80 for negative, then four 32-bit groups. The
        // highest group comes first, but the bytes within a group run lowest first.
        QTest::newRow("decimal 1") << int(jet::Decimal) << hex("0000000000000000000000000001000000") << 0 << "1";
        QTest::newRow("decimal -1") << int(jet::Decimal) << hex("8000000000000000000000000001000000") << 0 << "-1";
        // 0x04D2 is 1234, and a scale of 2 puts the point before the last two digits.
        QTest::newRow("decimal 12.34") << int(jet::Decimal) << hex("00000000000000000000000000d2040000") << 2 << "12.34";
        // The number has fewer digits than the scale, so 5 must be filled up with zeros to 0.005.
        QTest::newRow("decimal 0.005") << int(jet::Decimal) << hex("0000000000000000000000000005000000") << 3 << "0.005";
        // The 1 stands in the second lowest group and so counts 2^32. Reading the groups in the
        // wrong order would show here.
        QTest::newRow("decimal 2^32") << int(jet::Decimal) << hex("0000000000000000000100000000000000") << 0 << "4294967296";
        // 2^128 - 1, which no 64-bit integer can hold, so all four groups must carry into one
        // another.
        QTest::newRow("decimal, largest") << int(jet::Decimal) << hex("00ffffffffffffffffffffffffffffffff") << 0
                                          << "340282366920938463463374607431768211455";
        // Two bytes where currency needs eight: the result is no value, rather than a number made
        // from part of one.
        QTest::newRow("wrong size") << int(jet::Currency) << hex("b888") << 0 << "-";
        QTest::newRow("not a number") << int(jet::Text) << hex("41") << 0 << "-";
    }
    void numbersAreReadExactly()
    {
        QFETCH(int, type);
        QFETCH(QByteArray, bytes);
        QFETCH(int, scale);
        QFETCH(QString, text);
        const auto got = jet::numberText(type, reinterpret_cast<const unsigned char*>(bytes.constData()), int(bytes.size()), scale);
        // A lone minus sign is never the text of a number, so it can stand for "no value" without
        // hiding a wrong result.
        QCOMPARE(got.value_or(QStringLiteral("-")), text);
    }

    void columnKindsFollowTheWindowsRules_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<bool>("autoNumber");
        QTest::addColumn<bool>("unicode");
        QTest::addColumn<QString>("kind");
        // This row and the next have the same stored type; the auto-number flag alone tells them
        // apart.
        QTest::newRow("auto-number") << int(jet::LongInteger) << true << true << "AutoInc";
        QTest::newRow("long integer") << int(jet::LongInteger) << false << true << "Integer";
        QTest::newRow("integer") << int(jet::Integer) << false << true << "SmallInt";
        QTest::newRow("byte") << int(jet::Byte) << false << true << "Word";
        QTest::newRow("currency") << int(jet::Currency) << false << true << "Currency";
        QTest::newRow("decimal") << int(jet::Decimal) << false << true << "BCD";
        QTest::newRow("double") << int(jet::Double) << false << true << "Float";
        QTest::newRow("Jet 4 text") << int(jet::Text) << false << true << "WideString";
        // The same stored type as the row above. Without the Unicode flag the text is of the
        // narrow kind.
        QTest::newRow("Jet 3 text") << int(jet::Text) << false << false << "String";
        QTest::newRow("memo") << int(jet::Memo) << false << true << "WideMemo";
        QTest::newRow("date") << int(jet::DateTime) << false << true << "DateTime";
        QTest::newRow("yes/no") << int(jet::Boolean) << false << true << "Boolean";
        QTest::newRow("replication ID") << int(jet::ReplicationId) << false << true << "Unknown";
    }
    void columnKindsFollowTheWindowsRules()
    {
        QFETCH(int, type);
        QFETCH(bool, autoNumber);
        QFETCH(bool, unicode);
        QFETCH(QString, kind);
        QCOMPARE(columnKindName(jet::columnKind(type, autoNumber, unicode)), kind);
    }

    void columnListsAreReadOrRefused_data()
    {
        QTest::addColumn<QString>("list");
        QTest::addColumn<QString>("result");  // "ID=E|TypeName=-|..." ("-" not named), or the usage error
        QTest::newRow("none") << ""
                              << "-|-|-|-|-|-";
        // Blanks around the field and the column name are dropped and the field matches in any
        // case, but the blank inside "Full name" stays.
        QTest::newRow("some, any case, blanks") << " id = E , ACTNAME=Full name"
                                                << "E|-|-|-|-|Full name";
        // An empty column name is not the same as a field left out: the fifth place holds an empty
        // text, not "-".
        QTest::newRow("no column") << "Balance="
                                   << "-|-|-|-||-";
        QTest::newRow("not a field") << "Amount=H"
                                     << "--columns: \"Amount\" is not a field of a ledger entry";
        QTest::newRow("no equals sign") << "ID"
                                        << "--columns: \"ID\" is not FIELD=COLUMN";
        // The repetition is found although the case differs, and the message spells the field in
        // the ledger's way.
        QTest::newRow("named twice") << "ID=A,id=B"
                                     << "--columns: ID is named twice";
    }
    void columnListsAreReadOrRefused()
    {
        QFETCH(QString, list);
        QFETCH(QString, result);
        try {
            // One body serves both kinds of row. A list wrongly accepted fails the comparison with
            // the expected message, and one wrongly refused fails in the handler, as no expected
            // list begins like a message.
            const tool::ColumnNames names = tool::parseColumnNames(list);
            QStringList shown;
            for (const auto& n : names)
                shown << n.value_or(QStringLiteral("-"));
            QCOMPARE(shown.join(u'|'), result);
        } catch (const tool::UsageError& e) {
            // Only the beginning is compared, so the message may go on with further help.
            QVERIFY2(e.message().startsWith(result), qPrintable(e.message()));
        }
    }

    // --- the files, through libmdb ------------------------------------------

    void readsTable1OfJet3AndJet4_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("textKind");
        QTest::newRow("Jet 3") << "testV1997.mdb"
                               << "Jet 3"
                               << "String";
        QTest::newRow("Jet 4") << "testV2003.mdb"
                               << "Jet 4"
                               << "WideString";
    }
    void readsTable1OfJet3AndJet4()
    {
        REQUIRE_JET_TESTDATA();
        QFETCH(QString, file);
        QFETCH(QString, format);
        QFETCH(QString, textKind);
        jet::File jet(jetFile(qPrintable(file)));
        QCOMPARE(jet.format(), format);
        QCOMPARE(jet.tableNames(), QStringList({"Table1", "Table2", "Table3", "Table4"}));
        // Asked for in capitals, the table is still found, and name() gives the spelling in the
        // file.
        const auto table = jet.table(QStringLiteral("TABLE1"));
        QCOMPARE(table->name(), QStringLiteral("Table1"));
        QStringList kinds;
        for (const ColumnInfo& c : table->columns())
            kinds << c.name + u':' + columnKindName(c.kind);
        QCOMPARE(kinds, QStringList({"A:" + textKind, "B:" + textKind, "C:Word", "D:SmallInt", "E:Integer", "F:Float", "G:DateTime",
                                     "H:Currency", "I:Boolean"}));
        QCOMPARE(table->rowCount(), 2);
        QStringList rows;
        // Columns are chosen by position, and the values come in the order of this list. Positions
        // 6 (the date) and 8 (the yes/no column) are left out, so H, at position 7, is the last
        // value.
        table->read({0, 1, 2, 3, 4, 5, 7}, [&](const std::vector<std::optional<QString>>& values) {
            QStringList row;
            for (const auto& v : values)
                row << v.value_or(QStringLiteral("(none)"));
            rows << row.join(u'|');
        });
        // Sorting frees the test from the order in which the file yields its rows. "abcdefg|..."
        // comes before "a|b|..." because "b" sorts before "|".
        rows.sort();
        QCOMPARE(rows, QStringList({"abcdefg|hijklmnop|2|222|333333333|444.555|3.5000", "a|b|0|0|0|0|0.0000"}));
    }

    void readsCompressedUnicodeTextAndAutoNumbers()
    {
        REQUIRE_JET_TESTDATA();
        jet::File file(jetFile("testUnicodeCompV2003.mdb"));
        const auto table = file.table(QStringLiteral("Table"));
        QCOMPARE(columnKindName(table->columns()[0].kind), QStringLiteral("AutoInc"));
        QCOMPARE(columnKindName(table->columns()[1].kind), QStringLiteral("WideString"));
        QStringList texts;
        table->read({0, 1}, [&](const std::vector<std::optional<QString>>& v) { texts << *v[0] + u'=' + *v[1]; });
        // A failed QCOMPARE returns from the test, so this check also guards the use of texts[7]
        // below.
        QCOMPARE(texts.size(), 8);
        QCOMPARE(texts.mid(0, 7),
                 QStringList({"1=only ascii chars", "2=ääkkösiä", "3=Мир",
                              QStringLiteral(
                                  "4=\u03F0\u03B1\u1F76 \u03C4\u1F79\u03C4' \u1F10\u03B3\u1F7C \u039A\u1F7B\u03F0\u03BB\u03C9\u03C0\u03B1"),
                              "5=漢字仮名交じり文", QStringLiteral("6=3L9\u001D52\u0002_AB(\u00A5\u0005!!V"), "7=ümlaut"}));
        // The last one holds every character from U+0001 to U+00FF.
        QString every;
        // The counter is wider than eight bits so that it can reach 0x100 and end the loop; an
        // unsigned 8-bit one would wrap from 0xFF to 0 and go on for ever.
        for (char16_t c = 1; c <= 0xFF; ++c)
            every += QChar(c);
        QCOMPARE(texts[7], QStringLiteral("8=") + every);
    }

    void readsDecimalColumns()
    {
        REQUIRE_JET_TESTDATA();
        jet::File file(jetFile("fixedNumericTestV2000.mdb"));
        const auto table = file.table(QStringLiteral("test"));
        QStringList kinds;
        for (const ColumnInfo& c : table->columns())
            kinds << columnKindName(c.kind);
        QCOMPARE(kinds, QStringList({"WideMemo", "BCD", "BCD", "BCD", "BCD", "BCD", "BCD"}));
        QStringList values;
        // Position 0, the memo, is left out because reading it is refused, as the end of this test
        // checks.
        table->read({1, 2, 3, 4, 5, 6}, [&](const std::vector<std::optional<QString>>& v) {
            for (const auto& x : v)
                values << x.value_or(QStringLiteral("(none)"));
        });
        // Six columns and six values, so the table has a single row; a further row would lengthen
        // the list and fail here.
        QCOMPARE(values, QStringList({"1", "0", "0", "4", "-1", "1"}));
        // A memo can't be an entry's text.
        QVERIFY_THROWS_EXCEPTION(DataError, table->read({0}, [](const auto&) {}));
    }

    void aFileThatIsNoJetFileIsRefused_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("error");
        QTest::newRow("garbage") << QByteArray(5000, 'x') << "is not a Microsoft Access (Jet) database";
        QTest::newRow("empty") << QByteArray() << "is not a Microsoft Access (Jet) database";
        // The length is given because the literal begins with a zero byte, at which a plain C
        // string would end. The 21 bytes get past the check for a Jet file, so the failure comes
        // later, with another message, when the zeros after them are read.
        QTest::newRow("only the header") << QByteArray("\x00\x01\x00\x00Standard Jet DB\x00\x01", 21) + QByteArray(8192, '\0')
                                         << "cannot be read";
    }
    void aFileThatIsNoJetFileIsRefused()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, error);
        // Set up before any relative file name is used: the names below are meant in this
        // directory, which starts without a ledger.
        TestLedger dir({}, false);
        QFile f(QStringLiteral("OLD.MDB"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        // Closing writes out what is still buffered, so that the command sees the whole file.
        f.close();
        const ToolRun r = ledgerdb({QStringLiteral("import-jet"), QStringLiteral("OLD.MDB"), QStringLiteral("NEW.MDB")});
        QCOMPARE(r.status, 1);
        QVERIFY2(r.err.contains(error), qPrintable(r.err));
        QVERIFY(!QFile::exists(QStringLiteral("NEW.MDB")));
        QCOMPARE(fileBytes(QStringLiteral("OLD.MDB")), bytes);
    }

    void aDamagedJetFileFailsWithWhatLibmdbSaid()
    {
        REQUIRE_JET_TESTDATA();
        TestLedger dir({}, false);
        // The beginning is kept, so the file is still taken for a Jet file; the reading then fails
        // on what was cut off.
        const QByteArray head = fileBytes(jetFile("testV1997.mdb")).left(3000);
        QFile f(QStringLiteral("OLD.MDB"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(head);
        f.close();
        const ToolRun r = ledgerdb({QStringLiteral("import-jet"), QStringLiteral("OLD.MDB"), QStringLiteral("NEW.MDB")});
        QCOMPARE(r.status, 1);
        // One message, with libmdb's own words in it, rather than libmdb's lines on their own.
        QCOMPARE(r.err.count(u'\n'), 1);
        QVERIFY2(r.err.contains(QLatin1String("cannot be read")), qPrintable(r.err));
        QVERIFY2(r.err.contains(QLatin1String("(libmdb said: ")), qPrintable(r.err));
        // Hidden files are listed too, so that a temporary file left by the failed import would be
        // noticed.
        QCOMPARE(QDir().entryList(QDir::Files | QDir::Hidden), QStringList{"OLD.MDB"});
    }

    // --- the whole import ---------------------------------------------------

    void goesBesideTheOldFileOnlyWhenNoLedgerIsThere()
    {
        REQUIRE_JET_TESTDATA();
        TestLedger dir({}, false);
        QVERIFY(QFile::copy(jetFile("testV2003.mdb"), QStringLiteral("OLD.MDB")));
        QDir().mkdir(QStringLiteral("elsewhere"));
        // The command runs from another directory than the old file's, which shows that "beside"
        // goes by the old file and not by the current directory.
        QDir::setCurrent(QStringLiteral("elsewhere"));
        // Only the old file is named, which leaves the place of the new ledger to the command.
        const QStringList args{QStringLiteral("import-jet"), QStringLiteral("../OLD.MDB"), QStringLiteral("--table"),
                               QStringLiteral("Table1"),     QStringLiteral("--columns"),  kTable1Columns};
        const ToolRun first = ledgerdb(args);
        // Going back comes before the checks, because a failed one leaves the test at once and
        // would leave the wrong current directory behind.
        QDir::setCurrent(dir.dir());
        QCOMPARE(first.status, 0);
        QVERIFY2(first.outText().contains(dir.path()), qPrintable(first.outText()));
        QCOMPARE(dir.rows().size(), std::size_t(2));
        // Kept to show at the end that the refused second run did not touch the ledger made by the
        // first.
        const QByteArray made = fileBytes(dir.path());
        QDir::setCurrent(QStringLiteral("elsewhere"));
        const ToolRun second = ledgerdb(args);
        QDir::setCurrent(dir.dir());
        QCOMPARE(second.status, 1);
        QVERIFY2(second.err.contains(QLatin1String("beside the old file already")), qPrintable(second.err));
        QVERIFY2(second.err.contains(QLatin1String("ledgerdb import-jet OLD.MDB NEW.MDB")), qPrintable(second.err));
        QCOMPARE(fileBytes(dir.path()), made);
    }

    void theOldFileIsLeftExactlyAsItWas()
    {
        REQUIRE_JET_TESTDATA();
        // A writable copy, so that a write would not be stopped by the file's mode.
        TestLedger dir({}, false);
        QVERIFY(QFile::copy(jetFile("testV2003.mdb"), QStringLiteral("OLD.MDB")));
        QVERIFY(QFile::setPermissions(QStringLiteral("OLD.MDB"), QFile::ReadOwner | QFile::WriteOwner));
        const QByteArray before = fileBytes(QStringLiteral("OLD.MDB"));
        // The time is compared as well as the bytes: a write that put the same bytes back would
        // pass the comparison of contents alone.
        const QDateTime modified = QFileInfo(QStringLiteral("OLD.MDB")).lastModified();
        QCOMPARE(ledgerdb({"import-jet", "OLD.MDB", "A.MDB", "--table", "Table1", "--columns", kTable1Columns}).status, 0);
        // An F is put before the column named for Outcome. The list is still well formed, so the
        // import fails with status 1 and not with the 2 of wrong usage.
        QCOMPARE(ledgerdb({"import-jet", "OLD.MDB", "B.MDB", "--table", "Table1", "--columns",
                           QString(kTable1Columns).replace("Outcome=", "Outcome=F")})
                     .status,
                 1);
        QCOMPARE(fileBytes(QStringLiteral("OLD.MDB")), before);
        QCOMPARE(QFileInfo(QStringLiteral("OLD.MDB")).lastModified(), modified);
        // A.MDB comes from the import that worked; the failed one leaves neither B.MDB nor a
        // temporary file.
        QCOMPARE(QDir().entryList(QDir::Files | QDir::Hidden), QStringList({"A.MDB", "OLD.MDB"}));
    }

    void wrongUsage_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("error");
        QTest::newRow("no file") << QStringList{"import-jet"} << "too few arguments";
        QTest::newRow("three files") << QStringList{"import-jet", "a", "b", "c"} << "too many arguments";
        // No file "a" is made for these rows, so the complaint about the field shows that the
        // arguments are checked before a file is opened.
        QTest::newRow("not a field") << QStringList{"import-jet", "a", "--columns", "Foo=A"} << "\"Foo\" is not a field";
        // One letter more than --table is refused, not taken as a near match.
        QTest::newRow("unknown option") << QStringList{"import-jet", "a", "--tables", "x"} << "unknown option \"--tables\"";
        QTest::newRow("option without value") << QStringList{"import-jet", "a", "--table"} << "the option --table needs a value";
    }
    void wrongUsage()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, error);
        TestLedger dir({}, false);
        const ToolRun r = ledgerdb(args);
        // Wrong usage ends with 2, which sets it apart from the 1 of an import that was tried and
        // failed.
        QCOMPARE(r.status, 2);
        QVERIFY2(r.err.contains(error), qPrintable(r.err));
        QVERIFY2(r.err.contains(QLatin1String("Try 'ledgerdb help import-jet'")), qPrintable(r.err));
    }
};

// Runs the tests with a QCoreApplication, so they need no display.
QTEST_GUILESS_MAIN(TestJetImport)
#include "tst_jetimport.moc"
