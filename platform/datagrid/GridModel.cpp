/*
 * Presents a data set to Qt's views as a table whose columns are logical positions in GridColumns,
 * and passes the data set's notifications on as model signals. Reads go through fieldAt() to the
 * bound field and then to the data set; setData() writes into the field. Changes in the number of
 * rows arrive in pairs, before and after, which must match because Qt needs each begin call closed
 * by its end call. pending_ carries the kind of single-row change from the first to the second. An
 * open data set without rows still shows one empty row, which rowCount() counts and dataRows()
 * leaves out.
 */
#include "platform/datagrid/GridModel.h"

#include "platform/data/DataSet.h"
#include "platform/data/Field.h"
#include "platform/datagrid/GridColumns.h"

GridModel::GridModel(const GridColumns& columns, QObject* parent) : QAbstractTableModel(parent), columns_(columns) {}

GridModel::~GridModel()
{
    if (dataSet_)
        dataSet_->removeLink(this);
}

void GridModel::setDataSet(DataSet* dataSet)
{
    if (dataSet_)
        dataSet_->removeLink(this);
    dataSet_ = dataSet;
    if (!dataSet_)
        return;
    dataSet_->addLink(this);
    if (dataSet_->isActive()) {
        // An already open data set brings its rows at once, so the views are told to read
        // everything again; a closed one is announced later through dataSetOpened().
        beginResetModel();
        pending_ = Pending::None;
        endResetModel();
    }
}

bool GridModel::isOpen() const
{
    return dataSet_ && dataSet_->isActive();
}

int GridModel::dataRows() const
{
    return isOpen() ? dataSet_->rowsShown() : 0;
}

// The row that shows the cursor: the empty row of a data set without rows
// stands for the current one.
int GridModel::currentRow() const
{
    return isOpen() ? std::max(dataSet_->currentRow(), 0) : -1;
}

Field* GridModel::fieldAt(int column) const
{
    const GridColumn* c = columns_.atLogical(column);
    return c ? c->field() : nullptr;
}

int GridModel::rowCount(const QModelIndex& parent) const
{
    if (parent.isValid() || !isOpen())
        return 0;
    // With 0 rows this gives 1, the empty row; with 5 it gives 5.
    return std::max(dataSet_->rowsShown(), 1);
}

int GridModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : columns_.count();
}

QVariant GridModel::data(const QModelIndex& index, int role) const
{
    // Tests dataRows(), not rowCount(): the empty row has a valid index but no values in the data
    // set to read.
    if (!index.isValid() || index.row() >= dataRows())
        return {};
    const Field* field = fieldAt(index.column());
    if (!field)
        return {};
    switch (role) {
        case Qt::DisplayRole:
        case Qt::EditRole:  // the editor opens on what the cell showed
        case Qt::AccessibleTextRole:
            return dataSet_->displayText(index.row(), dataSet_->fieldIndex(*field));
        case Qt::TextAlignmentRole:
            if (field->valueType() != ValueType::Text)
                return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
            return QVariant::fromValue(Qt::AlignLeft | Qt::AlignVCenter);
        default:
            return {};
    }
}

bool GridModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    // Only the current row can be edited: a data set edits one row at a time.
    if (role != Qt::EditRole || !index.isValid() || index.row() != currentRow())
        return false;
    Field* field = fieldAt(index.column());
    if (!field)
        return false;
    field->setAsString(value.toString());  // the data set tells of the changed row
    return true;
}

QVariant GridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal) {
        if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole) {
            const GridColumn* column = columns_.atLogical(section);
            return column ? column->title() : QString();
        }
        return {};
    }
    if (role == Qt::DisplayRole)
        return indicatorText(section);
    if (role == Qt::AccessibleTextRole)
        return indicatorDescription(section);
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(Qt::AlignCenter);
    return {};
}

QString GridModel::indicatorText(int row) const
{
    // currentRow() is -1 without an open data set, so no row then gets a mark.
    if (!dataSet_ || row != currentRow())
        return {};
    switch (dataSet_->state()) {
        case DataSet::State::Edit:
            return QStringLiteral("I");
        case DataSet::State::Insert:
            return QStringLiteral("*");
        default:
            return QStringLiteral("\u25B6");
    }
}

