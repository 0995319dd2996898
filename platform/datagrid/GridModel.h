#pragma once

#include <QAbstractTableModel>
#include <QPointer>

class DataSet;
class Field;
class GridColumns;

// Shows a data set's rows in a grid's columns to QTableView. It builds values
// only for the cells asked for, so a million rows cost nothing until they are
// painted. It shows the rows the data set holds: while the rest of a snapshot
// is being read, they are added at the end as they come. An open data set without rows shows one empty row, where the first
// entry is typed. The row headers are the row indicator: a mark on the
// current row that tells its state.
class GridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    GridModel(const GridColumns& columns, QObject* parent);

    DataSet* dataSet() const { return dataSet_; }
    void setDataSet(DataSet* dataSet) { dataSet_ = dataSet; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    // Writes the text of the current row's cell into its field; raises the
    // field's error when the text does not fit.
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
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
    void columnsChanged();
    // Rows of a snapshot still being read come at the end.
    void aboutToLoad(int first, int last);
    void loaded();

signals:
    // The row indicators are to be painted again. A headerDataChanged over
    // every row would cost a loop over a million sections.
    void indicatorsChanged();

private:
    bool isOpen() const;
    int dataRows() const;
    int currentRow() const;
    Field* fieldAt(int column) const;
    QString indicatorText(int row) const;
    QString indicatorDescription(int row) const;

    const GridColumns& columns_;
    QPointer<DataSet> dataSet_;
    enum class Pending { None, Insert, Remove, FillPhantom, EmptyToPhantom } pending_ = Pending::None;
};
