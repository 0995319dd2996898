#pragma once

#include "platform/data/DataLink.h"

#include <QAbstractTableModel>
#include <QPointer>

class DataSet;
class Field;
class GridColumns;

// Shows a data set's rows in a grid's columns to QTableView. It builds values
// only for the cells asked for, so a million rows cost nothing until they are
// painted. It shows the rows the data set shows: while the rest of a snapshot
// is being read, they are added as they come, and rows read ahead stand
// further on, with those not read yet before them shown empty. An open data set
// without rows shows one empty row, where the first entry is typed. The row
// headers are the row indicator: a mark on the current row that tells its
// state.
//
// It listens to the data set itself and tells the view of each change as Qt
// models do. Whoever must act before the model lets rows go, or after it has
// them again (the grid, with its cell editor and cursor), adds its own link
// to the data set first (see DataLink).
class GridModel : public QAbstractTableModel, private DataLink {
    Q_OBJECT
public:
    GridModel(const GridColumns& columns, QObject* parent);
    ~GridModel() override;

    DataSet* dataSet() const { return dataSet_; }
    // Shows `dataSet` from now on, its rows at once when it is open.
    void setDataSet(DataSet* dataSet);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    // Writes the text of the current row's cell into its field; raises the
    // field's error when the text does not fit.
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // The grid's columns were added to.
    void columnsChanged();

signals:
    // The row indicators are to be painted again. A headerDataChanged over
    // every row would cost a loop over a million sections.
    void indicatorsChanged();

private:
    // DataLink
    void rowsAboutToBeReset() override;
    void dataSetOpened() override;
    void dataSetClosed() override;
    void rowsReloaded() override;
    void rowsAboutToBeLoaded(int first, int last) override;
    void rowsLoaded(int first, int last) override;
    void rowsFilled(int first, int last) override;
    void rowsAboutToBeDropped(int first, int last) override;
    void rowsDropped(int first, int last) override;
    void rowAboutToBeInserted(int row) override;
    void rowInserted(int row) override;
    void rowAboutToBeRemoved(int row) override;
    void rowRemoved(int row) override;
    void rowChanged(int row) override;
    void rowsChanged(int first, int last) override;
    void stateChanged() override;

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
