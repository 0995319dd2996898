#include "platform/data/DataError.h"
#include "platform/shell/ErrorBox.h"
#include "support/BoxRecorder.h"

#include <QApplication>
#include <QTest>

class TestShell : public QObject {
    Q_OBJECT
private slots:
    void title_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("title");
        QTest::newRow("plain") << "/usr/bin/Project1"
                               << "Project1";
        QTest::newRow("windows name") << "C:/Apps/Project1.exe"
                                      << "Project1";
        QTest::newRow("upper case") << "/opt/LEDGER.EXE"
                                    << "Ledger";
        QTest::newRow("first letter kept small") << "/opt/project1"
                                                 << "project1";
        QTest::newRow("first dot cuts") << "/opt/My.App.bin"
                                        << "My";
        QTest::newRow("mixed case") << "/x/CashLedger"
                                    << "Cashledger";
        QTest::newRow("dot first") << "/x/.hidden"
                                   << "";
        QTest::newRow("one letter") << "/x/Q.exe"
                                    << "Q";
        QTest::newRow("non-ASCII") << "/x/ÉCOLE.bin"
                                   << "École";
        QTest::newRow("folder with dots") << "/home/a.b/Tool"
                                          << "Tool";
    }
    void title()
    {
        QFETCH(QString, path);
        QFETCH(QString, title);
        QCOMPARE(errorbox::titleFromExecutable(path), title);
    }

    void fullStop_data()
    {
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("shown");
        QTest::newRow("letter") << "Field 'X' not found"
                                << "Field 'X' not found.";
        QTest::newRow("full stop") << "Done."
                                   << "Done.";
        QTest::newRow("exclamation") << "Stop!"
                                     << "Stop!";
        QTest::newRow("closing parenthesis") << "see (above)"
                                             << "see (above)";
        QTest::newRow("quote") << "named \"X\""
                               << "named \"X\"";
        QTest::newRow("digit") << "SelectedIndex = 3"
                               << "SelectedIndex = 3.";
        QTest::newRow("slash sorts after") << "a/b/"
                                           << "a/b/.";
        QTest::newRow("comma sorts before") << "one,"
                                            << "one,";
        QTest::newRow("question mark") << "why?"
                                       << "why?.";
        QTest::newRow("Chinese full stop") << "没有找到。"
                                           << "没有找到。.";
        QTest::newRow("empty") << ""
                               << "";
        QTest::newRow("blank") << "trailing "
                               << "trailing ";
    }
    void fullStop()
    {
        QFETCH(QString, message);
        QFETCH(QString, shown);
        QCOMPARE(errorbox::boxText(message), shown);
    }

    void errorBoxHasTitleIconAndOk()
    {
        BoxRecorder boxes;
        try {
            throw DataError(QStringLiteral("Something failed"));
        } catch (...) {
            errorbox::showCurrentException();
        }
        QCOMPARE(boxes.boxes.size(), std::size_t(1));
        const dialogs::Box& box = boxes.boxes.front();
        QCOMPARE(box.title, errorbox::titleFromExecutable(QCoreApplication::applicationFilePath()));
        QCOMPARE(box.title, QStringLiteral("tst_shell"));
        QCOMPARE(box.text, QStringLiteral("Something failed."));
        QCOMPARE(box.icon, dialogs::Icon::Critical);
        QCOMPARE(box.buttons, dialogs::Buttons::Ok);
    }
};

QTEST_MAIN(TestShell)
#include "tst_shell.moc"
