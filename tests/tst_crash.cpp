#include "support/TestLedger.h"

#include <sqlite3.h>
#include <QElapsedTimer>
#include <QProcess>
#include <QRandomGenerator>
#include <QTest>
#include <map>

// Kills a process that stores rows at random moments, many times over, and
// checks after each kill that the file is sound and holds every row the
// process said it stored, whole.
class TestCrash : public QObject {
    Q_OBJECT
private slots:
    void killedWhileStoring()
    {
        TestLedger file;
        QRandomGenerator random(20261215);
        std::map<qint64, qint64> promised;  // ID -> the value last reported stored
        qint64 next = 100;
        int kills = 0, reported = 0;
        QElapsedTimer clock;
        clock.start();
        while (kills < 60 && clock.elapsed() < 60000) {
            QProcess writer;
            writer.start(QStringLiteral(CRASH_WRITER_PATH), {file.dir(), QString::number(next)});
            QVERIFY(writer.waitForStarted());
            // Once it stores (start-up takes longer in sanitizer builds), kill it a
            // random moment later.
            writer.waitForReadyRead(20000);
            QTest::qWait(int(random.bounded(0, 40)));
            writer.kill();  // SIGKILL
            QVERIFY(writer.waitForFinished());
            ++kills;
            const QStringList lines = QString::fromLatin1(writer.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
            for (const QString& line : lines) {
                const QStringList parts = line.split(u' ');
                if (parts.size() != 3)
                    continue;  // the last line may have been cut by the kill
                promised[parts[1].toLongLong()] = parts[2].toLongLong();
                next = std::max(next, parts[2].toLongLong() + 1);
                ++reported;
            }
            next += 1000;  // values from a killed run that were never reported stay apart

            sqlite3* db = nullptr;
            // Opened for writing, as the next program to open the file would: a
            // transaction cut off by the kill is rolled back from its journal.
            QCOMPARE(sqlite3_open_v2(QFile::encodeName(file.path()).constData(), &db, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
            sqlite3_stmt* check = nullptr;
            sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &check, nullptr);
            QCOMPARE(sqlite3_step(check), SQLITE_ROW);
            QCOMPARE(QByteArray(reinterpret_cast<const char*>(sqlite3_column_text(check, 0))), QByteArray("ok"));
            sqlite3_finalize(check);
            sqlite3_close(db);

            std::map<qint64, qint64> found;
            for (const Entry& e : file.rows()) {
                // Whole: every amount and the name tell the same value.
                const qint64 cents = qRound64(e.income.toDouble() * 100);
                QCOMPARE(e.outcome, e.income);
                QCOMPARE(e.balance, e.income);
                QCOMPARE(e.name, QStringLiteral("row %1").arg(cents));
                found[*e.id] = cents;
            }
            for (const auto& [id, value] : promised) {
                QVERIFY2(found.count(id), qPrintable(QStringLiteral("row %1 was reported stored and is gone").arg(id)));
                // A later value may be in too: it was committed just before the kill.
                QVERIFY(found[id] >= value);
            }
        }
        qInfo("%d kills, %d stores reported, %zu rows in the file, nothing lost", kills, reported, promised.size());
        QVERIFY(kills >= 20);
        QVERIFY(reported > 0);
    }
};

QTEST_GUILESS_MAIN(TestCrash)
#include "tst_crash.moc"
