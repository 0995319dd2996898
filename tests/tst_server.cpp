// The ledger on a PostgreSQL server: what only a server has — connections,
// users and passwords, permissions, timeouts — and the window over it. Every
// case needs the test server (LEDGER_TEST_PG) and is skipped without it.
#include "app/Unit1.h"
#include "ledger/LedgerSchema.h"
#include "platform/data/DataError.h"
#include "platform/data/DataSet.h"
#include "platform/data/Field.h"
#include "platform/data/postgres/PostgresEngine.h"
#include "platform/datagrid/DataGrid.h"
#include "support/BoxRecorder.h"
#include "support/ErrorMessage.h"
#include "support/LedgerTable.h"
#include "support/TestLedger.h"

#include <libpq-fe.h>
#include <QCoreApplication>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryFile>
#include <QTest>

#include <cstdio>
#include <functional>

namespace {

// Runs SQL on the test server as its test user; fails the test when it fails.
void serverExec(const QString& info, const QString& sql)
{
    PGconn* conn = PQconnectdb(info.toUtf8().constData());
    PQsetNoticeProcessor(
        conn, [](void*, const char*) {}, nullptr);
    PGresult* r = PQexec(conn, sql.toUtf8().constData());
    const ExecStatusType status = PQresultStatus(r);
    const QString error = QString::fromUtf8(PQerrorMessage(conn));
    PQclear(r);
    PQfinish(conn);
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK)
        QTest::qFail(qPrintable(QStringLiteral("SQL failed: %1 (%2)").arg(error, sql)), __FILE__, __LINE__);
}

// A role of the test's own that logs in with a password only, dropped at the
// end (make it before the ledger it reads, so that it outlives it).
class PasswordRole {
public:
    PasswordRole()
        : name_(QStringLiteral("ledger_pw_%1").arg(QCoreApplication::applicationPid())),
          password_(QString::number(QRandomGenerator::global()->generate64(), 36))
    {
        // The test's user is a member, so that it may end the role's sessions.
        serverExec(
            testServer(),
            QStringLiteral("DROP ROLE IF EXISTS %1; CREATE ROLE %1 LOGIN PASSWORD '%2'; GRANT %1 TO CURRENT_USER").arg(name_, password_));
    }
    ~PasswordRole()
    {
        qunsetenv("PGPASSFILE");
        serverExec(testServer(), QStringLiteral("DROP ROLE IF EXISTS %1").arg(name_));
    }
    // It may read the ledger, not change it.
    void mayRead(const TestLedger& file) const
    {
        file.exec(QStringLiteral("GRANT USAGE ON SCHEMA %1 TO %2; GRANT SELECT ON \"AList\" TO %2")
                      .arg(file.location().server.section(QStringLiteral("search_path="), 1).section(u'\'', 0, 0), name_));
    }
    // Points libpq at a password file holding `password` for this role.
    void usePasswordFile(const QString& password)
    {
        passFile_.reset(new QTemporaryFile);
        QVERIFY(passFile_->open());
        passFile_->write(QStringLiteral("*:*:*:%1:%2\n").arg(name_, password).toUtf8());
        passFile_->flush();
        QVERIFY(passFile_->setPermissions(QFile::ReadOwner | QFile::WriteOwner));
        qputenv("PGPASSFILE", QFile::encodeName(passFile_->fileName()));
    }
    QString name() const { return name_; }
    QString password() const { return password_; }

private:
    QString name_;
    QString password_;
    std::unique_ptr<QTemporaryFile> passFile_;
};

}  // namespace

