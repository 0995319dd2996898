/*
 * Run with --boxes, the program builds the window and the dialog and prints one line for each
 * layout box; run without it, it is the test, which starts its own executable twice with that
 * argument and compares the two outputs. Lines are matched by position, so both runs must print
 * the same items in the same order. Boxes are in device-independent pixels and have to come out
 * equal, while the lines that start with "shot" and "icon" count real pixels and are held against
 * fixed values instead.
 */
#include "app/Unit1.h"
#include "grid/SearchTexts.h"
#include "platform/datagrid/DataGrid.h"
#include "platform/datagrid/SearchDialog.h"
#include "support/BoxRecorder.h"
#include "support/TestLedger.h"

#include <QAbstractButton>
#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QProcess>
#include <QScrollBar>
#include <QTest>

// Lays out the window and the search dialog at a scale factor of 1 and of 2
// (each in a process of its own, as the factor is read at start) and compares
// their layout boxes: at 2 everything is twice as many pixels, laid out the same.
namespace {

QStringList layoutBoxes()
{
    TestLedger file(sampleEntries());
    BoxRecorder boxes;
    TForm1 form;
    form.show();
    (void)QTest::qWaitForWindowExposed(&form);
    QStringList out;
    auto box = [&](const QString& name, const QRect& r) {
        out << QStringLiteral("%1 %2 %3 %4 %5").arg(name).arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
    };
    box(QStringLiteral("window"), QRect(form.pos(), form.size()));  // pos: the frame, as designed
    DataGrid& grid = *form.DBGridEh1;
    box(QStringLiteral("grid"), grid.geometry());
    box(QStringLiteral("viewport"), grid.viewport()->geometry());
    // The cell in row 0 stands for its column: x and width are the column's, y and height the
    // row's.
    for (int i = 0; i < grid.columnCount(); ++i)
        box(QStringLiteral("column%1").arg(i), grid.visualRect(grid.model()->index(0, i)));
    out << QStringLiteral("sideways scrolling %1 %2")
               .arg(grid.horizontalScrollBar()->maximum())
               .arg(grid.horizontalScrollBar()->isVisible() ? QStringLiteral("shown") : QStringLiteral("hidden"));
    const QImage shot = form.grab().toImage();
    out << QStringLiteral("shot %1 %2 %3").arg(shot.width()).arg(shot.height()).arg(shot.devicePixelRatio());
    // The size asked for is 32 in device-independent pixels, so a ratio of 2 asks the icon for 64
    // real ones.
    const QPixmap icon = form.windowIcon().pixmap(QSize(32, 32), form.devicePixelRatio());
    out << QStringLiteral("icon %1").arg(icon.width());

    SearchDialog dialog(&grid, ledgergrid::chineseSearchTexts());
    dialog.show();
    (void)QTest::qWaitForWindowExposed(&dialog);
    // The origin takes the place of the dialog's position, which keeps its placement on the screen
    // out of the comparison.
    box(QStringLiteral("dialog"), QRect(QPoint(), dialog.size()));
    for (QWidget* child : dialog.findChildren<QWidget*>()) {
        box(child->metaObject()->className(), child->geometry());
        // No clipped text: every label, box and button is as wide as its text needs.
        if (qobject_cast<QLabel*>(child) || qobject_cast<QAbstractButton*>(child)) {
            // The extra line fails the test by its prefix, or by the line count if only one of the
            // two scales clips.
            if (child->width() < child->sizeHint().width())
                out << QStringLiteral("CLIPPED %1").arg(child->property("text").toString());
        }
    }
    return out;
}

QStringList boxesAtScale(const QString& factor)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_SCALE_FACTOR"), factor);
    p.setProcessEnvironment(env);
    p.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--boxes")});
    // A child that cannot start leaves the output empty, and the test's check of the line count
    // catches that.
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
}

}  // namespace

class TestHiDpi : public QObject {
    Q_OBJECT
private slots:
    void scaleTwoLaysOutAsOne()
    {
        const QStringList one = boxesAtScale(QStringLiteral("1"));
        const QStringList two = boxesAtScale(QStringLiteral("2"));
        // Without this, two runs that printed nothing would compare as equal.
        QVERIFY(one.size() > 10);
        QCOMPARE(two.size(), one.size());
        for (int i = 0; i < one.size(); ++i) {
            QVERIFY2(!one[i].startsWith(QLatin1String("CLIPPED")), qPrintable(one[i]));
            QVERIFY2(!two[i].startsWith(QLatin1String("CLIPPED")), qPrintable(two[i]));
            if (one[i].startsWith(QLatin1String("shot")) || one[i].startsWith(QLatin1String("icon")))
                continue;
            QCOMPARE(two[i], one[i]);
        }
        QVERIFY(one.contains(QStringLiteral("shot 663 320 1")));
        QVERIFY(two.contains(QStringLiteral("shot 1326 640 2")));
        QVERIFY(one.contains(QStringLiteral("icon 32")));
        QVERIFY(two.contains(QStringLiteral("icon 64")));  // drawn at 64, not blown up
        QVERIFY(one.contains(QStringLiteral("window 337 255 663 320")));
        // A scroll bar maximum of 0 means that there is nothing to scroll to.
        QVERIFY(one.contains(QStringLiteral("sideways scrolling 0 hidden")));  // all six columns fit
    }
};

int main(int argc, char** argv)
{
    // Looked for before QTest::qExec gets the arguments, as QTest does not know this option and
    // would stop at it.
    if (argc > 1 && qstrcmp(argv[1], "--boxes") == 0) {
        QApplication app(argc, argv);
        for (const QString& line : layoutBoxes())
            std::printf("%s\n", qPrintable(line));
        return 0;
    }
    QApplication app(argc, argv);
    TestHiDpi test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_hidpi.moc"
