// A ledger that keeps its balance, on both engines: the window's stores and
// deletes, and other programs' writes, leave every balance right (as
// "ledgerdb balance" checks it), the window shows what its own store made of
// the later balances, a failed store changes nothing, the history records each
// change once, and two users storing at once never compute from the same
// balance. The tool's commands over such a ledger are in tst_commands.cpp.
#include "ledger/BalanceKeeping.h"
#include "ledger/LedgerFile.h"
#include "ledger/LedgerHistory.h"
#include "platform/data/DataSet.h"
#include "platform/data/Field.h"
#include "platform/datagrid/DataGrid.h"
#include "support/BothEngines.h"
#include "support/ErrorMessage.h"
#include "support/KeyScript.h"
#include "support/LedgerDb.h"
#include "support/LedgerTable.h"
#include "support/LedgerWindow.h"

#include <QDir>
#include <QFile>
#include <QTest>
#include <atomic>
#include <functional>
#include <map>
#include <mutex>
#include <thread>

namespace {

using Steps = std::function<void(Table&)>;

// The balance of every entry, by ID, as the file or server holds it.
std::map<qint64, QString> storedBalances(const TestLedger& ledger)
{
    std::map<qint64, QString> balances;
    for (const Entry& e : ledger.rows())
        balances[*e.id] = e.balance;
    return balances;
}

// The same as the data set shows it.
std::map<qint64, QString> shownBalances(const Table& t)
{
    std::map<qint64, QString> balances;
    for (int row = 0; row < t.table->rowCount(); ++row)
        balances[t.text(row, ledger::kId).toLongLong()] = t.text(row, ledger::kBalance);
    return balances;
}

std::int64_t changesRecorded(const TestLedger& ledger)
{
    ledger::LedgerFile file(ledger.location());
    return ledger::History(file).count();
}

// "ledgerdb balance" finds every balance right, and the ledger keeping it.
void verifyKept(const TestLedger& ledger)
{
    const ToolRun r = ledgerdb({QStringLiteral("balance"), ledger.argument()});
    QVERIFY2(r.status == 0 && r.outText().startsWith(QLatin1String("All ")), qPrintable(r.outText() + r.err));
    QVERIFY2(r.outText().contains(QLatin1String("The ledger keeps its balance itself")), qPrintable(r.outText()));
}

// A kept ledger of `n` entries, outcomes 1, 2, 3, ...
std::vector<Entry> numbered(int n)
{
    std::vector<Entry> out;
    long long balance = 0;
    for (int i = 1; i <= n; ++i) {
        balance -= i;
        out.push_back(
            Entry{i, QStringLiteral("Outcome"), {}, QString::number(i), QString::number(balance), QStringLiteral("row %1").arg(i)});
    }
    return out;
}

}  // namespace

Q_DECLARE_METATYPE(Steps)

class TestKeeping : public BothEngines {
    Q_OBJECT

