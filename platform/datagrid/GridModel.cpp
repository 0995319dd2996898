#include "platform/datagrid/GridModel.h"

#include "platform/data/DataSet.h"
#include "platform/data/Field.h"
#include "platform/datagrid/DataGrid.h"

GridModel::GridModel(DataGrid* grid) : QAbstractTableModel(grid), grid_(grid) {}

int GridModel::dataRows() const
{
    const DataSet* ds = grid_->dataSet();
    return ds && ds->isActive() ? ds->rowCount() : 0;
}

int GridModel::rowCount(const QModelIndex& parent) const
{
    if (parent.isValid())
        return 0;
    const DataSet* ds = grid_->dataSet();
    if (!ds || !ds->isActive())
        return 0;
    return std::max(ds->rowCount(), 1);
}

int GridModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : grid_->columnCount();
}

QVariant GridModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= dataRows())
        return {};
    const GridColumn* column = grid_->columnAt(index.column());
    const Field* field = column ? column->field() : nullptr;
    if (!field)
        return {};
    const DataSet* ds = grid_->dataSet();
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
    case Qt::AccessibleTextRole:
        return ds->text(index.row(), ds->fieldIndex(*field));
    case Qt::TextAlignmentRole:
        if (field->valueType() != ValueType::Text)
            return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
        return QVariant::fromValue(Qt::AlignLeft | Qt::AlignVCenter);
    default:
        return {};
    }
}

QVariant GridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal) {
        if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole) {
            const GridColumn* column = grid_->columnAt(section);
            return column ? column->title() : QString();
        }
        return {};
    }
    if (role == Qt::DisplayRole)
        return grid_->indicatorText(section);
    if (role == Qt::AccessibleTextRole)
        return grid_->indicatorDescription(section);
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(Qt::AlignCenter);
    return {};
}

Qt::ItemFlags GridModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (grid_->canEditCell(index.column()))
        f |= Qt::ItemIsEditable;
    return f;
}

void GridModel::reset()
{
    beginResetModel();
    pending_ = Pending::None;
    endResetModel();
}

// The empty row shown for a data set without rows becomes the first new row,
// and comes back when the last row goes.
void GridModel::aboutToInsert(int row)
{
    if (dataRows() == 0) {
        pending_ = Pending::FillPhantom;
        return;
    }
    pending_ = Pending::Insert;
    beginInsertRows({}, row, row);
}

void GridModel::inserted()
{
    if (pending_ == Pending::Insert)
        endInsertRows();
    else if (pending_ == Pending::FillPhantom)
        emit dataChanged(index(0, 0), index(0, columnCount() - 1));
    pending_ = Pending::None;
    indicatorChanged();
}

void GridModel::aboutToRemove(int row)
{
    if (dataRows() == 1) {
        pending_ = Pending::EmptyToPhantom;
        return;
    }
    pending_ = Pending::Remove;
    beginRemoveRows({}, row, row);
}

void GridModel::removed()
{
    if (pending_ == Pending::Remove)
        endRemoveRows();
    else if (pending_ == Pending::EmptyToPhantom)
        emit dataChanged(index(0, 0), index(0, columnCount() - 1));
    pending_ = Pending::None;
    indicatorChanged();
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

void GridModel::indicatorChanged()
{
    // Repainting the row indicators reads them anew; a headerDataChanged over
    // every row would cost a loop over a million sections.
    grid_->repaintIndicators();
}

void GridModel::columnsChanged()
{
    beginResetModel();
    endResetModel();
}
