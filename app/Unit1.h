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

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void loadDesign(const ledger::Location& where);
};

// The main window while the program runs.
extern TForm1* Form1;
