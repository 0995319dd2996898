#pragma once

#include "app/Unit1.h"
#include "support/BoxRecorder.h"
#include "support/TestLedger.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

class DataGrid;

// The program's window over a test ledger, shown and active, with every
// message box recorded instead of shown (unless realBoxes is set).
class LedgerWindow {
public:
    // `prepare` runs in the ledger's folder before the window is made.
    explicit LedgerWindow(const std::vector<Entry>& entries = sampleEntries(), bool createFile = true, bool realBoxes = false,
                          const std::function<void(TestLedger&)>& prepare = {}, Backend backend = Backend::File);
    ~LedgerWindow();

    TForm1& form() { return *form_; }
    DataGrid& grid();
    TestLedger& file() { return file_; }
    BoxRecorder& boxes() { return *boxes_; }

    // Input as the user gives it: keys go to the widget with the focus (the
    // cell editor while one is open).
    void key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    void type(const QString& text);
    void click(int row, int column);
    void doubleClick(int row, int column);
    void clickTitleEdge(int column);
    void dragColumn(int from, int to);
    void widenColumn(int column, int pixels);

    int row() const;
    int column() const;
    QString cell(int row, int column);
    // Every row the grid shows, as "ID|TypeName|Income|Outcome|Balance|ActName".
    QStringList shownRows();
    // True when the "Income" column can be edited and "Outcome" cannot.
    bool incomeMode();

private:
    QPoint cellCentre(int row, int column);

    TestLedger file_;
    std::unique_ptr<BoxRecorder> boxes_;
    std::unique_ptr<TForm1> form_;
};
