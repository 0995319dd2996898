// Every command that walks a ledger holds one entry at a time: each runs on
// a ledger of 300,000 entries under an address-space limit that a command
// reading entry by entry fits with room to spare (it needs about 70 MB,
// most of it the libraries' own mappings), and one that holds the whole
// ledger does not (about 280 MB for the entries alone, more for an import).
// Both engines; the file's own copy too; imports of the export's own file
// and of a bank's, decoded, split and mapped a record at a time; a history
// of a change of every entry.
#include "support/BothEngines.h"
#include "support/LedgerDb.h"
#include "support/TestLedger.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTest>

namespace {

constexpr int kEntries = 300000;
constexpr qint64 kLimit = 160ll << 20;

ToolLimits limited()
{
    ToolLimits l;
    l.addressSpace = kLimit;
    l.deadlineMs = 120000;
    return l;
}

qsizetype lineCount(const QString& path)
{
    return fileBytes(path).count('\n');
}

// A bank's file of kEntries payments in windows-1252: two lines about the
// account above the header, semicolons, one signed amount with a decimal
// comma and thousands.
QByteArray bankFile()
{
    QByteArray out =
        "Kontoauszug Girokonto M\xE4rz 2024\r\n"
        "Konto;DE12 3456 7890 1234 5678 90;Stand;3.030,33 \x80\r\n"
        "Buchungstag;Betrag;Verwendungszweck\r\n";
    out.reserve(kEntries * 56);
    for (int i = 1; i <= kEntries; ++i) {
        const int cents = int(qint64(i) * 7919 % 250000) + 1;
        QByteArray whole = QByteArray::number(cents / 100);
        for (qsizetype at = whole.size() - 3; at > 0; at -= 3)
            whole.insert(at, '.');
        out += "01.03.2024;" + QByteArray(i % 3 ? "-" : "") + whole + ',' + QByteArray::number(cents % 100 + 100).mid(1) +
               ";\"Gr\xFC\xDF"
               "e aus M\xFCnchen Nr. " +
               QByteArray::number(i) + "\"\r\n";
    }
    return out;
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        QTest::qFail("cannot write the test's file", __FILE__, __LINE__);
}

}  // namespace

class TestStreaming : public BothEngines {
    Q_OBJECT

    // A ledger of kEntries outcomes of 1.00 each, their balances right.
    std::unique_ptr<TestLedger> bigLedger() const
    {
        auto big = ledger();
        if (onServer())
            big->exec(QStringLiteral("INSERT INTO \"AList\" (\"ID\", \"TypeName\", \"Outcome\", \"Balance\", \"ActName\")"
                                     " SELECT i, 'Outcome', 1, -i, 'entry number ' || i FROM generate_series(1, %1) AS i;"
                                     " SELECT setval(pg_get_serial_sequence('\"AList\"', 'ID'), %1)")
                          .arg(kEntries));
        else
            big->exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1)"
                                     " INSERT INTO AList (ID, TypeName, Outcome, Balance, ActName)"
                                     " SELECT i, 'Outcome', 1, -i, 'entry number ' || i FROM n")
                          .arg(kEntries));
        return big;
    }

