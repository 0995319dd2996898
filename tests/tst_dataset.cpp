#include "ledger/LedgerSchema.h"
#include "ledger/LedgerStore.h"
#include "platform/data/Connection.h"
#include "platform/data/DataError.h"
#include "platform/data/DataSet.h"
#include "platform/data/Field.h"
#include "platform/data/SqliteEngine.h"
#include "support/LedgerTable.h"
#include "support/TestLedger.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTest>
#include <sqlite3.h>

namespace {

QString openError(Table& t)
{
    try {
        t.open();
    } catch (const DataError& e) {
        return e.message();
    }
    return QString();
}

void makeTable(const QString& columns)
{
    SqliteEngine::create(QStringLiteral("LEDGERDB.MDB"),
                         QStringLiteral("CREATE TABLE AList (%1);").arg(columns).toUtf8().constData());
}

const QString kAllColumns = QStringLiteral(
    "ID INTEGER PRIMARY KEY AUTOINCREMENT, TypeName NVARCHAR(50), Income DECIMAL(10,2), "
    "Outcome DECIMAL(10,2), Balance DECIMAL(10,2), ActName NVARCHAR(50)");

}  // namespace

class TestDataSet : public QObject {
    Q_OBJECT
private slots:
    void opensSnapshotWithFirstRowCurrent()
    {
        TestLedger file(sampleEntries());
        Table t;
        t.open();
        QCOMPARE(t.table->rowCount(), 4);
        QCOMPARE(t.table->currentRow(), 0);
        QCOMPARE(t.table->state(), DataSet::State::Browse);
        QCOMPARE(t.text(1, 0), QStringLiteral("2"));
        QCOMPARE(t.text(1, 1), QStringLiteral("Outcome"));
        QCOMPARE(t.text(1, 2), QString());
        QCOMPARE(t.text(1, 3), QStringLiteral("12.5"));
        QCOMPARE(t.text(3, 2), QStringLiteral("19.99"));
        QCOMPARE(t.text(3, 5), QStringLiteral("Gift"));
    }

