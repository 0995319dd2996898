#pragma once

#include <QAbstractTableModel>

class DataGrid;

// Shows a data grid's data set to QTableView. It builds values only for the
// cells asked for, so a million rows cost nothing until they are painted.
// An open data set without rows shows one empty row, where the first entry is
// typed.
class GridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit GridModel(DataGrid* grid);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // Told by the grid of its data set's changes.
    void reset();
    void aboutToInsert(int row);
    void inserted();
    void aboutToRemove(int row);
    void removed();
    void rowChanged(int row);
    void rowsChanged(int first, int last);
    void indicatorChanged();
    void columnsChanged();

private:
    int dataRows() const;
    DataGrid* grid_;
    enum class Pending { None, Insert, Remove, FillPhantom, EmptyToPhantom } pending_ = Pending::None;
};