private slots:
    void initTestCase()
    {
#if defined(__SANITIZE_ADDRESS__)
        QSKIP("AddressSanitizer reserves terabytes of address space: no limit fits it");
#endif
    }

    void exportToAFile()
    {
        auto big = bigLedger();
        const QString csv = QDir(big->dir()).filePath(QStringLiteral("out.csv"));
        ToolLimits toNowhere = limited();
        toNowhere.outputFile = QProcess::nullDevice();
        ToolRun r = ledgerdb({QStringLiteral("export"), big->argument()}, {}, toNowhere);
        QVERIFY2(r.status == 0, qPrintable(r.err));
        r = ledgerdb({QStringLiteral("export"), big->argument(), QStringLiteral("--output"), csv}, {}, limited());
        QVERIFY2(r.status == 0, qPrintable(r.err));
        QCOMPARE(lineCount(csv), kEntries + 1);
    }

    void import_data()
    {
        QTest::addColumn<QByteArray>("bank");  // none: the export of the ledger above
        QTest::addColumn<QStringList>("options");
        QTest::newRow("the export's own file") << QByteArray() << QStringList{};
        QTest::newRow("a bank's file: windows-1252, semicolons, decimal commas, lines above")
            << bankFile() << QStringList{"--encoding=windows-1252",
                                         "--delimiter",
                                         ";",
                                         "--decimal=comma",
                                         "--skip=2",
                                         "--amount=Betrag",
                                         "--name=Buchungstag Verwendungszweck"};
    }
    // Checked first without storing, then into a new ledger (its IDs kept),
    // then to one with entries (numbered anew), then again, when every
    // entry is in the ledger already: its entries are read once, compactly.
    void import()
    {
        QFETCH(QByteArray, bank);
        QFETCH(QStringList, options);
        auto fresh = ledger({}, false);
        const QString csv = QDir(fresh->dir()).filePath(QStringLiteral("in.csv"));
        if (bank.isEmpty()) {
            auto big = bigLedger();
            const ToolRun r = ledgerdb({QStringLiteral("export"), big->argument(), QStringLiteral("--output"), csv});
            QVERIFY2(r.status == 0, qPrintable(r.err));
        } else {
            writeFile(csv, bank);
        }
        ToolRun r = ledgerdb(QStringList{QStringLiteral("import-csv"), csv, fresh->argument(), QStringLiteral("--dry-run")} + options, {},
                             limited());
        QVERIFY2(r.status == 0, qPrintable(r.err));
        QVERIFY2(r.outText().contains(QStringLiteral("%1 entries read from").arg(kEntries)), qPrintable(r.outText()));
        r = ledgerdb(QStringList{QStringLiteral("import-csv"), csv, fresh->argument()} + options, {}, limited());
        QVERIFY2(r.status == 0, qPrintable(r.err));
        r = ledgerdb(QStringList{QStringLiteral("import-csv"), csv, fresh->argument(), QStringLiteral("--keep-duplicates")} + options, {},
                     limited());
        QVERIFY2(r.status == 0, qPrintable(r.err));
        QVERIFY2(r.outText().contains(QStringLiteral("new IDs %1 to %2").arg(kEntries + 1).arg(2 * kEntries)), qPrintable(r.outText()));
        r = ledgerdb(QStringList{QStringLiteral("import-csv"), csv, fresh->argument()} + options, {}, limited());
        QVERIFY2(r.status == 0, qPrintable(r.err));
        QVERIFY2(r.outText().startsWith(QStringLiteral("Every entry of ")), qPrintable(r.outText()));
        QVERIFY2(r.outText().contains(QStringLiteral("Left out %1 entries already in").arg(kEntries)), qPrintable(r.outText()));
    }

    void balanceAndItsFix()
    {
        auto big = bigLedger();
        ToolRun r = ledgerdb({QStringLiteral("balance"), big->argument()}, {}, limited());
        QVERIFY2(r.status == 0, qPrintable(r.err));
        // Every tenth wrong: corrections in several batches, and a server's
        // update of each row is slow.
        big->exec(QStringLiteral("UPDATE \"AList\" SET \"Balance\" = 0 WHERE \"ID\" % 10 = 0"));
        ToolLimits quiet = limited();
        quiet.outputFile = QProcess::nullDevice();
        r = ledgerdb({QStringLiteral("balance"), big->argument(), QStringLiteral("--fix")}, {}, quiet);
        QVERIFY2(r.status == 0, qPrintable(r.err));
        r = ledgerdb({QStringLiteral("balance"), big->argument()}, {}, limited());
        QVERIFY2(r.status == 0, qPrintable(r.err));
        QVERIFY2(r.outText().startsWith(QStringLiteral("All %1 balances of %2 are right\n").arg(kEntries).arg(big->name())),
                 qPrintable(r.outText()));
    }

    // A history of a change of every entry, listed a page of changes at a
    // time, newest first, every one of them.
    void history()
    {
        auto big = bigLedger();
        big->keepBalance();
        big->exec(QStringLiteral("UPDATE \"AList\" SET \"ActName\" = \"ActName\" || '!'"));
        const QString listed = QDir(big->dir()).filePath(QStringLiteral("history.txt"));
        ToolLimits toFile = limited();
        toFile.outputFile = listed;
        const ToolRun r = ledgerdb({QStringLiteral("history"), big->argument()}, {}, toFile);
        QVERIFY2(r.status == 0, qPrintable(r.err));
        const QList<QByteArray> lines = fileBytes(listed).split('\n');
        QCOMPARE(lines.size(), kEntries + 2);
        for (const int at : {0, 4999, 5000, kEntries - 1}) {
            const QByteArray start = "Change " + QByteArray::number(kEntries - at) + ", ";
            QVERIFY2(lines[at].startsWith(start) && lines[at].endsWith(" -> \"entry number " + QByteArray::number(kEntries - at) + "!\""),
                     lines[at].constData());
        }
        QVERIFY2(lines[kEntries].startsWith(QByteArray::number(kEntries) + " changes recorded in "), lines[kEntries].constData());
    }

    void copyToAFileAndBack()
    {
        auto big = bigLedger();
        TestLedger files({}, false);
        const QString copy = QDir(files.dir()).filePath(QStringLiteral("copy.mdb"));
        ToolRun r = ledgerdb({QStringLiteral("copy"), big->argument(), copy}, {}, limited());
        QVERIFY2(r.status == 0, qPrintable(r.err));
        auto back = ledger({}, false);
        r = ledgerdb({QStringLiteral("copy"), copy, back->argument()}, {}, limited());
        QVERIFY2(r.status == 0, qPrintable(r.err));
        r = ledgerdb({QStringLiteral("balance"), back->argument()}, {}, limited());
        QVERIFY2(r.status == 0, qPrintable(QStringLiteral("%1 %2").arg(r.status).arg(r.err)));
        QVERIFY2(r.outText().startsWith(QStringLiteral("All %1 balances of %2 are right\n").arg(kEntries).arg(back->name())),
                 qPrintable(r.outText()));
    }
};

QTEST_GUILESS_MAIN(TestStreaming)
#include "tst_streaming.moc"
