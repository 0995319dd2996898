/*
 * Checks how a table behaves when its ledger file cannot be read, and when it can be read but not
 * written. Each case builds its own ledger, narrows the file's permissions and only then opens the
 * table. Permission bits do not hold root back, so main first settles which user runs the cases:
 * as root it starts this same program again through runuser, passes the output through and returns
 * the child's exit code.
 */
#include "platform/data/DataError.h"
#include "support/ErrorMessage.h"
#include "support/LedgerTable.h"
#include "support/TestLedger.h"

#include <unistd.h>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTest>

// Files the user may not read or write. Root reads and writes everything, so
// as root these cases run again as the unprivileged user "nobody".
class TestPermissions : public QObject {
    Q_OBJECT
private slots:
    void unreadableFileIsReportedAtOpen()
    {
        TestLedger file(sampleEntries());
        QVERIFY(QFile::setPermissions(file.path(), QFile::WriteOwner));
        Table t;
        const QString error = errorMessage([&] { t.open(); });
        QVERIFY2(error.contains(QLatin1String("you do not have permission to read it")), qPrintable(error));
        QVERIFY(!t.table->isActive());
    }

    void readOnlyFileShowsItsRowsAndRefusesStores()
    {
        TestLedger file(sampleEntries());
        QVERIFY(QFile::setPermissions(file.path(), QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
        Table t;
        t.open();
        QCOMPARE(t.table->rowCount(), 4);
        QCOMPARE(t.text(1, 5), QStringLiteral("Lunch"));
        // The edit itself succeeds, since it only touches the row in memory; the refusal comes
        // with post().
        t.name->setAsString(QStringLiteral("Changed"));
        const QString error = errorMessage([&] { t.table->post(); });
        QVERIFY2(error.contains(QLatin1String("is read-only")), qPrintable(error));
        QVERIFY(error.contains(QLatin1String("not stored")));
        // A refused store keeps the row in Edit with the typed value, so the user's input is not
        // lost.
        QCOMPARE(t.table->state(), DataSet::State::Edit);
        QCOMPARE(t.name->asString(), QStringLiteral("Changed"));
        QVERIFY_THROWS_EXCEPTION(DataError, t.table->deleteCurrent());
        QCOMPARE(file.rows()[0].name, QStringLiteral("Salary"));
    }
};

int main(int argc, char** argv)
{
    // The marker keeps the second run from starting a third, and it is looked for only as the
    // first argument.
    const bool again = argc > 1 && qstrcmp(argv[1], "--unprivileged") == 0;
    if (geteuid() == 0 && !again) {
        // Can "nobody" run this program at all (every folder on its path open to others)?
        const QString self = QFileInfo(QString::fromLocal8Bit(argv[0])).absoluteFilePath();
        QProcess probe;
        probe.start(QStringLiteral("runuser"), {QStringLiteral("-u"), QStringLiteral("nobody"), QStringLiteral("--"),
                                                QStringLiteral("test"), QStringLiteral("-x"), self});
        // A probe that cannot start, takes over ten seconds, crashes or finds the program not
        // executable leads to the skip, which exits with 0 and so does not count as a failure.
        if (!probe.waitForFinished(10000) || probe.exitStatus() != QProcess::NormalExit || probe.exitCode() != 0) {
            std::printf(
                "SKIP: running as root, and the user \"nobody\" cannot run %s: the permission cases need an "
                "unprivileged user\n",
                argv[0]);
            return 0;
        }
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedChannels);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("TMPDIR"), QStringLiteral("/tmp"));
        env.insert(QStringLiteral("HOME"), QStringLiteral("/tmp"));
        child.setProcessEnvironment(env);
        child.setWorkingDirectory(QStringLiteral("/tmp"));
        // The marker goes before the caller's own arguments because main looks for it at argv[1].
        QStringList args{QStringLiteral("-u"), QStringLiteral("nobody"), QStringLiteral("--"), self, QStringLiteral("--unprivileged")};
        for (int i = 1; i < argc; ++i)
            args << QString::fromLocal8Bit(argv[i]);
        child.start(QStringLiteral("runuser"), args);
        child.waitForFinished(-1);
        // A crashed child has no usable exit code, so it is turned into 1.
        return child.exitStatus() == QProcess::NormalExit ? child.exitCode() : 1;
    }
    std::vector<char*> rest{argv[0]};
    // The marker is left out here, as QTest would reject an option it does not know.
    for (int i = again ? 2 : 1; i < argc; ++i)
        rest.push_back(argv[i]);
    // QCoreApplication keeps a reference to this count, so it has to be a variable that outlives
    // app.
    int restCount = int(rest.size());
    QCoreApplication app(restCount, rest.data());
    TestPermissions test;
    return QTest::qExec(&test, restCount, rest.data());
}

#include "tst_permissions.moc"
