// The data set over a ledger file: the cases only a file can have (what may
// be at its path, how SQLite stores amounts, a full disk, a damaged file).
// The cases every engine shares are in tst_dataset.cpp.
#include "ledger/LedgerSchema.h"
#include "platform/data/DataError.h"
#include "platform/data/DataSet.h"
#include "platform/data/Field.h"
#include "platform/data/sqlite/SqliteEngine.h"
#include "support/LedgerTable.h"
#include "support/TestLedger.h"

#include <sqlite3.h>
#include <QDir>
#include <QFile>
#include <QTest>

// Opens SQLite ledger files through Table, which bundles a connection, a data set and its fields,
// and checks how the data set behaves when the file is unusual. Each test first prepares the file
// with TestLedger, by plain file writes or by SQL, and only then opens the Table on it. Results
// are checked from two sides: the state and texts of the data set, and the file itself, read back
// through rows() or a separate SQLite connection. Failures at open arrive as the text from
// openError(), failures at post() as a DataError.
class TestLedgerFile : public QObject {
    Q_OBJECT
private slots:
    // "setup" picks what openFailures() puts at the ledger's path, and "message" is a part of the
    // error it must lead to. "none" matches no branch there, so the path stays vacant.
    void openFailures_data()
    {
        QTest::addColumn<QString>("setup");
        QTest::addColumn<QString>("message");
        QTest::newRow("no file") << "none"
                                 << "there is no such file";
        QTest::newRow("not a database") << "garbage"
                                        << "is not a database file";
        QTest::newRow("empty file") << "empty"
                                    << "has no table \"AList\"";
        QTest::newRow("a folder") << "folder"
                                  << "it is a folder, not a file";
        QTest::newRow("truncated") << "truncated"
                                   << "LEDGERDB.MDB";
        QTest::newRow("jet file") << "jet"
                                  << "is a Microsoft Access (Jet) database, not a SQLite one";
        QTest::newRow("ace file") << "ace"
                                  << "is a Microsoft Access (ACE) database, not a SQLite one";
        // Begins with the same four bytes as the Access files but has another format name, so it
        // must get the general message: those bytes alone do not make it an Access file.
        QTest::newRow("jet magic, other name") << "jetlike"
                                               << "is not a database file";
    }
    void openFailures()
    {
        QFETCH(QString, setup);
        QFETCH(QString, message);
        TestLedger file({}, false);
        QFile f(QStringLiteral("LEDGERDB.MDB"));
        if (setup == QLatin1String("garbage")) {
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(QByteArray(4096, 'x'));
        } else if (setup == QLatin1String("empty")) {
            // Opening for writing is enough to create a file of 0 bytes. SQLite takes that for a
            // valid database without tables, so the error is about the missing table and not about
            // the format.
            QVERIFY(f.open(QIODevice::WriteOnly));
        } else if (setup == QLatin1String("folder")) {
            QVERIFY(QDir().mkdir(QStringLiteral("LEDGERDB.MDB")));
        } else if (setup == QLatin1String("jet") || setup == QLatin1String("ace") || setup == QLatin1String("jetlike")) {
            // The first page of an Access file: 00 01 00 00, the format's name, then the rest.
            const QByteArray name = setup == QLatin1String("jet")   ? "Standard Jet DB"
                                    : setup == QLatin1String("ace") ? "Standard ACE DB"
                                                                    : "Standard Foo DB";
            QVERIFY(f.open(QIODevice::WriteOnly));
            // The length 4 is needed because the bytes include NUL, at which a plain C string
            // would end. The padding brings the page to 4096 bytes: 4 + 15 for "Standard Jet DB" +
            // 4077 zeros.
            f.write(QByteArray("\x00\x01\x00\x00", 4) + name + QByteArray(4096 - 4 - name.size(), '\0'));
        } else if (setup == QLatin1String("truncated")) {
            ledger::create(QStringLiteral("LEDGERDB.MDB"));
            // ReadWrite keeps the contents, where WriteOnly would empty the file and repeat the
            // "empty" case. After the cut to 1000 bytes the 100-byte SQLite header is still there,
            // but the rest of the database is not.
            QVERIFY(f.open(QIODevice::ReadWrite));
            f.resize(1000);
        }
        // Flushes what was written; SQLite opens the file by itself and would otherwise not see
        // bytes still in QFile's buffer.
        f.close();
        Table t;
        const QString error = t.openError();
        QVERIFY2(error.startsWith(QLatin1String("ADOTable1: ")), qPrintable(error));
        QVERIFY2(error.contains(message), qPrintable(error));
        QVERIFY(!t.table->isActive());
        QCOMPARE(t.table->rowCount(), 0);
    }

