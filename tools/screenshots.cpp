// Makes the README's screenshots from the real program: the window on the
// ledger in the working directory, the search dialog, and the import dialog
// over a bank's statement that overlaps the ledger.
//   screenshots OUTPUT_FOLDER
#include "app/CsvImportPanel.h"
#include "app/FileImport.h"
#include "app/Unit1.h"
#include "grid/SearchTexts.h"
#include "platform/data/Connection.h"
#include "platform/data/DataSet.h"
#include "platform/datagrid/DataGrid.h"
#include "platform/datagrid/SearchDialog.h"
#include "platform/shell/Application.h"
#include "platform/shell/Dialogs.h"
#include "translations/Translations.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QTemporaryDir>
#include <QTest>

int main(int argc, char** argv)
{
    Application app(argc, argv);
    translations::install();  // English's plural forms: "1 entry"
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
    dialog.hide();

    // A statement whose phone bill the ledger holds already, and a line of
    // the bank's balance without an amount.
    QTemporaryDir work;
    const QString statement = QDir(work.path()).filePath(QStringLiteral("statement.csv"));
    QFile file(statement);
    if (!file.open(QIODevice::WriteOnly))
        return 1;
    file.write(
        "Date,Description,Amount\r\n"
        "04/01/2024,Beginning balance,\r\n"
        "04/02/2024,Phone bill,-39.99\r\n"
        "04/03/2024,Bakery,-4.10\r\n"
        "04/05/2024,Salary May,\"2,500.00\"\r\n"
        "04/08/2024,Book shop,-23.50\r\n"
        "04/09/2024,Refund from Anna,20.00\r\n");
    file.close();
    auto* panel = new CsvImportPanel(statement, ImportLayouts(QDir(work.path()).filePath(QStringLiteral("layouts.conf"))));
    ImportDialog import(
        QStringLiteral("statement.csv"), panel, fileimport::ledgerState(form.ADOConnection1->engine()),
        [](ImportPanel&, const std::set<std::int64_t>&) { return std::optional<std::int64_t>(); }, &form);
    // The name without the date, as the ledger's names are.
    const QList<QListWidgetItem*> date = panel->nameList()->findItems(QStringLiteral("Date"), Qt::MatchExactly);
    if (!date.isEmpty())
        date.front()->setCheckState(Qt::Unchecked);
    import.show();
    (void)QTest::qWaitForWindowExposed(&import);
    QTest::qWait(50);
    if (!import.grab().save(out.filePath(QStringLiteral("import.png"))))
        return 1;
    std::printf("Wrote %s, %s and %s\n", qPrintable(out.filePath(QStringLiteral("window.png"))),
                qPrintable(out.filePath(QStringLiteral("search.png"))), qPrintable(out.filePath(QStringLiteral("import.png"))));
    return 0;
}