class TestServer : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        if (testServer().isEmpty())
            QSKIP(kNoServer);
    }

    void connectionFailuresAreSaidInPlainWords_data()
    {
        QTest::addColumn<QString>("server");
        QTest::addColumn<QString>("reason");
        QTest::addColumn<QString>("detail");
        QTest::newRow("no server there") << "host=/nonexistent/folder dbname=ledger"
                                         << "no server answers there; it may not be running"
                                         << "No such file or directory";
        QTest::newRow("refused") << "host=127.0.0.1 port=1 dbname=ledger"
                                 << "no server answers there; it may not be running"
                                 << "Connection refused";
        QTest::newRow("no such database") << "%1 dbname=no_such_ledger"
                                          << "the server has no database of that name"
                                          << "database \"no_such_ledger\" does not exist";
        QTest::newRow("unknown user") << "%1 user=no_such_user"
                                      << "the server did not accept the user name and password"
                                      << "no password supplied";
        QTest::newRow("no such service") << "service=no_such_ledger_service"
                                         << "the service is not in the service file"
                                         << "definition of service \"no_such_ledger_service\" not found";
    }
    void connectionFailuresAreSaidInPlainWords()
    {
        QFETCH(QString, server);
        QFETCH(QString, reason);
        QFETCH(QString, detail);
        TestLedger file({}, true, Backend::Server);
        Table t(ledger::Location::atServer(server.replace(QLatin1String("%1"), testServer())));
        const QString error = t.openError();
        QVERIFY2(error.startsWith(QLatin1String("ADOTable1: Cannot open the database ")), qPrintable(error));
        QVERIFY2(error.contains(QStringLiteral(": %1 (").arg(reason)), qPrintable(error));
        QVERIFY2(error.contains(detail), qPrintable(error));
        QVERIFY(!t.connection->isConnected());
        QVERIFY(!t.table->isActive());
    }

    void passwordsAreNeverTakenFromTheConnectionString_data()
    {
        QTest::addColumn<QString>("server");
        QTest::newRow("keyword") << "%1 password=Hunter2secret";
        QTest::newRow("quoted") << "%1 password='Hunter2secret and more'";
        QTest::newRow("address") << "postgresql://ledgertest:Hunter2secret@localhost/ledgertest";
        QTest::newRow("address parameter") << "postgresql:///ledgertest?password=Hunter2secret";
    }
    void passwordsAreNeverTakenFromTheConnectionString()
    {
        QFETCH(QString, server);
        TestLedger file(sampleEntries(), true, Backend::Server);
        Table t(ledger::Location::atServer(server.replace(QLatin1String("%1"), file.location().server)));
        const QString error = t.openError();
        QVERIFY2(error.contains(QLatin1String("holds a password, which this program never takes")), qPrintable(error));
        QVERIFY2(!error.contains(QLatin1String("Hunter2")), qPrintable(error));
        QVERIFY(!t.connection->isConnected());
    }

    // The password comes from where libpq keeps it: here the password file.
    void passwordFromThePasswordFile()
    {
        PasswordRole role;
        TestLedger file(sampleEntries(), true, Backend::Server);
        role.mayRead(file);
        {
            Table t(file.location(role.name()));
            const QString error = t.openError();
            QVERIFY2(error.contains(QLatin1String("did not accept the user name and password (fe_sendauth: no password supplied)")),
                     qPrintable(error));
        }
        role.usePasswordFile(QStringLiteral("wrong") + role.password());
        {
            Table t(file.location(role.name()));
            const QString error = t.openError();
            QVERIFY2(
                error.contains(QStringLiteral("did not accept the user name and password (password authentication failed for user \"%1\")")
                                   .arg(role.name())),
                qPrintable(error));
            QVERIFY(!error.contains(role.password()));
        }
        role.usePasswordFile(role.password());
        Table t(file.location(role.name()));
        t.open();
        QCOMPARE(t.table->rowCount(), 4);
        QCOMPARE(t.text(1, 5), QStringLiteral("Lunch"));

        // Reading is all this role may do.
        t.name->setAsString(QStringLiteral("Changed"));
        const QString error = errorMessage([&] { t.table->post(); });
        QVERIFY2(error.startsWith(QLatin1String("You do not have permission to change the database ")), qPrintable(error));
        QVERIFY2(error.endsWith(QLatin1String("(permission denied for table AList). The change was not stored.")), qPrintable(error));
        QCOMPARE(t.table->state(), DataSet::State::Edit);
        QCOMPARE(file.rows()[0].name, QStringLiteral("Salary"));
    }

    void amountsAreStoredAsExactNumerics()
    {
        TestLedger file({}, true, Backend::Server);
        Table t(file.location());
        t.open();
        t.table->insert(DataSet::Position::AtEnd);
        t.income->setAsString(QStringLiteral("12.5"));
        t.outcome->setAsString(QStringLiteral("0.1"));
        t.balance->setAsString(QStringLiteral("-99999999.99"));
        t.table->post();
        PGconn* conn = PQconnectdb(file.location().server.toUtf8().constData());
        PGresult* r = PQexec(conn,
                             "SELECT \"Income\"::text, \"Outcome\"::text, \"Balance\"::text, pg_typeof(\"Income\")::text,"
                             " \"Outcome\" * 3 = 0.3 FROM \"AList\"");
        QCOMPARE(PQntuples(r), 1);
        const QStringList got{QString::fromUtf8(PQgetvalue(r, 0, 0)), QString::fromUtf8(PQgetvalue(r, 0, 1)),
                              QString::fromUtf8(PQgetvalue(r, 0, 2)), QString::fromUtf8(PQgetvalue(r, 0, 3)),
                              QString::fromUtf8(PQgetvalue(r, 0, 4))};
        PQclear(r);
        PQfinish(conn);
        QCOMPARE(got, QStringList({"12.50", "0.10", "-99999999.99", "numeric", "t"}));
    }

    // A store, a new row and a delete each go to the server as one statement
    // in one message exchange: no BEGIN or COMMIT of their own (the server
    // runs the statement as its own transaction), one Sync, one answer.
    void eachStoreIsOneRoundTrip()
    {
        TestLedger file(sampleEntries(), true, Backend::Server);
        Table t(file.location());
        t.open();
        PGconn* conn = static_cast<PostgresEngine&>(t.connection->engine()).handle();
        const auto messagesOf = [&](const std::function<void()>& work) {
            std::FILE* trace = std::tmpfile();
            PQtrace(conn, trace);
            PQsetTraceFlags(conn, PQTRACE_SUPPRESS_TIMESTAMPS);
            work();
            PQuntrace(conn);
            std::rewind(trace);
            QStringList sent;
            char line[4096];
            while (std::fgets(line, sizeof line, trace)) {
                const QStringList parts = QString::fromUtf8(line).trimmed().split(u'\t');
                if (parts.size() > 2 && parts[0] == QLatin1String("F"))
                    sent << parts[2];
                else if (parts.size() > 2 && parts[2] == QLatin1String("ReadyForQuery"))
                    sent << QStringLiteral("(answer)");
            }
            std::fclose(trace);
            return sent;
        };
        const QStringList oneStatement{"Parse", "Bind", "Describe", "Execute", "Sync", "(answer)"};
        QCOMPARE(messagesOf([&] {
                     t.name->setAsString(QStringLiteral("Changed"));
                     t.table->post();
                 }),
                 oneStatement);
        QCOMPARE(messagesOf([&] {
                     t.table->insert(DataSet::Position::AtEnd);
                     t.name->setAsString(QStringLiteral("New"));
                     t.table->post();
                 }),
                 oneStatement);
        QCOMPARE(t.id->asString(), QStringLiteral("5"));
        QCOMPARE(messagesOf([&] { t.table->deleteCurrent(); }), oneStatement);
        QCOMPARE(file.rows().size(), std::size_t(4));
        QCOMPARE(file.rows()[0].name, QStringLiteral("Changed"));
    }

    void tableMadeByCreateHasTheLedgersColumns()
    {
        TestLedger file({}, true, Backend::Server);
        auto engine = PostgresEngine::open(file.location().server);
        const TableInfo table = engine->describeTable(QStringLiteral("alist"));
        QCOMPARE(table.name, QStringLiteral("AList"));
        QStringList columns;
        for (const ColumnInfo& c : table.columns)
            columns << QStringLiteral("%1 %2 %3").arg(c.name, c.declaredType, columnKindName(c.kind));
        QCOMPARE(columns,
                 QStringList({"ID integer AutoInc", "TypeName character varying(50) WideString", "Income numeric(10,2) BCD",
                              "Outcome numeric(10,2) BCD", "Balance numeric(10,2) BCD", "ActName character varying(50) WideString"}));
        QVERIFY(table.keyIsColumn);
        QCOMPARE(table.key, QStringLiteral("ID"));
    }

    // A server that ended the session while the ledger sat idle (a restart,
    // an administrator) costs the user nothing: the next store goes over a
    // new connection.
    void droppedIdleConnectionIsMadeAgain()
    {
        TestLedger file(sampleEntries(), true, Backend::Server);
        Table t(file.location());
        t.open();
        const int pid = PQbackendPID(static_cast<PostgresEngine&>(t.connection->engine()).handle());
        file.exec(QStringLiteral("SELECT pg_terminate_backend(%1, 5000)").arg(pid));
        t.name->setAsString(QStringLiteral("After the restart"));
        t.table->post();
        QCOMPARE(file.rows()[0].name, QStringLiteral("After the restart"));
        QVERIFY(PQbackendPID(static_cast<PostgresEngine&>(t.connection->engine()).handle()) != pid);
    }

    void serverThatCannotBeReachedAgainFailsTheStoreClearly()
    {
        PasswordRole role;
        TestLedger file(sampleEntries(), true, Backend::Server);
        role.mayRead(file);
        role.usePasswordFile(role.password());
        Table t(file.location(role.name()));
        t.open();
        // The role loses its password: the connection can't be made again.
        serverExec(testServer(), QStringLiteral("ALTER ROLE %1 PASSWORD NULL").arg(role.name()));
        const int pid = PQbackendPID(static_cast<PostgresEngine&>(t.connection->engine()).handle());
        file.exec(QStringLiteral("SELECT pg_terminate_backend(%1, 5000)").arg(pid));
        t.name->setAsString(QStringLiteral("Changed"));
        const QString error = errorMessage([&] { t.table->post(); });
        QVERIFY2(error.startsWith(QLatin1String("Cannot open the database ")), qPrintable(error));
        QVERIFY2(error.contains(QLatin1String("password authentication failed")), qPrintable(error));
        QCOMPARE(t.table->state(), DataSet::State::Edit);
        QCOMPARE(t.name->asString(), QStringLiteral("Changed"));
    }

    void storeThatRunsTooLongIsStopped()
    {
        TestLedger file(sampleEntries(), true, Backend::Server);
        file.exec(
            QStringLiteral("CREATE FUNCTION slow() RETURNS trigger LANGUAGE plpgsql AS $$BEGIN PERFORM pg_sleep(5); RETURN NEW; END$$;"
                           " CREATE TRIGGER slow BEFORE UPDATE ON \"AList\" FOR EACH ROW EXECUTE FUNCTION slow()"));
        auto engine = PostgresEngine::open(file.location().server, {std::chrono::milliseconds(1000), std::chrono::milliseconds(200)});
        const TableInfo table = engine->describeTable(ledger::kTableName);
        const std::vector<ColumnSpec> name{{QStringLiteral("ActName"), ValueType::Text, 0}};
        const QString error = errorMessage(
            [&] { engine->updateRow(table, 1, name, {Value::ofText(QStringLiteral("Salary"))}, {Value::ofText(QStringLiteral("Slow"))}); });
        QVERIFY2(error.contains(QLatin1String("took too long to answer (canceling statement due to statement timeout)")),
                 qPrintable(error));
        QVERIFY(error.contains(QLatin1String("The change was not stored.")));
        QCOMPARE(file.rows()[0].name, QStringLiteral("Salary"));
    }

    void readOnlyServerShowsRowsAndRefusesStores()
    {
        TestLedger file(sampleEntries(), true, Backend::Server);
        QString server = file.location().server;
        server.replace(QLatin1String("options='"), QLatin1String("options='-c default_transaction_read_only=on "));
        Table t(ledger::Location::atServer(server));
        t.open();
        QVERIFY(t.connection->engine().isReadOnly());
        QCOMPARE(t.table->rowCount(), 4);
        t.name->setAsString(QStringLiteral("Changed"));
        const QString error = errorMessage([&] { t.table->post(); });
        QVERIFY2(error.endsWith(QLatin1String("is read-only. The change was not stored.")), qPrintable(error));
        QVERIFY_THROWS_EXCEPTION(DataError, t.table->deleteCurrent());
        QCOMPARE(file.rows().size(), std::size_t(4));
    }

    // Without a primary key of one whole-number column nothing names a row
    // for good: the rows show, stores and deletes are refused.
    void tableWithoutKeyIsReadOnly()
    {
        TestLedger file({}, false, Backend::Server);
        file.makeTable(
            QStringLiteral("ID integer, TypeName text, Income numeric(10,2), Outcome numeric(10,2),"
                           " Balance numeric(10,2), ActName text"));
        file.exec(QStringLiteral("INSERT INTO alist VALUES (1, 'Income', 5, NULL, 5, 'one'), (1, 'Income', 5, NULL, 5, 'one')"));
        Table t(file.location());
        t.open();
        QCOMPARE(t.table->rowCount(), 2);
        t.name->setAsString(QStringLiteral("two"));
        const QString error = errorMessage([&] { t.table->post(); });
        QVERIFY2(error.contains(QLatin1String("has no primary key of one whole-number column")), qPrintable(error));
        t.table->cancel();
        QVERIFY_THROWS_EXCEPTION(DataError, t.table->deleteCurrent());
    }

    // The snapshot streams the rows in COPY's text: every row, every
    // character that format escapes, nulls apart from the text "\N".
    void snapshotReadsEveryRowAndCharacter()
    {
        TestLedger file({}, true, Backend::Server);
        const int rows = 25000;
        file.exec(QStringLiteral("INSERT INTO \"AList\" (\"TypeName\", \"Outcome\", \"ActName\")"
                                 " SELECT 'Outcome', n / 100.0, 'row ' || n FROM generate_series(1, %1) AS n")
                      .arg(rows));
        const QStringList odd{QStringLiteral("tab\there"), QStringLiteral("line\nbreak\r"),         QStringLiteral("back\\slash\\"),
                              QStringLiteral("\\N"),       QString::fromUtf8("\b\f\v\x01\x1f end"), QStringLiteral("\\t not a tab"),
                              QStringLiteral("")};
        {
            Table t(file.location());
            t.open();
            for (const QString& text : odd) {
                t.table->insert(DataSet::Position::AtEnd);
                t.name->setAsString(text);
                t.type->setAsString(text.isEmpty() ? QString() : QStringLiteral("x"));
                t.table->post();
            }
        }
        Table t(file.location());
        t.open();
        QCOMPARE(t.table->rowCount(), rows + int(odd.size()));
        for (int row : {0, 9999, 10000, rows - 1}) {
            QCOMPARE(t.text(row, 0), QString::number(row + 1));
            QCOMPARE(t.text(row, 3), QString::number((row + 1) / 100.0, 'g', 12));
            QCOMPARE(t.text(row, 5), QStringLiteral("row %1").arg(row + 1));
        }
        for (int i = 0; i < int(odd.size()); ++i) {
            QCOMPARE(t.text(rows + i, 5), odd[i]);
            QCOMPARE(t.table->value(rows + i, 5).null, odd[i].isEmpty());
            QCOMPARE(t.table->value(rows + i, 2).null, true);
        }
        // The read left no transaction open: a store after it is stored.
        t.table->moveTo(rows - 1);
        t.name->setAsString(QStringLiteral("last"));
        t.table->post();
        QCOMPARE(file.rows()[std::size_t(rows - 1)].name, QStringLiteral("last"));
    }

    // A read given up half-way (here: the receiver of the rows fails) ends
    // the server's side of it too; the connection goes on working.
    void readGivenUpHalfWayLeavesTheConnectionUsable()
    {
        TestLedger file({}, true, Backend::Server);
        file.exec(QStringLiteral("INSERT INTO \"AList\" (\"ActName\") SELECT 'row ' || n FROM generate_series(1, 50000) AS n"));
        auto engine = PostgresEngine::open(file.location().server);
        const TableInfo table = engine->describeTable(ledger::kTableName);
        const std::vector<ColumnSpec> name{{QStringLiteral("ActName"), ValueType::Text, 0}};
        int seen = 0;
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, engine->readRows(table, name, [&](const RowReader&) {
            if (++seen == 100)
                throw std::runtime_error("enough");
        }));
        QCOMPARE(PQtransactionStatus(engine->handle()), PQTRANS_IDLE);
        const std::int64_t key = engine->insertRow(table, name, {Value::ofText(QStringLiteral("after"))});
        QCOMPARE(key, 50001);
        seen = 0;
        engine->readRows(table, name, [&](const RowReader& r) {
            ++seen;
            if (r.integer(1) == key)
                QCOMPARE(r.text(0), std::string_view("after"));
        });
        QCOMPARE(seen, 50001);
    }

    void windowOverTheServerLooksAsOverTheFile()
    {
        TestLedger file(sampleEntries(), true, Backend::Server);
        BoxRecorder boxes;
        TForm1 form(file.location());
        form.show();
        QCOMPARE(form.windowTitle(), QStringLiteral("Form1"));
        QVERIFY(form.ADOConnection1->connectionString().startsWith(QLatin1String("Provider=PostgreSQL;Data Source=")));
        QCOMPARE(form.DBGridEh1->model()->rowCount(), 4);
        QCOMPARE(form.ADOTable1->text(1, 3), QStringLiteral("12.5"));
        QVERIFY(boxes.boxes.empty());
    }

    void windowOverAServerThatIsNotThereShowsTwoBoxes()
    {
        BoxRecorder boxes;
        TForm1 form(ledger::Location::atServer(QStringLiteral("host=/nonexistent/folder dbname=ledger")));
        form.show();
        const QStringList errors = boxes.errors();
        QCOMPARE(errors.size(), 2);
        QVERIFY2(errors[0].startsWith(QLatin1String("Cannot open the database \"ledger\" at /nonexistent/folder:")), qPrintable(errors[0]));
        QVERIFY2(errors[1].startsWith(QLatin1String("ADOTable1: Cannot open the database")), qPrintable(errors[1]));
        QCOMPARE(form.DBGridEh1->model()->rowCount(), 0);
    }
};

QTEST_MAIN(TestServer)
#include "tst_server.moc"