    void amountsAreStoredAsDecimalNumbers()
    {
        TestLedger file;
        Table t;
        t.open();
        t.table->insert(DataSet::Position::AtEnd);
        t.income->setAsString(QStringLiteral("12.50"));
        t.outcome->setAsString(QStringLiteral("99999999.99"));
        t.balance->setAsString(QStringLiteral("-0.01"));
        t.table->post();
        sqlite3* db = nullptr;
        // A connection of its own reads what post() really left in the file, past any formatting
        // by the data set.
        sqlite3_open(QFile::encodeName(file.path()).constData(), &db);
        sqlite3_stmt* s = nullptr;
        sqlite3_prepare_v2(db, "SELECT typeof(Income), Income, Outcome, Balance FROM AList", -1, &s, nullptr);
        QCOMPARE(sqlite3_step(s), SQLITE_ROW);
        // "real" shows that SQLite holds a number, although the field was given text. The column's
        // text belongs to the statement, so it is copied into a QByteArray before
        // sqlite3_finalize.
        QCOMPARE(QByteArray(reinterpret_cast<const char*>(sqlite3_column_text(s, 0))), QByteArray("real"));
        QCOMPARE(sqlite3_column_double(s, 1), 12.5);
        QCOMPARE(sqlite3_column_double(s, 2), 99999999.99);
        QCOMPARE(sqlite3_column_double(s, 3), -0.01);
        sqlite3_finalize(s);
        sqlite3_close(db);
    }

    void amountsWrittenAsBinaryByOthersStillMatch()
    {
        TestLedger file;
        // As doubles, 0.1 + 0.2 gives 0.30000000000000004, not the double nearest to 0.3. The
        // field shows "0.3", and the post below must still reach this row, though the text shown
        // is not exactly the value stored.
        file.exec(QStringLiteral("INSERT INTO AList (ID, Income) VALUES (1, 0.1 + 0.2)"));
        Table t;
        t.open();
        QCOMPARE(t.text(0, 2), QStringLiteral("0.3"));
        t.income->setAsString(QStringLiteral("0.4"));
        t.table->post();
        QCOMPARE(file.rows()[0].income, QStringLiteral("0.4"));
    }

    void fullDiskFailsClearlyAndKeepsTheRow()
    {
        TestLedger file(sampleEntries());
        Table t;
        t.open();
        // The page limit belongs to one connection, so it has to be set on the data set's own
        // handle. The cast holds only because the ledger is a file and its engine is a
        // SqliteEngine.
        sqlite3* db = static_cast<SqliteEngine&>(t.connection->engine()).handle();
        // The file may not grow: the next page it needs is refused as on a full disk.
        QCOMPARE(sqlite3_exec(db, "PRAGMA max_page_count = 2", nullptr, nullptr, nullptr), SQLITE_OK);
        int stored = 0;
        QString error;
        // SQLite does not lower the limit below the file's present size, so some posts still fit
        // into pages already there. The bound of 2000 ends the loop if the error fails to come.
        for (int i = 0; i < 2000 && error.isEmpty(); ++i) {
            t.table->insert(DataSet::Position::AtEnd);
            t.name->setAsString(QString(50, QChar(u'a' + i % 26)));
            t.outcome->setAsString(QString::number(i));
            try {
                t.table->post();
                ++stored;
            } catch (const DataError& e) {
                error = e.message();
            }
        }
        QVERIFY2(error.contains(QLatin1String("is full")), qPrintable(error));
        QVERIFY(error.contains(QLatin1String("not stored")));
        QCOMPARE(t.table->state(), DataSet::State::Insert);
        // Each post before the failing one succeeded, so the failing i equals stored: if the post
        // with i = 30 fails, 30 rows were stored and the field still holds "30".
        QCOMPARE(t.outcome->asString(), QString::number(stored));
        QCOMPARE(int(file.rows().size()), 4 + stored);
        QCOMPARE(sqlite3_exec(db, "PRAGMA max_page_count = 1000000", nullptr, nullptr, nullptr), SQLITE_OK);
        // The same row is posted again without being typed anew. It makes the total 5 + stored:
        // the 4 sample entries, those from the loop and this one.
        t.table->post();
        QCOMPARE(int(file.rows().size()), 5 + stored);
        QCOMPARE(file.rows().back().outcome, QString::number(stored));
    }

    void damagedFileIsReportedAtOpen()
    {
        TestLedger file;
        std::vector<Entry> many;
        // Makes the file big enough, at 40 characters and more for each entry, that its middle
        // lies well inside the stored rows.
        for (int i = 1; i <= 2000; ++i)
            many.push_back(Entry{i, QStringLiteral("Outcome"), {}, QString::number(i), {}, QString(40, u'x')});
        file.add(many);
        {
            // The damage starts at the midpoint, so the header stays intact and the file still
            // passes for a SQLite database. The block closes the file, and so writes the bytes
            // out, before the Table opens it.
            QFile f(file.path());
            QVERIFY(f.open(QIODevice::ReadWrite));
            f.seek(f.size() / 2);
            f.write(QByteArray(8192, '\xA5'));
        }
        Table t;
        const QString error = t.openError();
        QVERIFY2(error.contains(QLatin1String("is damaged")), qPrintable(error));
        // Open has to fail as a whole: a data set left active would show only part of the entries.
        QVERIFY(!t.table->isActive());
    }

    // Any text that fits is stored and read back exactly, whatever its characters.
};

QTEST_GUILESS_MAIN(TestLedgerFile)
#include "tst_ledgerfile.moc"