QString GridModel::indicatorDescription(int row) const
{
    if (!dataSet_ || row != currentRow())
        return tr("Row %1").arg(row + 1);
    switch (dataSet_->state()) {
        case DataSet::State::Edit:
            return tr("Row %1, current, being edited").arg(row + 1);
        case DataSet::State::Insert:
            return tr("Row %1, current, new").arg(row + 1);
        default:
            return tr("Row %1, current").arg(row + 1);
    }
}

Qt::ItemFlags GridModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    // Editable is told per column; setData() narrows it to the current row.
    if (isOpen() && columns_.isEditable(index.column()))
        f |= Qt::ItemIsEditable;
    return f;
}

void GridModel::rowsAboutToBeReset()
{
    // Starts a reset that dataSetOpened(), dataSetClosed() or rowsReloaded() must end; clearing
    // pending_ drops a single-row change still noted.
    beginResetModel();
    pending_ = Pending::None;
}

void GridModel::dataSetOpened()
{
    endResetModel();
}

void GridModel::dataSetClosed()
{
    endResetModel();
}

void GridModel::rowsReloaded()
{
    endResetModel();
}

// The empty row shown for a data set without rows becomes the first new row,
// and comes back when the last row goes.
void GridModel::rowAboutToBeInserted(int row)
{
    // dataRows() is still 0 here while the view already shows one row, and rowCount() will be 1
    // afterwards too, so announcing an insert would make the view count two.
    if (dataRows() == 0) {
        pending_ = Pending::FillPhantom;
        return;
    }
    pending_ = Pending::Insert;
    beginInsertRows({}, row, row);
}

void GridModel::rowInserted(int)
{
    // Only an announced insert may be ended; a filled empty row keeps its place and just has its
    // cells read again.
    if (pending_ == Pending::Insert)
        endInsertRows();
    else if (pending_ == Pending::FillPhantom)
        emit dataChanged(index(0, 0), index(0, columnCount() - 1));
    pending_ = Pending::None;
    emit indicatorsChanged();
}

void GridModel::rowAboutToBeRemoved(int row)
{
    // The last row going takes dataRows() from 1 to 0 but leaves rowCount() at 1, so no removal is
    // announced and rowRemoved() has row 0 read again as empty.
    if (dataRows() == 1) {
        pending_ = Pending::EmptyToPhantom;
        return;
    }
    pending_ = Pending::Remove;
    beginRemoveRows({}, row, row);
}

void GridModel::rowRemoved(int)
{
    if (pending_ == Pending::Remove)
        endRemoveRows();
    else if (pending_ == Pending::EmptyToPhantom)
        emit dataChanged(index(0, 0), index(0, columnCount() - 1));
    pending_ = Pending::None;
    emit indicatorsChanged();
}

void GridModel::rowChanged(int row)
{
    emit dataChanged(index(row, 0), index(row, columnCount() - 1));
}

// One signal for the whole span: the view repaints what it shows of it,
// however many rows it covers.
void GridModel::rowsChanged(int first, int last)
{
    emit dataChanged(index(first, 0), index(last, columnCount() - 1));
}

void GridModel::columnsChanged()
{
    // A reset, since the columns may differ in number, and dataChanged() alone would not make the
    // views count them again.
    beginResetModel();
    endResetModel();
}

void GridModel::rowsAboutToBeLoaded(int first, int last)
{
    // Both ends are included: loading rows 100 to 149 adds 50 rows.
    beginInsertRows({}, first, last);
}

void GridModel::rowsLoaded(int, int)
{
    endInsertRows();
}

void GridModel::rowsFilled(int first, int last)
{
    // The number of rows stays the same here, so only the cells are announced as changed.
    emit dataChanged(index(first, 0), index(last, columnCount() - 1));
}

void GridModel::rowsAboutToBeDropped(int first, int last)
{
    beginRemoveRows({}, first, last);
}

void GridModel::rowsDropped(int, int)
{
    endRemoveRows();
}

void GridModel::stateChanged()
{
    // The marks come from headerData() and not from any cell, so the cells need not be read again.
    emit indicatorsChanged();
}