    std::unique_ptr<TestLedger> keptLedger(const std::vector<Entry>& entries = sampleEntries())
    {
        auto file = ledger(entries);
        file->keepBalance();
        return file;
    }

private slots:
    // What the window's data set does: each store or delete leaves every
    // balance right, the data set shows the balances as they now are, and
    // the history has recorded exactly the changes made.
    void storesAndDeletesKeepEveryBalanceRight_data()
    {
        QTest::addColumn<Steps>("steps");
        QTest::addColumn<int>("changes");
        QTest::newRow("an amount changed") << Steps([](Table& t) {
            t.table->moveTo(1);
            t.outcome->setAsString(QStringLiteral("20"));
            t.table->post();
        }) << 1;
        QTest::newRow("the first entry's amount") << Steps([](Table& t) {
            t.income->setAsString(QStringLiteral("250.01"));
            t.table->post();
        }) << 1;
        QTest::newRow("both amounts at once") << Steps([](Table& t) {
            t.table->moveTo(2);
            t.income->setAsString(QStringLiteral("1"));
            t.outcome->setAsString(QStringLiteral("1.5"));
            t.table->post();
        }) << 1;
        QTest::newRow("an amount emptied") << Steps([](Table& t) {
            t.table->moveTo(3);
            t.income->setAsString(QString());
            t.table->post();
        }) << 1;
        QTest::newRow("an entry added") << Steps([](Table& t) {
            t.table->insert(DataSet::Position::AtEnd);
            t.type->setAsString(QStringLiteral("Outcome"));
            t.outcome->setAsString(QStringLiteral("5"));
            t.name->setAsString(QStringLiteral("Tea"));
            t.table->post();
        }) << 1;
        // The added entry stands in the window's second row but comes last by
        // ID: the later balances are not in the window's order.
        QTest::newRow("an entry added in the middle, then the first changed") << Steps([](Table& t) {
            t.table->moveTo(1);
            t.table->insert(DataSet::Position::BeforeCurrent);
            t.outcome->setAsString(QStringLiteral("5"));
            t.table->moveTo(0);
            t.income->setAsString(QStringLiteral("90"));
            t.table->post();
        }) << 2;
        QTest::newRow("an entry deleted") << Steps([](Table& t) {
            t.table->moveTo(1);
            t.table->deleteCurrent();
        }) << 1;
        QTest::newRow("the first entry deleted") << Steps([](Table& t) { t.table->deleteCurrent(); }) << 1;
        QTest::newRow("a name changed") << Steps([](Table& t) {
            t.table->moveTo(2);
            t.name->setAsString(QStringLiteral("Tram"));
            t.table->post();
        }) << 1;
    }
    void storesAndDeletesKeepEveryBalanceRight()
    {
        QFETCH(Steps, steps);
        QFETCH(int, changes);
        auto file = keptLedger();
        Table t(file->location());
        t.open();
        QVERIFY(t.balance->isComputedAcrossRows());
        steps(t);
        verifyKept(*file);
        QCOMPARE(shownBalances(t), storedBalances(*file));
        QCOMPARE(changesRecorded(*file), changes);
    }

