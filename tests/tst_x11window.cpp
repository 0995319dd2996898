// What the window manager and the user see of the program's windows on a
// real X server with a real window manager: titles and placement.
#include "grid/ColumnNotice.h"
#include "platform/datagrid/DataGrid.h"
#include "platform/datagrid/SearchDialog.h"
#include "support/LedgerWindow.h"
#include "support/StepGate.h"
#include "support/X11Session.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <memory>

namespace {

X11Session* session = nullptr;

// Runs `act` on the modal widget that `open` shows, once the window manager
// has framed it, then closes it.
template <typename Open, typename Act>
void whileShown(Open open, Act act)
{
    bool ran = false;
    QTimer::singleShot(0, [&] {
        QWidget* modal = nullptr;
        QTRY_VERIFY((modal = QApplication::activeModalWidget()) != nullptr);
        QTRY_VERIFY(X11Session::cardinals(modal->winId(), "_NET_FRAME_EXTENTS").size() == 4);
        act(modal);
        ran = true;
        if (auto* box = qobject_cast<QMessageBox*>(modal))
            box->button(QMessageBox::Ok)->click();
        else
            modal->close();
    });
    open();
    QVERIFY(ran);
}

}  // namespace

class TestX11Window : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        if (!session->isAvailable())
            QSKIP(qPrintable(session->whyNot()));
    }

    // The notice's caption is empty as the window manager reads it, not the
    // application's name that Qt would put there; the rest of the box stays.
    void noticeTitleBarIsEmpty()
    {
        LedgerWindow w(sampleEntries(), true, /*realBoxes=*/true);
        whileShown([&] { ledgergrid::showColumnNotice(&w.form(), 3); },
                   [&](QWidget* box) {
                       QCOMPARE(X11Session::textProperty(box->winId(), "_NET_WM_NAME"), QByteArray(""));
                       QCOMPARE(X11Session::textProperty(box->winId(), "WM_NAME"), QByteArray(""));
                       QCOMPARE(X11Session::cardinals(box->winId(), "WM_TRANSIENT_FOR"), QList<quint32>{quint32(w.form().winId())});
                       auto* mb = qobject_cast<QMessageBox*>(box);
                       QVERIFY(mb);
                       QCOMPARE(mb->text(), QStringLiteral("SelectedIndex = 3"));
                       QCOMPARE(mb->buttons().size(), 1);
                       QCOMPARE(mb->icon(), QMessageBox::NoIcon);
                   });
    }

    // A box with a title keeps it.
    void otherBoxesKeepTheirTitles()
    {
        LedgerWindow w(sampleEntries(), true, /*realBoxes=*/true);
        w.grid().setFocus();
        whileShown([&] { w.key(Qt::Key_Delete, Qt::ControlModifier); },
                   [&](QWidget* box) {
                       QCOMPARE(X11Session::textProperty(box->winId(), "_NET_WM_NAME"), QByteArray("Confirm"));
                       qobject_cast<QMessageBox*>(box)->button(QMessageBox::Cancel)->click();
                   });
    }

    // The search dialog is centred as the user sees it, title bar included,
    // on the screen that shows the program's window.
    void searchDialogIsCentred()
    {
        LedgerWindow w(sampleEntries(), true, /*realBoxes=*/true);
        whileShown([&] { w.key(Qt::Key_F, Qt::ControlModifier); },
                   [&](QWidget* dialog) {
                       QVERIFY(qobject_cast<SearchDialog*>(dialog));
                       const QList<quint32> extents = X11Session::cardinals(dialog->winId(), "_NET_FRAME_EXTENTS");
                       // The frame has a title bar: centring the client area alone would be off.
                       QVERIFY2(extents[2] > extents[3] + 4, "the window manager's frame has no title bar");
                       QCOMPARE(dialog->size(), QSize(505, 124));
                       const QPoint centre = w.form().screen()->availableGeometry().center();
                       QRect frame;
                       QTRY_VERIFY2_WITH_TIMEOUT(
                           ((frame = X11Session::frameOnScreen(dialog->winId())).center() - centre).manhattanLength() <= 2,
                           qPrintable(QStringLiteral("frame %1,%2 %3x%4, screen centre %5,%6")
                                          .arg(frame.x())
                                          .arg(frame.y())
                                          .arg(frame.width())
                                          .arg(frame.height())
                                          .arg(centre.x())
                                          .arg(centre.y())),
                           3000);
                   });
    }

    // Keys typed on the X server during a long store wait in the program's
    // queue while the window goes on painting, and are handled after the
    // store, in the order they were typed.
    void keysTypedDuringALongStoreComeAfterIt()
    {
        LedgerWindow w;
        const DuringStep seen = holdStep(w, QStringLiteral("click:1,5 type:Coach Down"), [&] {
            QVERIFY(X11Session::sendKey(w.form().winId(), 0xff54));  // Down
            QVERIFY(X11Session::sendKey(w.form().winId(), 0x71));    // q
        });
        QVERIFY(seen.held);
        QCOMPARE(seen.cursor, std::optional(Qt::WaitCursor));
        QVERIFY(seen.repainted);
        QCOMPARE(seen.before, QStringLiteral("1,5"));
        QCOMPARE(seen.after, seen.before);
        QCOMPARE(w.file().rows()[1].name, QStringLiteral("Coach"));
        QTRY_COMPARE(cursorState(w), QStringLiteral("3,5 editing"));
        auto* editor = qobject_cast<QLineEdit*>(w.grid().cellEditor());
        QVERIFY(editor);
        QCOMPARE(editor->text(), QStringLiteral("q"));
    }
};

int main(int argc, char** argv)
{
    X11Session x11;
    session = &x11;
    if (!x11.isAvailable())
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    TestX11Window test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_x11window.moc"
