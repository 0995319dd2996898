#include "app/Unit1.h"

#include "app/AppIcon.h"
#include "app/FileImport.h"
#include "grid/ColumnNotice.h"
#include "grid/ColumnRules.h"
#include "grid/GridSettings.h"
#include "ledger/LedgerStore.h"
#include "platform/data/Connection.h"
#include "platform/data/DataSet.h"
#include "platform/data/DataSource.h"
#include "platform/data/Field.h"
#include "platform/datagrid/DataGrid.h"
#include "platform/shell/Application.h"
#include "platform/shell/Dialogs.h"
#include "platform/shell/ErrorBox.h"
#include "platform/shell/WindowPlacement.h"

#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

TForm1* Form1 = nullptr;

TForm1::TForm1(QWidget* parent) : TForm1(ledger::Location(), parent) {}

TForm1::TForm1(const ledger::Location& where, QWidget* parent) : QWidget(parent)
{
    loadDesign(where);
    FormCreate(this);
}

TForm1::~TForm1()
{
    if (Form1 == this)
        Form1 = nullptr;
}

void TForm1::loadDesign(const ledger::Location& where)
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Form1"));
    setWindowIcon(appIcon());
    // Outer size 671 x 347 at 337, 255: a client area of 663 x 320. On a
    // screen too small for it there it is moved just enough to be whole.
    move(337, 255);
    resize(663, 320);
    placement::keepWhole(*this, QSize(671 - 663, 347 - 320));
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, palette.color(QPalette::Button));
    setPalette(palette);
    setAutoFillBackground(true);
    QFont font(QStringLiteral("MS Sans Serif"));  // fontconfig finds a stand-in where it is missing
    font.setPixelSize(11);
    setFont(font);

    DBGridEh1 = new DataGrid(this);
    ADOConnection1 = new Connection(this);
    ADOConnection1->setObjectName(QStringLiteral("ADOConnection1"));
    ADOTable1 = new DataSet(this);
    ADOTable1->setObjectName(QStringLiteral("ADOTable1"));
    const ledger::WindowFields fields = ledger::createFields(this, *ADOTable1);
    ADOTable1ID = fields.id;
    ADOTable1TypeName = fields.typeName;
    ADOTable1Income = fields.income;
    ADOTable1Outcome = fields.outcome;
    ADOTable1Balance = fields.balance;
    ADOTable1ActName = fields.actName;
    DataSource1 = new DataSource(this);
    DataSource1->setObjectName(QStringLiteral("DataSource1"));

    ledger::designConnection(*ADOConnection1, where);
    ledger::designTable(*ADOTable1, *ADOConnection1);
    ledger::designDataSource(*DataSource1, *ADOTable1);
    ledgergrid::design(*DBGridEh1, *DataSource1, font);
    DBGridEh1->setOnColumnEnter([this](DataGrid& grid) { DBGridEh1ColEnter(&grid); });
    DBGridEh1->setOnColumnExit([this](DataGrid& grid) { DBGridEh1ColExit(&grid); });

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(DBGridEh1);
    DBGridEh1->setFocus();
    setAcceptDrops(true);

    // Each member finishes loading; a failure is reported and loading goes on.
    errorbox::guarded([this] { ADOConnection1->loaded(); });
    errorbox::guarded([this] { ADOTable1->loaded(); });
}

void TForm1::FormCreate(QObject*) {}

void TForm1::DBGridEh1ColEnter(QObject*)
{
    ledgergrid::columnEnterRule(*DBGridEh1, [this](int index) { ledgergrid::showColumnNotice(this, index); });
}

void TForm1::DBGridEh1ColExit(QObject*)
{
    ledgergrid::columnExitRule(*DBGridEh1, *ADOTable1TypeName);
}

// Closing keeps what the user typed: a modified row is stored first, as
// leaving the row would store it. When that fails the user chooses between
// staying and closing without the change.
void TForm1::closeEvent(QCloseEvent* event)
{
    // Asked to close while a change is being made (the user's own request
    // waits for it), the window closes once the change is done.
    if (ADOTable1->isWorking()) {
        event->ignore();
        connect(ADOTable1, &DataSet::workEnded, this, &QWidget::close, Qt::ConnectionType(Qt::QueuedConnection | Qt::SingleShotConnection));
        return;
    }
    const bool stored = errorbox::guarded([this] {
        DBGridEh1->commitCell();
        ADOTable1->post();
    });
    if (stored) {
        event->accept();
        return;
    }
    dialogs::Box box;
    box.owner = this;
    box.title = Application::title();
    box.text =
        tr("The changes to the current row could not be stored.\n\n"
           "Close anyway and discard them?");
    box.icon = dialogs::Icon::Warning;
    box.buttons = dialogs::Buttons::YesNo;
    box.defaultAnswer = dialogs::Answer::No;
    if (dialogs::show(box) == dialogs::Answer::Yes) {
        ADOTable1->cancel();
        event->accept();
    } else {
        event->ignore();
    }
}

namespace {

// The local files among what is dragged over the window.
QStringList droppedFiles(const QMimeData* data)
{
    QStringList files;
    if (!data || !data->hasUrls())
        return files;
    for (const QUrl& url : data->urls()) {
        if (url.isLocalFile())
            files << url.toLocalFile();
    }
    return files;
}

}  // namespace

void TForm1::dragEnterEvent(QDragEnterEvent* event)
{
    if (!droppedFiles(event->mimeData()).isEmpty())
        event->acceptProposedAction();
}

void TForm1::dragMoveEvent(QDragMoveEvent* event)
{
    if (!droppedFiles(event->mimeData()).isEmpty())
        event->acceptProposedAction();
}

void TForm1::dropEvent(QDropEvent* event)
{
    const QStringList files = droppedFiles(event->mimeData());
    if (files.isEmpty())
        return;
    event->acceptProposedAction();
    // After the drop: the program the files came from waits for it to end.
    importLater(files);
}

void TForm1::importLater(const QStringList& files)
{
    QTimer::singleShot(0, this, [this, files] {
        for (const QString& file : files)
            importFile(file);
    });
}

void TForm1::importFile(const QString& path)
{
    errorbox::guarded([&] {
        if (!ADOTable1->isActive())
            throw DataError(tr("The ledger is not open, so nothing can be imported into it."));
        // What the user typed is stored first, as leaving the row would.
        DBGridEh1->commitCell();
        ADOTable1->post();
        const std::optional<std::int64_t> first = fileimport::run(this, *ADOTable1, path);
        if (first)
            showImportedEntries(*first);
    });
    DBGridEh1->setFocus();
}

void TForm1::showImportedEntries(std::int64_t firstId)
{
    // As F5 shows others' changes; then every row held, to find the new ones.
    ADOTable1->reload();
    ADOTable1->fetchAll();
    const int id = ADOTable1->fieldIndex(*ADOTable1ID);
    // The rows come in ID order, the new ones last.
    int row = ADOTable1->rowCount();
    while (row > 0 && ADOTable1->value(row - 1, id).number >= firstId)
        --row;
    if (row < ADOTable1->rowCount())
        ADOTable1->moveTo(row);
}
