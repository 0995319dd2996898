#pragma once

#include "ledger/LedgerSchema.h"

#include <QWidget>

class Connection;
class DataGrid;
class DataSet;
class DataSource;
class DecimalField;
class IntegerField;
class TextField;

// The program's one window: the ledger grid over the table "AList".
class TForm1 : public QWidget {
    Q_OBJECT
public:
    explicit TForm1(QWidget* parent = nullptr);
    // The window over the ledger at `where` (by default LEDGERDB.MDB in the
    // working directory); the design is the same whatever holds the ledger.
    explicit TForm1(const ledger::Location& where, QWidget* parent = nullptr);
    ~TForm1() override;

    // Members, in the order the window creates them; the window owns them all.
    DataGrid* DBGridEh1;
    Connection* ADOConnection1;
    DataSet* ADOTable1;
    IntegerField* ADOTable1ID;
    TextField* ADOTable1TypeName;
    DecimalField* ADOTable1Income;
    DecimalField* ADOTable1Outcome;
    DecimalField* ADOTable1Balance;
    TextField* ADOTable1ActName;
    DataSource* DataSource1;

    void FormCreate(QObject* Sender);
    void DBGridEh1ColEnter(QObject* Sender);
    void DBGridEh1ColExit(QObject* Sender);

    // Opens the import dialog for a CSV file or an old Access ledger over
    // the window (see app/FileImport.h); the grid then shows the entries it
    // added, the cursor on the first. A file of another kind, or one that
    // cannot be read, is said in a box. A row being edited is stored first.
    void importFile(const QString& path);
    // The same for each of `files` in turn, once the event loop runs.
    void importLater(const QStringList& files);

protected:
    void closeEvent(QCloseEvent* event) override;
    // Files dropped on the window are imported, one after another.
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void loadDesign(const ledger::Location& where);
    // The table read again after an import, as F5 reads it, the cursor on
    // the first entry whose ID is `firstId` or more.
    void showImportedEntries(std::int64_t firstId);
};

// The main window while the program runs.
extern TForm1* Form1;