    void openFailures_data()
    {
        QTest::addColumn<QString>("setup");
        QTest::addColumn<QString>("message");
        QTest::newRow("no file") << "none" << "there is no such file";
        QTest::newRow("not a database") << "garbage" << "is not a database file";
        QTest::newRow("empty file") << "empty" << "has no table \"AList\"";
        QTest::newRow("a folder") << "folder" << "it is a folder, not a file";
        QTest::newRow("no table") << "othertable" << "has no table \"AList\"";
        QTest::newRow("truncated") << "truncated" << "LEDGERDB.MDB";
        QTest::newRow("jet file") << "jet" << "is a Microsoft Access (Jet) database, not a SQLite one";
        QTest::newRow("ace file") << "ace" << "is a Microsoft Access (ACE) database, not a SQLite one";
        QTest::newRow("jet magic, other name") << "jetlike" << "is not a database file";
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
            QVERIFY(f.open(QIODevice::WriteOnly));
        } else if (setup == QLatin1String("folder")) {
            QVERIFY(QDir().mkdir(QStringLiteral("LEDGERDB.MDB")));
        } else if (setup == QLatin1String("othertable")) {
            SqliteEngine::create(QStringLiteral("LEDGERDB.MDB"), "CREATE TABLE Other (x);");
        } else if (setup == QLatin1String("jet") || setup == QLatin1String("ace") || setup == QLatin1String("jetlike")) {
            // The first page of an Access file: 00 01 00 00, the format's name, then the rest.
            const QByteArray name = setup == QLatin1String("jet") ? "Standard Jet DB"
                                    : setup == QLatin1String("ace") ? "Standard ACE DB" : "Standard Foo DB";
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(QByteArray("\x00\x01\x00\x00", 4) + name + QByteArray(4096 - 4 - name.size(), '\0'));
        } else if (setup == QLatin1String("truncated")) {
            ledger::create(QStringLiteral("LEDGERDB.MDB"));
            QVERIFY(f.open(QIODevice::ReadWrite));
            f.resize(1000);
        }
        f.close();
        Table t;
        const QString error = openError(t);
        QVERIFY2(error.startsWith(QLatin1String("ADOTable1: ")), qPrintable(error));
        QVERIFY2(error.contains(message), qPrintable(error));
        QVERIFY(!t.table->isActive());
        QCOMPARE(t.table->rowCount(), 0);
    }

    void missingField_data()
    {
        QTest::addColumn<QString>("field");
        for (const char* f : {"ID", "TypeName", "Income", "Outcome", "Balance", "ActName"})
            QTest::newRow(f) << QString::fromLatin1(f);
    }
    void missingField()
    {
        QFETCH(QString, field);
        TestLedger file({}, false);
        QStringList columns = kAllColumns.split(QStringLiteral(", "));
        columns.removeIf([&](const QString& c) { return c.startsWith(field + u' '); });
        makeTable(columns.join(QStringLiteral(", ")) + QStringLiteral(", Extra TEXT"));
        Table t;
        QCOMPARE(openError(t), QStringLiteral("ADOTable1: Field '%1' not found").arg(field));
    }

    void columnKinds_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("declared");
        QTest::addColumn<QString>("error");
        const QString ok;
        QTest::newRow("ID integer") << "ID" << "INTEGER PRIMARY KEY" << ok;
        QTest::newRow("ID smallint") << "ID" << "SMALLINT" << ok;
        QTest::newRow("ID word") << "ID" << "TINYINT" << ok;
        QTest::newRow("ID text") << "ID" << "TEXT" << "Type mismatch for field 'ID', expecting: AutoInc actual: WideString";
        QTest::newRow("ID large") << "ID" << "BIGINT" << "Type mismatch for field 'ID', expecting: AutoInc actual: LargeInt";
        QTest::newRow("TypeName varchar") << "TypeName" << "VARCHAR(10)" << ok;
        QTest::newRow("TypeName text") << "TypeName" << "TEXT" << ok;
        QTest::newRow("TypeName memo") << "TypeName" << "MEMO" << "Type mismatch for field 'TypeName', expecting: WideString actual: WideMemo";
        QTest::newRow("TypeName integer") << "TypeName" << "INTEGER" << "Type mismatch for field 'TypeName', expecting: WideString actual: Integer";
        QTest::newRow("Income float") << "Income" << "DOUBLE" << ok;
        QTest::newRow("Income currency") << "Income" << "CURRENCY" << ok;
        QTest::newRow("Income decimal other scale") << "Income" << "DECIMAL(18,4)" << ok;
        QTest::newRow("Income integer") << "Income" << "INTEGER" << "Type mismatch for field 'Income', expecting: BCD actual: Integer";
        QTest::newRow("Balance text") << "Balance" << "NVARCHAR(20)" << "Type mismatch for field 'Balance', expecting: BCD actual: WideString";
        QTest::newRow("ActName no type") << "ActName" << "" << "Type mismatch for field 'ActName', expecting: WideString actual: Blob";
    }
    void columnKinds()
    {
        QFETCH(QString, field);
        QFETCH(QString, declared);
        QFETCH(QString, error);
        TestLedger file({}, false);
        QStringList columns = kAllColumns.split(QStringLiteral(", "));
        for (QString& c : columns) {
            if (c.startsWith(field + u' '))
                c = field + u' ' + declared;
        }
        makeTable(columns.join(QStringLiteral(", ")));
        Table t;
        QCOMPARE(openError(t), error.isEmpty() ? QString() : QStringLiteral("ADOTable1: ") + error);
    }

    void fieldNamesBindWithoutLetterCase()
    {
        TestLedger file({}, false);
        makeTable(QStringLiteral("id INTEGER PRIMARY KEY, TYPENAME TEXT, income REAL, OUTCOME REAL, balance REAL, actname TEXT"));
        Table t;
        QCOMPARE(openError(t), QString());
    }

    void newRowGetsItsIdFromTheDatabase()
    {
        TestLedger file(sampleEntries());
        file.add({{10, QStringLiteral("Outcome"), {}, QStringLiteral("1"), {}, QStringLiteral("gone")}});
        file.exec(QStringLiteral("DELETE FROM AList WHERE ID = 10"));
        Table t;
        t.open();
        t.table->append();
        t.type->setAsString(QStringLiteral("Income"));
        t.income->setAsString(QStringLiteral("12.5"));
        t.name->setAsString(QStringLiteral("Refund"));
        t.table->post();
        QCOMPARE(t.table->state(), DataSet::State::Browse);
        QCOMPARE(t.id->asString(), QStringLiteral("11"));
        const auto rows = file.rows();
        QCOMPARE(rows.size(), std::size_t(5));
        QCOMPARE(describe(rows.back()), describe(Entry{11, QStringLiteral("Income"), QStringLiteral("12.5"), {}, {}, QStringLiteral("Refund")}));
    }

    void amountsAreStoredAsDecimalNumbers()
    {
        TestLedger file;
        Table t;
        t.open();
        t.table->append();
        t.income->setAsString(QStringLiteral("12.50"));
        t.outcome->setAsString(QStringLiteral("99999999.99"));
        t.balance->setAsString(QStringLiteral("-0.01"));
        t.table->post();
        sqlite3* db = nullptr;
        sqlite3_open(QFile::encodeName(file.path()).constData(), &db);
        sqlite3_stmt* s = nullptr;
        sqlite3_prepare_v2(db, "SELECT typeof(Income), Income, Outcome, Balance FROM AList", -1, &s, nullptr);
        QCOMPARE(sqlite3_step(s), SQLITE_ROW);
        QCOMPARE(QByteArray(reinterpret_cast<const char*>(sqlite3_column_text(s, 0))), QByteArray("real"));
        QCOMPARE(sqlite3_column_double(s, 1), 12.5);
        QCOMPARE(sqlite3_column_double(s, 2), 99999999.99);
        QCOMPARE(sqlite3_column_double(s, 3), -0.01);
        sqlite3_finalize(s);
        sqlite3_close(db);
    }

    void uneditedNewRowIsNotStored()
    {
        TestLedger file(sampleEntries());
        Table t;
        t.open();
        t.table->moveTo(2);
        t.table->insert();
        QCOMPARE(t.table->rowCount(), 5);
        QCOMPARE(t.table->currentRow(), 2);
        t.table->moveTo(4);  // the row that was 4th before the insert
        QCOMPARE(t.table->rowCount(), 4);
        QCOMPARE(t.table->currentRow(), 3);
        QCOMPARE(file.rows().size(), std::size_t(4));
    }

    void editedRowIsStoredOnRowChange()
    {
        TestLedger file(sampleEntries());
        Table t;
        t.open();
        t.table->moveTo(1);
        t.name->setAsString(QStringLiteral("Dinner"));
        QCOMPARE(t.table->state(), DataSet::State::Edit);
        QCOMPARE(file.rows()[1].name, QStringLiteral("Lunch"));
        t.table->moveTo(0);
        QCOMPARE(file.rows()[1].name, QStringLiteral("Dinner"));
        QCOMPARE(t.text(1, 5), QStringLiteral("Dinner"));
    }

    void deleteIsWrittenAtOnce()
    {
        TestLedger file(sampleEntries());
        Table t;
        t.open();
        t.table->moveTo(1);
        t.table->deleteCurrent();
        QCOMPARE(t.table->rowCount(), 3);
        QCOMPARE(t.text(1, 5), QStringLiteral("Bus"));
        const auto rows = file.rows();
        QCOMPARE(rows.size(), std::size_t(3));
        QCOMPARE(rows[1].name, QStringLiteral("Bus"));
    }

    void failedStoreKeepsTheRowInEditState()
    {
        TestLedger file(sampleEntries());
        Table t;
        t.open();
        file.exec(QStringLiteral("CREATE TRIGGER refuse BEFORE UPDATE ON AList BEGIN SELECT RAISE(ABORT, 'refused'); END"));
        t.name->setAsString(QStringLiteral("Changed"));
        t.income->setAsString(QStringLiteral("5"));
        QVERIFY_THROWS_EXCEPTION(DataError, t.table->moveTo(1));
        QCOMPARE(t.table->state(), DataSet::State::Edit);
        QCOMPARE(t.table->currentRow(), 0);
        QCOMPARE(t.name->asString(), QStringLiteral("Changed"));
        QCOMPARE(file.rows()[0].name, QStringLiteral("Salary"));
        file.exec(QStringLiteral("DROP TRIGGER refuse"));
        t.table->moveTo(1);
        QCOMPARE(file.rows()[0].name, QStringLiteral("Changed"));
        QCOMPARE(file.rows()[0].income, QStringLiteral("5"));
    }

    void refusedValuesLeaveTheRowIntact_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("text");
        QTest::newRow("long name") << "ActName" << QString(51, u'n');
        QTest::newRow("too many digits") << "Income" << "123456789";
        QTest::newRow("too many decimals") << "Outcome" << "0.001";
        QTest::newRow("not a number") << "Balance" << "12,5";
    }
    void refusedValuesLeaveTheRowIntact()
    {
        QFETCH(QString, field);
        QFETCH(QString, text);
        TestLedger file(sampleEntries());
        Table t;
        t.open();
        t.type->setAsString(QStringLiteral("Outcome"));
        try {
            t.table->findField(field)->setAsString(text);
            QFAIL("accepted");
        } catch (const DataError& e) {
            QVERIFY2(e.message().startsWith(field + QStringLiteral(": ")), qPrintable(e.message()));
        }
        QCOMPARE(t.type->asString(), QStringLiteral("Outcome"));
        QCOMPARE(t.income->asString(), QStringLiteral("100"));
        QCOMPARE(t.name->asString(), QStringLiteral("Salary"));
        t.table->post();
        QCOMPARE(describe(file.rows()[0]), describe(Entry{1, QStringLiteral("Outcome"), QStringLiteral("100"), {},
                                                          QStringLiteral("100"), QStringLiteral("Salary")}));
    }

    void unicodeTextRoundTrips()
    {
        TestLedger file;
        const QString text = QStringLiteral("午餐 café 😀 \u0301x") + QString(37, QChar(0x4E2D));
        QCOMPARE(text.size(), 50);
        {
            Table t;
            t.open();
            t.table->append();
            t.name->setAsString(text);
            t.table->post();
        }
        Table again;
        again.open();
        QCOMPARE(again.text(0, 5), text);
    }

    void otherProgramsRowsSurviveOurStores()
    {
        TestLedger file(sampleEntries());
        Table t;
        t.open();
        file.exec(QStringLiteral("INSERT INTO AList (TypeName, ActName) VALUES ('Outcome', 'theirs')"));
        t.table->append();
        t.name->setAsString(QStringLiteral("ours"));
        t.table->post();
        t.table->moveTo(2);
        t.name->setAsString(QStringLiteral("Tram"));
        t.table->post();
        const auto rows = file.rows();
        QCOMPARE(rows.size(), std::size_t(6));
        QCOMPARE(rows[4].name, QStringLiteral("theirs"));
        QCOMPARE(rows[5].name, QStringLiteral("ours"));
        QCOMPARE(rows[2].name, QStringLiteral("Tram"));
        QCOMPARE(t.id->asString(), QStringLiteral("3"));
    }

    void changesByOthersAreNotOverwritten()
    {
        TestLedger file(sampleEntries());
        Table t;
        t.open();
        file.exec(QStringLiteral("UPDATE AList SET Outcome = 13 WHERE ID = 2"));
        t.table->moveTo(1);
        t.outcome->setAsString(QStringLiteral("14"));
        QVERIFY_THROWS_EXCEPTION(ConflictError, t.table->post());
        QCOMPARE(t.table->state(), DataSet::State::Edit);
        QCOMPARE(t.outcome->asString(), QStringLiteral("14"));
        QCOMPARE(file.rows()[1].outcome, QStringLiteral("13"));
        t.table->cancel();

        // A change to another column of the same row does not conflict.
        t.name->setAsString(QStringLiteral("Brunch"));
        t.table->post();
        QCOMPARE(file.rows()[1].outcome, QStringLiteral("13"));
        QCOMPARE(file.rows()[1].name, QStringLiteral("Brunch"));

        // A row deleted by someone else can be neither stored nor deleted.
        file.exec(QStringLiteral("DELETE FROM AList WHERE ID = 3"));
        t.table->moveTo(2);
        t.name->setAsString(QStringLiteral("Taxi"));
        QVERIFY_THROWS_EXCEPTION(ConflictError, t.table->post());
        t.table->cancel();
        QVERIFY_THROWS_EXCEPTION(ConflictError, t.table->deleteCurrent());
        QCOMPARE(t.table->rowCount(), 4);
        QCOMPARE(file.rows().size(), std::size_t(3));
    }

    void amountsWrittenAsBinaryByOthersStillMatch()
    {
        TestLedger file;
        file.exec(QStringLiteral("INSERT INTO AList (ID, Income) VALUES (1, 0.1 + 0.2)"));
        Table t;
        t.open();
        QCOMPARE(t.text(0, 2), QStringLiteral("0.3"));
        t.income->setAsString(QStringLiteral("0.4"));
        t.table->post();
        QCOMPARE(file.rows()[0].income, QStringLiteral("0.4"));
    }

    void lockedFileFailsClearlyAndKeepsTheRow()
    {
        TestLedger file(sampleEntries());
        Table t;
        t.open();
        sqlite3* other = nullptr;
        sqlite3_open(QFile::encodeName(file.path()).constData(), &other);
        QCOMPARE(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
        t.name->setAsString(QStringLiteral("Bonus"));
        try {
            t.table->post();
            QFAIL("stored through a lock");
        } catch (const DataError& e) {
            QVERIFY2(e.message().contains(QLatin1String("locked by another program")), qPrintable(e.message()));
        }
        QCOMPARE(t.table->state(), DataSet::State::Edit);
        sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(other);
        t.table->post();
        QCOMPARE(file.rows()[0].name, QStringLiteral("Bonus"));
    }

    void fullDiskFailsClearlyAndKeepsTheRow()
    {
        TestLedger file(sampleEntries());
        Table t;
        t.open();
        sqlite3* db = static_cast<SqliteEngine&>(t.connection->engine()).handle();
        // The file may not grow: the next page it needs is refused as on a full disk.
        QCOMPARE(sqlite3_exec(db, "PRAGMA max_page_count = 2", nullptr, nullptr, nullptr), SQLITE_OK);
        int stored = 0;
        QString error;
        for (int i = 0; i < 2000 && error.isEmpty(); ++i) {
            t.table->append();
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
        QCOMPARE(t.outcome->asString(), QString::number(stored));
        QCOMPARE(int(file.rows().size()), 4 + stored);
        QCOMPARE(sqlite3_exec(db, "PRAGMA max_page_count = 1000000", nullptr, nullptr, nullptr), SQLITE_OK);
        t.table->post();
        QCOMPARE(int(file.rows().size()), 5 + stored);
        QCOMPARE(file.rows().back().outcome, QString::number(stored));
    }

    void damagedFileIsReportedAtOpen()
    {
        TestLedger file;
        std::vector<Entry> many;
        for (int i = 1; i <= 2000; ++i)
            many.push_back(Entry{i, QStringLiteral("Outcome"), {}, QString::number(i), {}, QString(40, u'x')});
        file.add(many);
        {
            QFile f(file.path());
            QVERIFY(f.open(QIODevice::ReadWrite));
            f.seek(f.size() / 2);
            f.write(QByteArray(8192, '\xA5'));
        }
        Table t;
        const QString error = openError(t);
        QVERIFY2(error.contains(QLatin1String("is damaged")), qPrintable(error));
        QVERIFY(!t.table->isActive());
    }

    // Any text that fits is stored and read back exactly, whatever its characters.
    void anyTextThatFitsRoundTrips()
    {
        TestLedger file;
        QRandomGenerator random(42);
        std::vector<QString> texts;
        for (int n = 0; n < 300; ++n) {
            QString s;
            const int length = int(random.bounded(1, 51));
            while (s.size() < length) {
                char32_t c = 0;
                switch (random.bounded(4)) {
                case 0: c = char32_t(random.bounded(0x20, 0x7F)); break;
                case 1: c = char32_t(random.bounded(0x80, 0xD800)); break;
                case 2: c = char32_t(random.bounded(0xE000, 0x10000)); break;
                default: c = char32_t(random.bounded(0x10000, 0x110000)); break;
                }
                if (QChar::requiresSurrogates(c) && s.size() + 2 > length)
                    continue;
                s += QString::fromUcs4(&c, 1);
            }
            texts.push_back(s);
        }
        texts.push_back(QString::fromUtf8("with\0NUL", 8));
        texts.push_back(QStringLiteral(" leading and trailing blanks "));
        {
            Table t;
            t.open();
            for (const QString& s : texts) {
                t.table->append();
                t.name->setAsString(s);
                t.type->setAsString(s.left(50));
                t.table->post();
            }
            t.table->append();
            QVERIFY_THROWS_EXCEPTION(DataError, t.name->setAsString(QString(51, u'x')));
            QVERIFY_THROWS_EXCEPTION(DataError, t.name->setAsString(QStringLiteral("😀").repeated(25) + u'x'));
        }
        Table again;
        again.open();
        QCOMPARE(again.table->rowCount(), int(texts.size()));
        for (int i = 0; i < int(texts.size()); ++i) {
            QCOMPARE(again.text(i, 5), texts[std::size_t(i)]);
            QCOMPARE(again.text(i, 1), texts[std::size_t(i)]);
        }
    }

    void readOnlyIdIsRefused()
    {
        TestLedger file(sampleEntries());
        Table t;
        t.open();
        QVERIFY_THROWS_EXCEPTION(DataError, t.id->setAsString(QStringLiteral("99")));
        QCOMPARE(t.table->state(), DataSet::State::Browse);
    }

    void oneTransactionStoresAllOrNothing()
    {
        TestLedger file;
        auto engine = SqliteEngine::open(file.path());
        const TableInfo table = engine->describeTable(QStringLiteral("AList"));
        const std::vector<ColumnSpec> name{{QStringLiteral("ActName"), ValueType::Text, 0}};
        auto insert = [&](const char* text) { engine->insertRow(table, name, {Value::ofText(QString::fromLatin1(text))}); };
        try {
            engine->inTransaction(QStringLiteral("test"), [&] {
                insert("first");
                engine->inTransaction(QStringLiteral("inner"), [&] { insert("second"); });
                QCOMPARE(engine->rowCount(table), 2);
                throw DataError(QStringLiteral("stop"));
            });
            QFAIL("the work's error was swallowed");
        } catch (const DataError& e) {
            QCOMPARE(e.message(), QStringLiteral("stop"));
        }
        QVERIFY(file.rows().empty());
        engine->inTransaction(QStringLiteral("test"), [&] {
            insert("first");
            engine->inTransaction(QStringLiteral("inner"), [&] { insert("second"); });
        });
        QCOMPARE(file.rows().size(), std::size_t(2));
        QCOMPARE(engine->rowCount(table), 2);
        insert("after");  // the connection is back to a transaction of its own per store
        QCOMPARE(file.rows().size(), std::size_t(3));
    }
};

QTEST_GUILESS_MAIN(TestDataSet)
#include "tst_dataset.moc"
