/*
 * Tests the window's placement twice: as plain arithmetic on rectangles, and with the real window
 * on simulated screens. For the second, windowOn() writes a screen layout to a file and starts
 * this same executable with --window; that run shows the form, prints its position and size and
 * exits, and the test compares the printed line with the expected one. A process of its own is
 * needed because Qt reads the platform and the scale factor once, when the application object is
 * made.
 */
#include "app/Unit1.h"
#include "platform/shell/WindowPlacement.h"
#include "support/BoxRecorder.h"
#include "support/TestLedger.h"

#include <QApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>

// The window keeps its designed place, 337, 255 with an outer size of
// 671 x 347, where that fits on the screen, and is moved just enough to be
// whole where it does not.
namespace {

// The window's place and client size as the program makes it, in a process
// of its own whose offscreen screen is `screens` (JSON) at `scale`.
QString windowOn(const QString& screens, const QString& scale)
{
    // The folder is deleted when this function returns, so it outlasts the child that reads the
    // layout from it.
    QTemporaryDir dir;
    QFile config(dir.filePath(QStringLiteral("screens.json")));
    if (!config.open(QIODevice::WriteOnly))
        return QStringLiteral("no config");
    config.write(QStringLiteral("{\"screens\": [%1]}").arg(screens).toUtf8());
    // Closing flushes the layout to disk before the child is started.
    config.close();
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen:configfile=") + config.fileName());
    env.insert(QStringLiteral("QT_SCALE_FACTOR"), scale);
    p.setProcessEnvironment(env);
    p.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--window")});
    // A child that fails to start or prints nothing yields an empty string, which then fails the
    // comparison in the test.
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

QString screen(int x, int y, int width, int height)
{
    // The counter runs across calls, so two screens in one layout get different names.
    static int n = 0;
    return QStringLiteral("{\"name\": \"s%1\", \"x\": %2, \"y\": %3, \"width\": %4, \"height\": %5}")
        .arg(++n)
        .arg(x)
        .arg(y)
        .arg(width)
        .arg(height);
}

}  // namespace

class TestPlacement : public QObject {
    Q_OBJECT
private slots:
    void wholeWithin_data()
    {
        QTest::addColumn<QRect>("available");
        QTest::addColumn<QRect>("placed");
        const QRect designed(337, 255, 671, 347);
        QTest::newRow("fits") << QRect(0, 0, 1024, 768) << designed;
        // The edges touch exactly: 337 + 671 = 1008 and 255 + 347 = 602, so nothing moves.
        QTest::newRow("fits exactly") << QRect(0, 0, 1008, 602) << designed;
        QTest::newRow("a panel above that leaves room") << QRect(0, 32, 1024, 736) << designed;
        // Only x moves, to 800 - 671 = 129; the bottom edge at 602 is still within 800.
        QTest::newRow("too narrow") << QRect(0, 0, 800, 800) << QRect(129, 255, 671, 347);
        QTest::newRow("too low") << QRect(0, 0, 1280, 600) << QRect(337, 253, 671, 347);
        QTest::newRow("both") << QRect(0, 0, 800, 600) << QRect(129, 253, 671, 347);
        // A window wider than the area is cut to its width and starts at its left edge, while y
        // still only moves up, to 480 - 347 = 133.
        QTest::newRow("narrower than the window") << QRect(0, 0, 640, 480) << QRect(0, 133, 640, 347);
        QTest::newRow("smaller than the window") << QRect(0, 0, 320, 240) << QRect(0, 0, 320, 240);
        // The area's right edge is at 100 + 800 = 900, so x becomes 900 - 671 = 229.
        QTest::newRow("a panel at the left") << QRect(100, 0, 800, 600) << QRect(229, 253, 671, 347);
        QTest::newRow("a screen to the right of another") << QRect(1920, 0, 1024, 768) << QRect(1920, 255, 671, 347);
        // The area ends at y = 0, so the window moves up to 0 - 347 = -347, and negative
        // coordinates are valid results.
        QTest::newRow("a screen above another") << QRect(0, -768, 1024, 768) << QRect(337, -347, 671, 347);
        QTest::newRow("no free area: left as it is") << QRect() << designed;
    }
    void wholeWithin()
    {
        QFETCH(QRect, available);
        QFETCH(QRect, placed);
        QCOMPARE(placement::wholeWithin(QRect(337, 255, 671, 347), available), placed);
    }

    // The program's own window; the size is the client area, 8 x 27 less than
    // the frame the design gives it.
    void theWindowOnSmallScreens_data()
    {
        QTest::addColumn<QString>("screens");
        QTest::addColumn<QString>("scale");
        QTest::addColumn<QString>("window");
        QTest::newRow("1024 x 768") << screen(0, 0, 1024, 768) << "1"
                                    << "337 255 663 320";
        QTest::newRow("800 x 600") << screen(0, 0, 800, 600) << "1"
                                   << "129 253 663 320";
        // The frame is cut to the 640 of the screen, which leaves 640 - 8 = 632 for the client
        // area.
        QTest::newRow("640 x 480") << screen(0, 0, 640, 480) << "1"
                                   << "0 133 632 320";
        // Scaling halves the screen to 800 x 600 logical pixels, so the result equals that of the
        // unscaled 800 x 600 row.
        QTest::newRow("1600 x 1200 at a scale of 2") << screen(0, 0, 1600, 1200) << "2"
                                                     << "129 253 663 320";
        QTest::newRow("2048 x 1536 at a scale of 2") << screen(0, 0, 2048, 1536) << "2"
                                                     << "337 255 663 320";
        // x = 337 lies on the second screen, which spans 300 to 1000, so the window is fitted
        // there: 1000 - 671 = 329 and 600 - 347 = 253.
        QTest::newRow("the designed place on a small second screen") << screen(0, 0, 300, 800) + u',' + screen(300, 0, 700, 600) << "1"
                                                                     << "329 253 663 320";
    }
    void theWindowOnSmallScreens()
    {
        QFETCH(QString, screens);
        QFETCH(QString, scale);
        QFETCH(QString, window);
        QCOMPARE(windowOn(screens, scale), window);
    }
};

int main(int argc, char** argv)
{
    // This branch comes first because it makes its own QApplication, and a process may hold only
    // one at a time.
    if (argc > 1 && qstrcmp(argv[1], "--window") == 0) {
        QApplication app(argc, argv);
        TestLedger file(sampleEntries());
        BoxRecorder boxes;
        TForm1 form;
        form.show();
        (void)QTest::qWaitForWindowExposed(&form);
        // The expected strings in theWindowOnSmallScreens_data() follow this format, and whatever
        // else is printed to standard output would break the comparison.
        std::printf("%d %d %d %d\n", form.pos().x(), form.pos().y(), form.width(), form.height());
        return 0;
    }
    QApplication app(argc, argv);
    TestPlacement test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_placement.moc"
