// What the user reads when a database fails: one wording for both engines,
// the operation deciding what the message adds. The engines' own tests
// (tst_dataset, tst_ledgerfile, tst_server, tst_permissions) show that each
// engine's errors come out as these kinds.
#include "platform/data/DataError.h"
#include "platform/data/Failure.h"
#include "support/ErrorMessage.h"

#include <QTest>

// Makes the enum known to Qt's type system, so that it can be a table column and be fetched by
// type; this has to stand at namespace level, before the first use.
Q_DECLARE_METATYPE(FailureKind)
Q_DECLARE_METATYPE(Operation)

class TestFailures : public QObject {
    Q_OBJECT
private slots:
    // The rows show how a message is put together: the kind gives the first sentence, the engine's
    // own words go into brackets, the operation then says what became of the data, and advice to
    // try again comes last. Refused and Other differ in putting the engine's words after a colon.
    void wording_data()
    {
        QTest::addColumn<FailureKind>("kind");
        QTest::addColumn<Operation>("operation");
        QTest::addColumn<QString>("detail");
        QTest::addColumn<QString>("message");
        using K = FailureKind;
        using O = Operation;
        // An empty detail must leave no trace, neither empty brackets nor a stray blank.
        const QString none;
        // Reading changes nothing, so the message goes straight from the cause to the advice.
        QTest::newRow("locked, reading") << K::Locked << O::Read << none
                                         << "The database \"db\" is locked by another program. Try again in a moment.";
        QTest::newRow("locked, storing") << K::Locked << O::Update << none
                                         << "The database \"db\" is locked by another program. The change was not stored. "
                                            "Try again in a moment.";
        // Write, which starts a transaction, gets the same words as Update: from the user's side a
        // change was lost either way.
        QTest::newRow("locked, starting a transaction") << K::Locked << O::Write << none
                                                        << "The database \"db\" is locked by another program. The change was "
                                                           "not stored. Try again in a moment.";
        // Load speaks of rows being added, so it says that nothing was added instead of that a
        // change was not stored.
        QTest::newRow("locked, loading") << K::Locked << O::Load << none
                                         << "The database \"db\" is locked by another program. Nothing was added. Try again "
                                            "in a moment.";
        // Unlike a lock, a read-only database does not free itself in a moment, so no advice to
        // retry follows. Delete shares the storing sentence here, though NoRowKey and Conflict
        // word it apart.
        QTest::newRow("read-only") << K::ReadOnly << O::Delete << none << "The database \"db\" is read-only. The change was not stored.";
        QTest::newRow("not a database") << K::NotADatabase << O::Open << none
                                        << "\"db\" is not a database file that this program can read.";
        QTest::newRow("damaged") << K::Damaged << O::Read << none << "The database \"db\" is damaged.";
        // The brackets go before the full stop and before the sentence about the change; the row
        // above shows the same kind without them.
        QTest::newRow("damaged, with the engine's words") << K::Damaged << O::Insert << "invalid page"
                                                          << "The database \"db\" is damaged (invalid page). The change was "
                                                             "not stored.";
        QTest::newRow("disk full") << K::DiskFull << O::Insert << none
                                   << "The disk holding the database \"db\" is full. The change was not stored.";
        // For this kind the operation picks the first sentence too: Open and Read speak of
        // reading, Update of changing.
        QTest::newRow("no permission to read") << K::NoPermission << O::Open << none
                                               << "Cannot open the database \"db\": you do not have permission to read it.";
        QTest::newRow("no permission to read, why") << K::NoPermission << O::Read << "permission denied for table AList"
                                                    << "Cannot open the database \"db\": you do not have permission to read it "
                                                       "(permission denied for table AList).";
        QTest::newRow("no permission to change") << K::NoPermission << O::Update << "permission denied for table AList"
                                                 << "You do not have permission to change the database \"db\" (permission "
                                                    "denied for table AList). The change was not stored.";
        QTest::newRow("connection lost, reading") << K::ConnectionLost << O::Read << "server closed the connection"
                                                  << "The connection to the database \"db\" was lost (server closed the "
                                                     "connection).";
        // When the connection breaks during a change, the server may have stored it before its
        // answer was lost. The message must therefore leave the outcome open; saying that it was
        // not stored could lead to a second entry.
        QTest::newRow("connection lost, storing") << K::ConnectionLost << O::Update << "server closed the connection"
                                                  << "The connection to the database \"db\" was lost (server closed the "
                                                     "connection). The change may or may not have been stored; open the "
                                                     "ledger again to see the rows as they are now.";
        // Here the server itself cancelled the statement, so the message can state the outcome and
        // advise another try.
        QTest::newRow("timed out") << K::TimedOut << O::Update << "canceling statement due to statement timeout"
                                   << "The database \"db\" took too long to answer (canceling statement due to statement "
                                      "timeout). The change was not stored. Try again in a moment.";
        QTest::newRow("out of resources") << K::OutOfResources << O::Insert << "out of memory"
                                          << "The server of the database \"db\" is out of resources (out of memory). The "
                                             "change was not stored.";
        QTest::newRow("no such table") << K::NoSuchTable << O::Update << "relation \"AList\" does not exist"
                                       << "The database \"db\" has no such table (relation \"AList\" does not exist). The "
                                          "change was not stored.";
        // Create adds its ending after a semicolon: the existing table was not touched.
        QTest::newRow("table there already") << K::TableExists << O::Create << "relation \"AList\" already exists"
                                             << "The database \"db\" has that table already (relation \"AList\" already "
                                                "exists); it was left as it is.";
        QTest::newRow("refused") << K::Refused << O::Insert << "CHECK constraint failed: x"
                                 << "The database refused the row: CHECK constraint failed: x. The change was not stored.";
        QTest::newRow("refused, loading") << K::Refused << O::Load << "\"ActName\" holds the character U+0000"
                                          << "The database refused the row: \"ActName\" holds the character U+0000. "
                                             "Nothing was added.";
        // A conflict names neither the database nor a detail, and it points to reopening the
        // ledger, because the rows on screen are out of date.
        QTest::newRow("conflict, storing") << K::Conflict << O::Update << none
                                           << "The row was changed or deleted by another program after it was read; your "
                                              "change was not stored. Open the ledger again to see the row as it is now.";
        QTest::newRow("conflict, deleting") << K::Conflict << O::Delete << none
                                            << "The row was changed or deleted by another program after it was read; it was "
                                               "not deleted. Open the ledger again to see the row as it is now.";
        // The table name comes from the failure's own table member, not from the detail, which is
        // empty here.
        QTest::newRow("no row key, storing") << K::NoRowKey << O::Update << none
                                             << "The table \"AList\" in the database \"db\" has no primary key of one "
                                                "whole-number column, so its rows cannot be told apart. The change was not "
                                                "stored.";
        QTest::newRow("no row key, deleting") << K::NoRowKey << O::Delete << none
                                              << "The table \"AList\" in the database \"db\" has no primary key of one "
                                                 "whole-number column, so its rows cannot be told apart. The row was not "
                                                 "deleted.";
        QTest::newRow("unreadable row") << K::UnreadableRow << O::Read << none
                                        << "The database \"db\" sent a row this program cannot read.";
        QTest::newRow("input or output") << K::InputOutput << O::Update << "disk I/O error"
                                         << "Reading or writing \"db\" failed (disk I/O error). The change was not stored.";
        // The fallback for what fits no other kind: the engine's words are all the reader has, so
        // they stand in full.
        QTest::newRow("anything else") << K::Other << O::Read << "no such function: frob"
                                       << "Database error in \"db\": no such function: frob.";
    }
    void wording()
    {
        QFETCH(FailureKind, kind);
        QFETCH(Operation, operation);
        QFETCH(QString, detail);
        QFETCH(QString, message);
        // A missing table the engine names (see tableAndReason) is said otherwise.
        const QString table = kind == FailureKind::NoSuchTable ? QString() : QStringLiteral("AList");
        // Members in order: kind, operation, database, detail, table, reason. The database name
        // arrives with its quotes already on, so the messages must not add a second pair.
        const Failure failure{kind, operation, QStringLiteral("\"db\""), detail, table, {}};
        QCOMPARE(describe(failure), message);
        // raise must throw with exactly the text describe gives, so that whoever catches the error
        // shows the same wording.
        QCOMPARE(errorMessage([&] { raise(failure); }), message);
    }