    // The window's store or delete at the top of a long ledger shows every
    // later balance as the ledger now holds it, whoever else wrote since the
    // window read it: another program (two amounts changed so that a single
    // later balance differs, or one balance written alone), or this very
    // connection past the data set (an amount, or one balance alone). A
    // single balance in the middle is one that no sample of the later rows
    // need look at.
    void laterBalancesShownAsTheLedgerHoldsThem_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<bool>("deletes");
        for (const char* before :
             {"nobody", "another program", "another program, one balance", "the same connection", "the same connection, one balance"}) {
            QTest::addRow("%s wrote, then a store", before) << QString::fromLatin1(before) << false;
            QTest::addRow("%s wrote, then a delete", before) << QString::fromLatin1(before) << true;
        }
    }
    void laterBalancesShownAsTheLedgerHoldsThem()
    {
        QFETCH(QString, before);
        QFETCH(bool, deletes);
        auto file = keptLedger(numbered(300));
        Table t(file->location());
        t.open();
        if (before == QLatin1String("another program")) {
            file->exec(QStringLiteral("UPDATE \"AList\" SET \"Outcome\" = \"Outcome\" + 3 WHERE \"ID\" = 150"));
            file->exec(QStringLiteral("UPDATE \"AList\" SET \"Outcome\" = \"Outcome\" - 3 WHERE \"ID\" = 151"));
        } else if (before == QLatin1String("another program, one balance")) {
            file->exec(QStringLiteral("UPDATE \"AList\" SET \"Balance\" = \"Balance\" + 7 WHERE \"ID\" = 150"));
        } else if (before == QLatin1String("the same connection")) {
            t.connection->engine().execute(
                SqlStatement{QStringLiteral("UPDATE \"AList\" SET \"Outcome\" = \"Outcome\" + 3 WHERE \"ID\" = 150"), {}},
                Operation::Update);
        } else if (before == QLatin1String("the same connection, one balance")) {
            t.connection->engine().execute(
                SqlStatement{QStringLiteral("UPDATE \"AList\" SET \"Balance\" = \"Balance\" + 7 WHERE \"ID\" = 150"), {}},
                Operation::Update);
        }
        t.table->moveTo(1);
        if (deletes) {
            t.table->deleteCurrent();
        } else {
            t.outcome->setAsString(QStringLiteral("0.5"));
            t.table->post();
        }
        // A balance written alone stays wrong, and is shown as it is.
        if (!before.endsWith(QLatin1String("one balance")))
            verifyKept(*file);
        QCOMPARE(shownBalances(t), storedBalances(*file));
    }

    // A ledger that does not keep its balance is shown and stored as before:
    // the window computes nothing, and nothing is read back.
    void aLedgerThatDoesNotKeepItsBalanceIsLeftAsItIs()
    {
        auto file = ledger(sampleEntries());
        Table t(file->location());
        t.open();
        QVERIFY(!t.balance->isComputedAcrossRows());
        t.table->moveTo(1);
        t.outcome->setAsString(QStringLiteral("20"));
        t.table->post();
        QCOMPARE(file->rows()[1].balance, QStringLiteral("87.5"));
        QCOMPARE(t.text(1, ledger::kBalance), QStringLiteral("87.5"));
        QCOMPARE(ledgerdb({QStringLiteral("balance"), file->argument()}).status, 1);
    }

    // Other programs write as they always have; their writes are balanced
    // and recorded too.
    void anotherProgramsWritesAreKept_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<int>("changes");
        QTest::newRow("an amount") << "UPDATE \"AList\" SET \"Outcome\" = 20 WHERE \"ID\" = 2" << 1;
        QTest::newRow("an entry added") << "INSERT INTO \"AList\" (\"TypeName\", \"Income\", \"ActName\") VALUES ('Income', 5, 'theirs')"
                                        << 1;
        QTest::newRow("an entry deleted") << "DELETE FROM \"AList\" WHERE \"ID\" = 1" << 1;
        QTest::newRow("an entry put back in the middle")
            << "DELETE FROM \"AList\" WHERE \"ID\" = 2; INSERT INTO \"AList\" (\"ID\", \"Outcome\") VALUES (2, 3.33)" << 2;
        QTest::newRow("every amount at once") << "UPDATE \"AList\" SET \"Income\" = coalesce(\"Income\", 0) + 1" << 4;
        QTest::newRow("every later entry deleted") << "DELETE FROM \"AList\" WHERE \"ID\" > 1" << 3;
        QTest::newRow("a wrong balance written with an amount")
            << "UPDATE \"AList\" SET \"Outcome\" = 1, \"Balance\" = 999 WHERE \"ID\" = 3" << 1;
        QTest::newRow("an entry added with a wrong balance") << "INSERT INTO \"AList\" (\"Outcome\", \"Balance\") VALUES (1, 12345)" << 1;
    }
    void anotherProgramsWritesAreKept()
    {
        QFETCH(QString, sql);
        QFETCH(int, changes);
        auto file = keptLedger();
        file->exec(sql);
        verifyKept(*file);
        QCOMPARE(changesRecorded(*file), changes);
    }

    // The balance work is not a change of the entries it moves: changing the
    // first amount of many entries records one change, not one per entry.
    void theHistoryDoesNotRecordTheBalanceWork()
    {
        auto file = keptLedger(numbered(300));
        Table t(file->location());
        t.open();
        t.outcome->setAsString(QStringLiteral("0.5"));
        t.table->post();
        QCOMPARE(changesRecorded(*file), 1);
        QCOMPARE(t.text(299, ledger::kBalance), QStringLiteral("-45149.5"));
        QCOMPARE(file->rows().back().balance, QStringLiteral("-45149.5"));
        // A program that writes a balance alone: a server sets it right, a
        // file leaves it (the one thing its triggers do not do). Neither is a
        // change of the entry.
        file->exec(QStringLiteral("UPDATE \"AList\" SET \"Balance\" = 7 WHERE \"ID\" = 5"));
        QCOMPARE(changesRecorded(*file), 1);
        QCOMPARE(ledgerdb({QStringLiteral("balance"), file->argument()}).status, onServer() ? 0 : 1);
    }

    void anIdCannotChange()
    {
        auto file = keptLedger();
        ledger::LedgerFile ledger(file->location());
        const QString error = errorMessage([&] {
            ledger.engine().execute(SqlStatement{QStringLiteral("UPDATE \"AList\" SET \"ID\" = 9 WHERE \"ID\" = 2"), {}},
                                    Operation::Update);
        });
        QCOMPARE(error, QStringLiteral("The database refused the row: %1. The change was not stored.")
                            .arg(QLatin1String(onServer() ? ledger::LedgerSql::kIdChanges : ledger::LedgerSql::kFileIdChanges)));
        QCOMPARE(file->rows(), sampleEntries());
    }

    // A ledger an earlier ledgerdb made keep its balance is taken as one
    // that keeps it, in the older form: the window shows it so and its
    // stores are kept; reading it (the window, balance, history, export)
    // changes nothing of it; balance says so and what brings it up to date;
    // balance --keep does, and what it recorded stays restorable.
    void aLedgerKeptInTheOlderFormIsTakenAsItIs()
    {
        auto file = ledger(sampleEntries());
        file->keepBalanceInOlderForm();
        auto form = [&] {
            ledger::LedgerFile ledger(file->location());
            return ledger::keepingForm(ledger);
        };
        QCOMPARE(form(), ledger::KeepingForm::Older);
        {
            Table t(file->location());
            t.open();
            QVERIFY(t.balance->isComputedAcrossRows());
            t.table->moveTo(1);
            t.outcome->setAsString(QStringLiteral("20"));
            t.table->post();
            QCOMPARE(shownBalances(t), storedBalances(*file));
        }
        const QByteArray bytes = onServer() ? QByteArray() : fileBytes(file->path());
        const std::vector<Entry> rows = file->rows();
        const ToolRun check = ledgerdb({QStringLiteral("balance"), file->argument()});
        QCOMPARE(check.status, 0);
        QVERIFY2(check.outText().contains(QLatin1String("The ledger keeps its balance itself and records every change of an entry "
                                                        "(1 change so far")),
                 qPrintable(check.outText()));
        QVERIFY2(check.outText().endsWith(QLatin1String("in the older form of an earlier ledgerdb, which lets a few statements of "
                                                        "other programs past (REPLACE of an entry, a change of rowid, an amount "
                                                        "that is not a number; on a server TRUNCATE), and on a server makes a "
                                                        "change of many entries at once slow; \"ledgerdb balance --keep\" brings it "
                                                        "up to date, keeping what it recorded.\n")),
                 qPrintable(check.outText()));
        for (const char* command : {"history", "export"})
            QCOMPARE(ledgerdb({QLatin1String(command), file->argument()}).status, 0);
        {
            Table t(file->location());
            t.open();
        }
        QCOMPARE(form(), ledger::KeepingForm::Older);
        QCOMPARE(file->rows(), rows);
        if (!onServer())
            QCOMPARE(fileBytes(file->path()), bytes);

        const ToolRun keep = ledgerdb({QStringLiteral("balance"), QStringLiteral("--keep"), file->argument()});
        QCOMPARE(keep.status, 0);
        QVERIFY2(keep.outText().endsWith(QStringLiteral("The ledger keeps its balance itself in today's form from now on, and goes on "
                                                        "recording every change of an entry in the table \"AList_history\" (1 change "
                                                        "so far).\n")),
                 qPrintable(keep.outText()));
        QCOMPARE(form(), ledger::KeepingForm::Current);
        QCOMPARE(file->rows(), rows);
        QVERIFY(!ledgerdb({QStringLiteral("balance"), file->argument()}).outText().contains(QLatin1String("older form")));
        const ToolRun restore = ledgerdb({QStringLiteral("restore"), file->argument(), QStringLiteral("1")});
        QVERIFY2(restore.status == 0, qPrintable(restore.err));
        QCOMPARE(file->rows(), sampleEntries());
        verifyKept(*file);
    }

    // A store that fails changes neither a balance nor the history, and
    // keeps the row as the user typed it.
    void aFailedStoreLeavesBalancesAndHistoryAlone_data()
    {
        QTest::addColumn<Steps>("steps");
        QTest::addColumn<QString>("error");
        const QString tooLarge = QStringLiteral(
            "The database refused the row: a balance would be more than an amount can hold "
            "(99999999.99 either way). The change was not stored.");
        QTest::newRow("its own balance too large") << Steps([](Table& t) {
            t.table->moveTo(3);
            t.income->setAsString(QStringLiteral("99999999.99"));
        }) << tooLarge;
        QTest::newRow("a later balance too large")
            << Steps([](Table& t) { t.income->setAsString(QStringLiteral("99999999.99")); }) << tooLarge;
        QTest::newRow("a new entry's balance too large") << Steps([](Table& t) {
            t.table->insert(DataSet::Position::AtEnd);
            t.income->setAsString(QStringLiteral("99999999.99"));
        }) << tooLarge;
        QTest::newRow("the ledger refuses the change") << Steps([](Table& t) {
            t.table->moveTo(1);
            t.outcome->setAsString(QStringLiteral("1"));
        }) << QString();
    }
    void aFailedStoreLeavesBalancesAndHistoryAlone()
    {
        QFETCH(Steps, steps);
        QFETCH(QString, error);
        auto file = keptLedger();
        file->exec(QStringLiteral("UPDATE \"AList\" SET \"ActName\" = 'Wages' WHERE \"ID\" = 1"));
        const std::vector<Entry> before = file->rows();
        Table t(file->location());
        t.open();
        steps(t);
        const DataSet::State state = t.table->state();
        const QString typed =
            t.table->text(t.table->currentRow(), ledger::kIncome) + u'/' + t.table->text(t.table->currentRow(), ledger::kOutcome);
        if (error.isEmpty())
            file->refuseUpdates(true);
        const QString message = errorMessage([&] { t.table->post(); });
        if (error.isEmpty())
            QVERIFY2(message.contains(QLatin1String("refused")), qPrintable(message));
        else
            QCOMPARE(message, error);
        QCOMPARE(file->rows(), before);
        QCOMPARE(changesRecorded(*file), 1);
        QCOMPARE(t.table->state(), state);
        QCOMPARE(t.table->text(t.table->currentRow(), ledger::kIncome) + u'/' + t.table->text(t.table->currentRow(), ledger::kOutcome),
                 typed);
        QCOMPARE(shownBalances(t).at(1), QStringLiteral("100"));
        verifyKept(*file);
    }

    // Entries added in bulk get their balances from the ledger and are each
    // recorded, whatever balance the file brings; one that would not fit
    // stops the import whole. A server runs its insert triggers after the
    // whole statement: done naively, every new entry shifted every later
    // one, and 2,000 entries took minutes.
    void anImportAddsEntriesWithTheirBalances_data()
    {
        QTest::addColumn<QString>("lastIncome");
        QTest::addColumn<QString>("error");
        QTest::addColumn<bool>("olderForm");
        QTest::newRow("balances given by the ledger") << QStringLiteral("3") << QString() << false;
        // Each amount fits; the two together are more than a balance can hold.
        QTest::newRow("a balance too large") << QStringLiteral("99999999.99")
                                             << QStringLiteral("a balance would be more than an amount can hold") << false;
        // The older form's row triggers on a server are switched off meanwhile.
        QTest::newRow("kept in the older form") << QStringLiteral("3") << QString() << true;
        QTest::newRow("kept in the older form, a balance too large")
            << QStringLiteral("99999999.99") << QStringLiteral("a balance would be more than an amount can hold") << true;
    }
    void anImportAddsEntriesWithTheirBalances()
    {
        QFETCH(QString, lastIncome);
        QFETCH(QString, error);
        QFETCH(bool, olderForm);
        constexpr int kAdded = 2000;
        auto file = ledger(numbered(300));
        if (olderForm)
            file->keepBalanceInOlderForm();
        else
            file->keepBalance();
        QByteArray csv = "ID,TypeName,Income,Outcome,Balance,ActName\n";
        for (int i = 1; i <= kAdded - 2; ++i)
            csv += QByteArray::number(i) + ",Outcome,,2,0,added\n";
        for (int i = kAdded - 1; i <= kAdded; ++i)
            csv += QByteArray::number(i) + ",Income," + lastIncome.toUtf8() + ",,0,last\n";
        const QString path = QDir(file->dir()).filePath(QStringLiteral("added.csv"));
        QFile out(path);
        QVERIFY(out.open(QIODevice::WriteOnly) && out.write(csv) == csv.size());
        out.close();
        const std::vector<Entry> before = file->rows();
        const ToolRun r = ledgerdb({QStringLiteral("import-csv"), path, file->argument()});
        if (!error.isEmpty()) {
            QCOMPARE(r.status, 1);
            QVERIFY2(r.err.contains(error), qPrintable(r.err));
            QCOMPARE(file->rows(), before);
            QCOMPARE(changesRecorded(*file), 0);
            verifyKept(*file);
            return;
        }
        QVERIFY2(r.status == 0, qPrintable(r.err));
        const std::vector<Entry> after = file->rows();
        QCOMPARE(int(after.size()), 300 + kAdded);
        QCOMPARE(after[299].balance, QStringLiteral("-45150"));
        QCOMPARE(after[300].balance, QStringLiteral("-45152"));
        QCOMPARE(after.back().balance, QString::number(-45150 - 2 * (kAdded - 2) + 6));
        QCOMPARE(changesRecorded(*file), kAdded);
        verifyKept(*file);
    }

    // An entry another program stored with an ID of its own above the
    // database's counter of new IDs (which a server does not move for it):
    // the entries an import adds come after it, and the import says which
    // IDs they got, whether the ledger keeps its balance or not.
    void anImportComesAfterAnIdOfAnotherProgramsOwn_data()
    {
        QTest::addColumn<bool>("kept");
        QTest::newRow("kept") << true;
        QTest::newRow("not kept") << false;
    }
    void anImportComesAfterAnIdOfAnotherProgramsOwn()
    {
        QFETCH(bool, kept);
        auto file = ledger(sampleEntries());
        file->exec(
            QStringLiteral("INSERT INTO \"AList\" (\"ID\", \"TypeName\", \"Income\", \"Balance\") VALUES (100, 'Income', 5, 105.24)"));
        if (kept)
            file->keepBalance();
        const ToolRun r = ledgerdb(
            {QStringLiteral("import-csv"), QStringLiteral("-"), file->argument(), QStringLiteral("--amount"), QStringLiteral("Amount")},
            "Amount\n-1.50\n2\n");
        QVERIFY2(r.status == 0, qPrintable(r.err));
        QCOMPARE(r.outText(),
                 QStringLiteral("Added 2 entries from the standard input to %1 with the new IDs 101 to 102\n").arg(file->name()));
        const std::vector<Entry> rows = file->rows();
        QCOMPARE(rows.size(), std::size_t(7));
        QCOMPARE(rows[5], (Entry{101, "Outcome", {}, "1.5", kept ? "103.74" : QString(), {}}));
        QCOMPARE(rows[6], (Entry{102, "Income", "2", {}, kept ? "105.74" : QString(), {}}));
        if (kept)
            verifyKept(*file);
    }

    // A writer with no right on a server's counter of new IDs stores an
    // entry with an ID of its own: the ledger moves the counter past it, so
    // that the next entry without one comes last.
    void theCounterOfNewIdsMovesPastAnIdOfAWritersOwn()
    {
        if (!onServer())
            QSKIP("a file numbers past the highest ID by itself");
        const QString second = testServerSecondUser();
        if (second.isEmpty())
            QSKIP("LEDGER_TEST_PG_USER2 is not set: no second user on the test server");
        auto file = keptLedger();
        file->exec(QStringLiteral("REVOKE ALL ON SEQUENCE \"AList_ID_seq\" FROM %1").arg(second));
        QCOMPARE(file->attempt(QStringLiteral("SELECT setval('\"AList_ID_seq\"', 50)"), second),
                 QStringLiteral("permission denied for sequence AList_ID_seq"));
        QCOMPARE(file->attempt(QStringLiteral("INSERT INTO \"AList\" (\"ID\", \"Outcome\") VALUES (100, 1);"
                                              " INSERT INTO \"AList\" (\"Outcome\") VALUES (2)"),
                               second),
                 QString());
        QCOMPARE(file->rows().back(), (Entry{101, {}, {}, "2", "97.24", {}}));
        verifyKept(*file);
    }

    // Two users store at once, each adding entries and changing amounts: no
    // one computes from a balance before theirs that the other is changing.
    void twoUsersStoringAtOnce()
    {
        const QString second = onServer() ? testServerSecondUser() : QString();
        if (onServer() && second.isEmpty())
            QSKIP("LEDGER_TEST_PG_USER2 is not set: no second user on the test server");
        auto file = keptLedger();
        std::atomic<int> failures{0};
        QStringList errors;
        std::mutex guard;
        auto user = [&](const ledger::Location& where, const QString& name) {
            Table t(where);
            t.open();
            for (int i = 0; i < 25; ++i) {
                try {
                    t.table->insert(DataSet::Position::AtEnd);
                    t.outcome->setAsString(QString::number(i + 1));
                    t.name->setAsString(name);
                    t.table->post();
                    // And an amount of one of the first entries, whose change moves every balance after it.
                    t.table->moveTo(i % 4);
                    t.income->setAsString(QStringLiteral("%1.%2").arg(i).arg(name.size()));
                    t.table->post();
                } catch (const DataError& e) {
                    const std::lock_guard<std::mutex> lock(guard);
                    errors << e.message();
                    ++failures;
                    t.table->cancel();
                }
            }
        };
        std::thread anna(user, file->location(), QStringLiteral("anna"));
        std::thread ben(user, file->location(second), QStringLiteral("ben!"));
        anna.join();
        ben.join();
        // Both changed the same first entries: a change that found the amount
        // changed by the other is refused as a conflict, and nothing else fails.
        for (const QString& e : errors)
            QVERIFY2(e == ConflictError::onStore().message(), qPrintable(e));
        QCOMPARE(file->rows().size(), std::size_t(54));
        verifyKept(*file);
    }

    // The road of a new user: the ledger the launcher makes ("ledgerdb
    // create"), a bank's file imported into it, then the window, an amount
    // changed and an entry added by keys: every balance right on screen and
    // in the ledger, which goes on keeping its balance.
    void aNewLedgerABanksFileAndTheWindow()
    {
        if (onServer())
            QSKIP("the window's own tests run on the file");
        LedgerWindow w({}, false, false, [](TestLedger& file) {
            QCOMPARE(ledgerdb({QStringLiteral("create"), file.path()}).status, 0);
            const QString bank = QDir(file.dir()).filePath(QStringLiteral("umsaetze.csv"));
            QFile out(bank);
            QVERIFY(out.open(QIODevice::WriteOnly));
            out.write(
                "Buchungstag;Verwendungszweck;Betrag\r\n01.03.2024;Gehalt;2.500,00\r\n02.03.2024;Miete;-820,50\r\n"
                "03.03.2024;Einkauf;-64,30\r\n");
            out.close();
            const ToolRun r =
                ledgerdb({QStringLiteral("import-csv"), bank, file.path(), QStringLiteral("--delimiter"), QStringLiteral("semicolon"),
                          QStringLiteral("--decimal"), QStringLiteral("comma"), QStringLiteral("--amount"), QStringLiteral("Betrag"),
                          QStringLiteral("--name"), QStringLiteral("Buchungstag Verwendungszweck")});
            QVERIFY2(r.status == 0 && r.outText().contains(QLatin1String("keeps its balance itself")), qPrintable(r.outText() + r.err));
        });
        QCOMPARE(w.cell(0, 4), QStringLiteral("2500.00"));
        QCOMPARE(w.cell(1, 4), QStringLiteral("1679.50"));
        QCOMPARE(w.cell(2, 4), QStringLiteral("1615.20"));
        play(w, QStringLiteral("click:1,3 type:800 Down"));
        QCOMPARE(w.cell(1, 3), QStringLiteral("800.00"));
        QCOMPARE(w.cell(1, 4), QStringLiteral("1700.00"));
        QCOMPARE(w.cell(2, 4), QStringLiteral("1635.70"));
        play(w, QStringLiteral("C-End Down type:5 Tab type:Pens Up"));
        QCOMPARE(w.cell(3, 4), QStringLiteral("1630.70"));
        verifyKept(w.file());
        QCOMPARE(changesRecorded(w.file()), 2);
        QCOMPARE(storedBalances(w.file()), (std::map<qint64, QString>{{1, "2500"}, {2, "1700"}, {3, "1635.7"}, {4, "1630.7"}}));
    }

    // The window itself, driven by keys: an amount typed and the row left
    // shows every later balance as the ledger now holds it; a deleted row
    // moves them back.
    void theWindowShowsTheBalancesItsStoresChanged()
    {
        if (onServer())
            QSKIP("the window's own tests run on the file");
        LedgerWindow w(sampleEntries(), true, false, [](TestLedger& file) { file.keepBalance(); });
        play(w, QStringLiteral("Down click:1,3 type:20 Down"));
        // Amounts show both decimals.
        QCOMPARE(w.cell(1, 3), QStringLiteral("20.00"));
        QCOMPARE(w.cell(1, 4), QStringLiteral("80.00"));
        QCOMPARE(w.cell(2, 4), QStringLiteral("72.75"));
        QCOMPARE(w.cell(3, 4), QStringLiteral("92.74"));
        w.boxes().answers = {dialogs::Answer::Ok};
        play(w, QStringLiteral("Up C-Del"));
        QCOMPARE(w.form().ADOTable1->rowCount(), 3);
        QCOMPARE(w.cell(1, 4), QStringLiteral("92.75"));
        QCOMPARE(w.cell(2, 4), QStringLiteral("112.74"));
        // A new entry gets its balance from the ledger, not from the window.
        play(w, QStringLiteral("C-End Down type:5 Tab type:Pens Up"));
        QCOMPARE(w.cell(3, 0), QStringLiteral("5"));
        QCOMPARE(w.cell(3, 3), QStringLiteral("5.00"));
        QCOMPARE(w.cell(3, 4), QStringLiteral("107.74"));
        verifyKept(w.file());
        Table again;
        again.open();
        for (int row = 0; row < 4; ++row)
            QCOMPARE(again.shown(row, ledger::kBalance), w.cell(row, 4));
    }
};

QTEST_MAIN(TestKeeping)
#include "tst_keeping.moc"
