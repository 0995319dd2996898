// Makes the README's screenshots from the real program: the window on the
// ledger in the working directory, and the search dialog.
//   screenshots OUTPUT_FOLDER
#include "app/Unit1.h"
#include "grid/SearchTexts.h"
#include "platform/data/DataSet.h"
#include "platform/datagrid/DataGrid.h"
#include "platform/datagrid/SearchDialog.h"
#include "platform/shell/Application.h"
#include "platform/shell/Dialogs.h"

#include <QDir>
#include <QLineEdit>
#include <QTest>

int main(int argc, char** argv)
{
    Application app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "Usage: screenshots OUTPUT_FOLDER\n");
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    dialogs::setPresenter([](const dialogs::Box&) { return dialogs::Answer::Ok; });  // no notices in the picture
    TForm1 form;
    form.show();
    (void)QTest::qWaitForWindowExposed(&form);
    form.ADOTable1->moveTo(2);
    form.DBGridEh1->setSelectedIndex(3);
    QTest::qWait(50);
    if (!form.grab().save(out.filePath(QStringLiteral("window.png"))))
        return 1;

    SearchDialog dialog(form.DBGridEh1, ledgergrid::chineseSearchTexts());
    dialog.prepare(QStringLiteral("午餐"), form.DBGridEh1->selectedIndex());
    dialog.show();
    (void)QTest::qWaitForWindowExposed(&dialog);
    QTest::qWait(50);
    if (!dialog.grab().save(out.filePath(QStringLiteral("search.png"))))
        return 1;
    std::printf("Wrote %s and %s\n", qPrintable(out.filePath(QStringLiteral("window.png"))),
                qPrintable(out.filePath(QStringLiteral("search.png"))));
    return 0;
}