    // A table's name, where the failure is about it, and the reason a
    // database can't be opened.
    void tableAndReason_data()
    {
        QTest::addColumn<FailureKind>("kind");
        QTest::addColumn<QString>("detail");
        QTest::addColumn<QString>("message");
        // With a table name the sentence can be direct; without one, as in the wording rows, it
        // says "no such table" and leans on the detail.
        QTest::newRow("no table of that name") << FailureKind::NoSuchTable << QString() << "The database \"db\" has no table \"AList\".";
        QTest::newRow("rows there already") << FailureKind::NotEmpty << QString()
                                            << "The table \"AList\" in the database \"db\" already holds rows; nothing was "
                                               "added to it.";
        QTest::newRow("cannot open") << FailureKind::CannotOpen << QString() << "Cannot open the database \"db\": there is no such file.";
        // The reason comes first and the library's words follow in brackets, the same place the
        // detail takes elsewhere.
        QTest::newRow("cannot open, libpq's words") << FailureKind::CannotOpen << "Connection refused"
                                                    << "Cannot open the database \"db\": there is no such file (Connection "
                                                       "refused).";
    }
    void tableAndReason()
    {
        QFETCH(FailureKind, kind);
        QFETCH(QString, detail);
        QFETCH(QString, message);
        // The reason is passed in each row, but only the CannotOpen messages contain it; those in
        // turn get no table name.
        QCOMPARE(describe(Failure{kind, Operation::Read, QStringLiteral("\"db\""), detail,
                                  kind == FailureKind::CannotOpen ? QString() : QStringLiteral("AList"),
                                  QStringLiteral("there is no such file")}),
                 message);
    }

    void aConflictIsAConflictError()
    {
        const Failure conflict{FailureKind::Conflict, Operation::Update, QStringLiteral("\"db\""), {}, {}, {}};
        // raise must pick the more specific type for a conflict, so that callers can catch it
        // apart from other failures, and its text must equal that of the ready-made onStore error.
        QCOMPARE(errorMessage<ConflictError>([&] { raise(conflict); }), ConflictError::onStore().message());
        // Empty names are enough here, because the conflict wording uses none of them.
        QVERIFY_THROWS_EXCEPTION(ConflictError, raise(Failure{FailureKind::Conflict, Operation::Delete, {}, {}, {}, {}}));
        QCOMPARE(errorMessage([&] {
                     raise(Failure{FailureKind::Conflict, Operation::Delete, {}, {}, {}, {}});
                 }),
                 ConflictError::onDelete().message());
    }
};

QTEST_GUILESS_MAIN(TestFailures)
#include "tst_failures.moc"
