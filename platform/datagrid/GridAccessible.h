#pragma once

#include <QAccessible>
#include <QAccessibleWidget>
#include <QHash>

class DataGrid;

// The data grid as screen readers see it: a table of cells with their column
// and row headers, as Qt shows any table view, and in addition the cell editor
// while one is open. Qt's own table leaves the editor out of the tree and
// keeps calling the cell under it focused, so a screen reader could neither
// find what is being typed nor hear the editor open.
//
// The children are numbered as QTableView numbers them in its events: rows
// and columns each with one more for the headers (the corner first, then the
// column headers, then each row with its header in front), then the viewport,
// which holds the cell editor while one is open.
class GridAccessible : public QAccessibleWidget, public QAccessibleTableInterface {
public:
    explicit GridAccessible(DataGrid* grid);
    ~GridAccessible() override;

    // Makes Qt use GridAccessible for every DataGrid; once is enough.
    static void install();

    // The child number of a cell, as QTableView's focus events give it.
    static int cellChild(int row, int column, int columns) { return (row + 1) * (columns + 1) + column + 1; }

    // QAccessibleInterface
    QAccessible::Role role() const override { return QAccessible::Table; }
    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QAccessibleInterface* childAt(int x, int y) const override;
    QAccessibleInterface* focusChild() const override;
    void* interface_cast(QAccessible::InterfaceType type) override;

    // QAccessibleTableInterface
    QAccessibleInterface* caption() const override { return nullptr; }
    QAccessibleInterface* summary() const override { return nullptr; }
    QAccessibleInterface* cellAt(int row, int column) const override;
    int selectedCellCount() const override;
    QList<QAccessibleInterface*> selectedCells() const override;
    QString columnDescription(int column) const override;
    int columnCount() const override;
    int selectedColumnCount() const override { return 0; }
    QList<int> selectedColumns() const override { return {}; }
    bool isColumnSelected(int) const override { return false; }
    QString rowDescription(int row) const override;
    int rowCount() const override;
    int selectedRowCount() const override { return 0; }
    QList<int> selectedRows() const override { return {}; }
    bool isRowSelected(int) const override { return false; }
    bool selectRow(int) override { return false; }
    bool selectColumn(int) override { return false; }
    bool unselectRow(int) override { return false; }
    bool unselectColumn(int) override { return false; }
    void modelChange(QAccessibleTableModelChangeEvent* event) override;

private:
    DataGrid* grid() const;
    // The child `index` of the headers and cells, made once and kept until
    // the rows it stands for change.
    QAccessibleInterface* part(int index) const;
    void forgetParts(int fromRow);
    int viewportChild() const;

    mutable QHash<int, QAccessible::Id> parts_;
};
