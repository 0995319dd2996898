/*
 * Describes the grid to assistive tools as a table whose children are numbered in one run: the
 * corner, the column headers, then row by row a row header and its cells, and last the viewport. A
 * factory, installed once, hands Qt a GridAccessible for a DataGrid. Parts are made on demand and
 * remembered in parts_ by the id Qt registered them under. A part holds little more than its row
 * and column, and asks the grid and model for text, place and state at each call. When rows or
 * columns change, modelChange drops the parts whose number or place no longer holds.
 */
#include "platform/datagrid/GridAccessible.h"

#include "platform/datagrid/DataGrid.h"

#include <QApplication>
#include <QHeaderView>
#include <QPointer>
#include <QWindow>

namespace {

// A cell, a column or row header, or the corner between the headers:
// row -1 is the header row, column -1 the header column.
class GridPart : public QAccessibleInterface, public QAccessibleTableCellInterface {
public:
    GridPart(DataGrid* grid, int row, int column) : grid_(grid), row_(row), column_(column) {}

    bool isCell() const { return row_ >= 0 && column_ >= 0; }

    bool isValid() const override
    {
        if (!grid_ || !grid_->model())
            return false;
        const QAbstractItemModel* model = grid_->model();
        // A caller may hold a part after its row is gone, so the range is asked of the model anew
        // each time. With 10 rows, rows -1 to 9 pass, -1 being the header.
        return row_ >= -1 && row_ < model->rowCount() && column_ >= -1 && column_ < model->columnCount();
    }
    // A part has no QObject behind it; indexOfChild relies on this null to tell parts from widgets
    // such as the viewport.
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return grid_ ? grid_->window()->windowHandle() : nullptr; }
    QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(grid_.data()); }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    void setText(QAccessible::Text, const QString&) override {}

    QAccessible::Role role() const override
    {
        if (isCell())
            return QAccessible::Cell;
        if (row_ < 0 && column_ >= 0)
            return QAccessible::ColumnHeader;
        if (column_ < 0 && row_ >= 0)
            return QAccessible::RowHeader;
        // Only row -1 with column -1 is left here, the corner.
        return QAccessible::Pane;
    }

    QString text(QAccessible::Text t) const override
    {
        if (!isValid() || t != QAccessible::Name)
            return {};
        const QAbstractItemModel* model = grid_->model();
        // The model's accessible text goes first; the displayed text serves only where that is
        // empty.
        auto textOf = [](const QVariant& accessible, const QVariant& shown) {
            const QString a = accessible.toString();
            return a.isEmpty() ? shown.toString() : a;
        };
        if (isCell()) {
            const QModelIndex index = model->index(row_, column_);
            return textOf(model->data(index, Qt::AccessibleTextRole), model->data(index, Qt::DisplayRole));
        }
        if (row_ < 0 && column_ >= 0)
            return textOf(model->headerData(column_, Qt::Horizontal, Qt::AccessibleTextRole),
                          model->headerData(column_, Qt::Horizontal, Qt::DisplayRole));
        if (column_ < 0 && row_ >= 0)
            return textOf(model->headerData(row_, Qt::Vertical, Qt::AccessibleTextRole),
                          model->headerData(row_, Qt::Vertical, Qt::DisplayRole));
        return {};
    }

    // On the screen, each part where it is drawn (header sections where
    // their header shows them, also when the grid is scrolled sideways).
    QRect rect() const override
    {
        if (!isValid())
            return {};
        const QHeaderView* titles = grid_->horizontalHeader();
        const QHeaderView* rows = grid_->verticalHeader();
        if (isCell()) {
            // visualRect answers in viewport coordinates, so the viewport, not the grid, has to
            // map them to the screen.
            const QRect r = grid_->visualRect(grid_->model()->index(row_, column_));
            return QRect(grid_->viewport()->mapToGlobal(r.topLeft()), r.size());
        }
        if (row_ < 0 && column_ >= 0) {
            const QRect r(titles->sectionViewportPosition(column_), 0, titles->sectionSize(column_), titles->height());
            return QRect(titles->viewport()->mapToGlobal(r.topLeft()), r.size());
        }
        if (column_ < 0 && row_ >= 0) {
            const QRect r(0, rows->sectionViewportPosition(row_), rows->width(), rows->sectionSize(row_));
            return QRect(rows->viewport()->mapToGlobal(r.topLeft()), r.size());
        }
        // The corner starts inside the grid's frame and is as wide as the row header and as high
        // as the column header.
        const QPoint corner(grid_->frameWidth(), grid_->frameWidth());
        return QRect(grid_->mapToGlobal(corner), QSize(rows->width(), titles->height()));
    }

    QAccessible::State state() const override
    {
        QAccessible::State st;
        if (!isValid())
            return st;
        // Taken in screen coordinates because rect(), compared with it below, answers in those.
        const QRect shown(grid_->viewport()->mapToGlobal(QPoint(0, 0)), grid_->viewport()->size());
        if (isCell()) {
            const QModelIndex index = grid_->model()->index(row_, column_);
            st.selectable = true;
            st.focusable = true;
            st.selected = grid_->selectionModel()->isSelected(index);
            // While the cell editor is open it has the focus, not the cell under it.
            st.focused = grid_->hasFocus() && grid_->currentIndex() == index;
            const bool editable = grid_->model()->flags(index) & Qt::ItemIsEditable;
            st.editable = editable;
            st.readOnly = !editable;
            // A cell that is partly scrolled out still intersects and counts as shown; the flags
            // are set only when no part of it lies in the viewport.
            if (!shown.intersects(rect())) {
                st.invisible = true;
                st.offscreen = true;
            }
        }
        return st;
    }

    void* interface_cast(QAccessible::InterfaceType type) override
    {
        // The cast matters: the cell interface is the second base, so its address differs from
        // that of the object, and a void pointer cannot correct that later. Headers and the corner
        // answer null, which sends indexOfChild to its search through parts_.
        if (type == QAccessible::TableCellInterface && isCell())
            return static_cast<QAccessibleTableCellInterface*>(this);
        return nullptr;
    }

    // QAccessibleTableCellInterface
    bool isSelected() const override { return isValid() && grid_->selectionModel()->isSelected(grid_->model()->index(row_, column_)); }
    QList<QAccessibleInterface*> columnHeaderCells() const override { return headerCells(Qt::Horizontal); }
    QList<QAccessibleInterface*> rowHeaderCells() const override { return headerCells(Qt::Vertical); }
    int columnIndex() const override { return column_; }
    int rowIndex() const override { return row_; }
    int columnExtent() const override { return 1; }
    int rowExtent() const override { return 1; }
    QAccessibleInterface* table() const override { return parent(); }

private:
    // Finds the header of this cell by its child number and asks the grid's interface for it, so
    // that a header already made is reused. The horizontal header of a cell is row -1 in its
    // column, the vertical one column -1 in its row. The list is empty when the grid has no
    // interface or no such child.
    QList<QAccessibleInterface*> headerCells(Qt::Orientation orientation) const
    {
        QAccessibleInterface* grid = parent();
        QAccessibleTableInterface* table = grid ? grid->tableInterface() : nullptr;
        if (!table)
            return {};
        const int columns = table->columnCount();
        const int index =
            orientation == Qt::Horizontal ? GridAccessible::cellChild(-1, column_, columns) : GridAccessible::cellChild(row_, -1, columns);
        QAccessibleInterface* header = grid->child(index);
        return header ? QList<QAccessibleInterface*>{header} : QList<QAccessibleInterface*>{};
    }

    // Turns null when the grid is destroyed, which isValid() checks before anything is read
    // through it.
    QPointer<DataGrid> grid_;
    int row_;
    int column_;
};

// Deletes a part that is still there (a caller may have deleted it: Qt's
// cache does not check).
void forget(QAccessible::Id id)
{
    if (QAccessible::accessibleInterface(id))
        QAccessible::deleteAccessibleInterface(id);
}

// Qt offers the class name along with the object; the name has to match before the cast to
// DataGrid is valid. Null leaves the object to other factories.
QAccessibleInterface* gridFactory(const QString& className, QObject* object)
{
    if (className == QLatin1String("DataGrid") && object && object->isWidgetType())
        return new GridAccessible(static_cast<DataGrid*>(object));
    return nullptr;
}

}  // namespace

GridAccessible::GridAccessible(DataGrid* grid) : QAccessibleWidget(grid, QAccessible::Table) {}

// Parts belong to no QObject whose end would remove them from Qt's cache, so they are deleted here
// by id.
GridAccessible::~GridAccessible()
{
    for (QAccessible::Id id : std::as_const(parts_))
        forget(id);
}

void GridAccessible::install()
{
    // The initialiser of a function's static runs once, so further calls to install() add no
    // second factory.
    static const bool installed = [] {
        QAccessible::installFactory(gridFactory);
        return true;
    }();
    Q_UNUSED(installed);
}

DataGrid* GridAccessible::grid() const
{
    // The cast holds because the constructor takes nothing but a DataGrid.
    return static_cast<DataGrid*>(widget());
}

void* GridAccessible::interface_cast(QAccessible::InterfaceType type)
{
    if (type == QAccessible::TableInterface)
        return static_cast<QAccessibleTableInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
}

int GridAccessible::rowCount() const
{
    return grid()->model() ? grid()->model()->rowCount() : 0;
}

int GridAccessible::columnCount() const
{
    return grid()->model() ? grid()->model()->columnCount() : 0;
}

// The number after the last part, with the header row and header column counted in. 2 rows and 3
// columns give 3 * 4 = 12 parts, numbered 0 to 11, so the viewport is child 12 and childCount() is
// 13. Without a model there are still two children, the corner and the viewport.
int GridAccessible::viewportChild() const
{
    return (rowCount() + 1) * (columnCount() + 1);
}

int GridAccessible::childCount() const
{
    return viewportChild() + 1;
}

// Returns the part with this number, making and registering it at first use. It does not check the
// range; callers pass numbers they have checked or built from a row and column of the grid. With 3
// columns a row takes 4 numbers: 0 is the corner, 2 is the header of column 1, and 6 gives row 6 /
// 4 - 1 = 0 and column 6 % 4 - 1 = 1. This has to stay the inverse of cellChild.
QAccessibleInterface* GridAccessible::part(int index) const
{
    if (const auto known = parts_.constFind(index); known != parts_.constEnd()) {
        // The id may outlive its part, as a caller can delete the interface. The lookup then gives
        // null, and the part made below replaces the old id under the same number.
        if (QAccessibleInterface* iface = QAccessible::accessibleInterface(*known))
            return iface;
    }
    const int columns = columnCount() + 1;
    auto* made = new GridPart(grid(), index / columns - 1, index % columns - 1);
    parts_.insert(index, QAccessible::registerAccessibleInterface(made));
    return made;
}

QAccessibleInterface* GridAccessible::child(int index) const
{
    if (index < 0 || index > viewportChild())
        return nullptr;
    if (index == viewportChild())
        return QAccessible::queryAccessibleInterface(grid()->viewport());
    return part(index);
}

// Works in three ways: an interface with an object can only be the viewport, a cell's number is
// computed from its row and column, and a header or the corner, which offers no cell interface, is
// looked up among the parts made so far. Anything else gives -1.
int GridAccessible::indexOfChild(const QAccessibleInterface* child) const
{
    if (!child)
        return -1;
    if (child->object())
        return child->object() == grid()->viewport() ? viewportChild() : -1;
    if (const QAccessibleTableCellInterface* cell = const_cast<QAccessibleInterface*>(child)->tableCellInterface())
        return cellChild(cell->rowIndex(), cell->columnIndex(), columnCount());
    for (auto it = parts_.cbegin(); it != parts_.cend(); ++it) {
        if (QAccessible::accessibleInterface(it.value()) == child)
            return it.key();
    }
    return -1;
}

QAccessibleInterface* GridAccessible::childAt(int x, int y) const
{
    const QPoint global(x, y);
    const DataGrid* g = grid();
    const QHeaderView* titles = g->horizontalHeader();
    const QHeaderView* rows = g->verticalHeader();
    const QPoint inView = g->viewport()->mapFromGlobal(global);
    if (g->viewport()->rect().contains(inView)) {
        // An open editor covers its cell, so the point belongs to the viewport child, through
        // which the editor is reached. The editor's geometry and the point are both in viewport
        // coordinates.
        if (QWidget* editor = g->cellEditor(); editor && editor->geometry().contains(inView))
            return child(viewportChild());
        const QModelIndex index = g->indexAt(inView);
        // Empty space beyond the last row or column has no index and so no child.
        return index.isValid() ? cellAt(index.row(), index.column()) : nullptr;
    }
    const QPoint inTitles = titles->viewport()->mapFromGlobal(global);
    if (titles->isVisible() && titles->viewport()->rect().contains(inTitles)) {
        const int column = titles->logicalIndexAt(inTitles);
        return column >= 0 ? part(cellChild(-1, column, columnCount())) : nullptr;
    }
    const QPoint inRows = rows->viewport()->mapFromGlobal(global);
    if (rows->isVisible() && rows->viewport()->rect().contains(inRows)) {
        const int row = rows->logicalIndexAt(inRows);
        return row >= 0 ? part(cellChild(row, -1, columnCount())) : nullptr;
    }
    // What remains inside the grid's bounds is answered with child 0, the corner.
    return rect().contains(global) ? part(0) : nullptr;
}

QAccessibleInterface* GridAccessible::focusChild() const
{
    const DataGrid* g = grid();
    // Covers an editor made of several widgets, where an inner one has the focus. isAncestorOf is
    // false for the widget itself, so the editor's own focus needs the second test.
    if (QWidget* editor = g->cellEditor(); editor && editor->isAncestorOf(QApplication::focusWidget()))
        return QAccessible::queryAccessibleInterface(QApplication::focusWidget());
    if (QWidget* editor = g->cellEditor(); editor && editor->hasFocus())
        return QAccessible::queryAccessibleInterface(editor);
    const QModelIndex current = g->currentIndex();
    // The same condition under which a cell's state() reports focus, so the two agree.
    if (g->hasFocus() && current.isValid())
        return cellAt(current.row(), current.column());
    return nullptr;
}

// The range check part() leaves out: header positions and rows past the end give null, so no part
// is made for them.
QAccessibleInterface* GridAccessible::cellAt(int row, int column) const
{
    if (row < 0 || row >= rowCount() || column < 0 || column >= columnCount())
        return nullptr;
    return part(cellChild(row, column, columnCount()));
}

int GridAccessible::selectedCellCount() const
{
    return int(grid()->selectionModel()->selectedIndexes().size());
}

QList<QAccessibleInterface*> GridAccessible::selectedCells() const
{
    QList<QAccessibleInterface*> cells;
    for (const QModelIndex& index : grid()->selectionModel()->selectedIndexes())
        cells.push_back(cellAt(index.row(), index.column()));
    return cells;
}

QString GridAccessible::columnDescription(int column) const
{
    return grid()->model()->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
}

QString GridAccessible::rowDescription(int row) const
{
    // Reads the accessible text alone, without the fallback to the displayed text that a row
    // header's own name has.
    return grid()->model()->headerData(row, Qt::Vertical, Qt::AccessibleTextRole).toString();
}

// Cells stand for a row and a column: when rows come or go, those from the
// first changed row on stand for other rows now, and are made anew.
void GridAccessible::modelChange(QAccessibleTableModelChangeEvent* event)
{
    switch (event->modelChangeType()) {
        case QAccessibleTableModelChangeEvent::DataChanged:
            // Parts keep no copy of the data, so changed values need nothing dropped.
            return;
        case QAccessibleTableModelChangeEvent::RowsInserted:
        case QAccessibleTableModelChangeEvent::RowsRemoved:
            // The lower bound of 0 matters because forgetParts takes a negative row as "all".
            // Column headers and the corner, at row -1, survive a change of rows.
            forgetParts(std::max(event->firstRow(), 0));
            return;
        default:
            // A reset or a change of columns may alter how many numbers a row takes, so no stored
            // number can be trusted to mean the same place.
            forgetParts(-1);
            return;
    }
}

// Drops the parts from the given row on, or all of them when it is negative. The row is worked out
// from the key with the present column count, which is valid for row changes since they leave the
// columns alone. With 3 columns and fromRow 1, key 9 is row 9 / 4 - 1 = 1 and goes, while key 6 is
// row 0 and stays.
void GridAccessible::forgetParts(int fromRow)
{
    const int columns = columnCount() + 1;
    for (auto it = parts_.begin(); it != parts_.end();) {
        const int row = it.key() / columns - 1;
        if (row >= fromRow || fromRow < 0) {
            forget(it.value());
            // Erasing invalidates the iterator, so the loop goes on from the one erase returns.
            it = parts_.erase(it);
        } else {
            ++it;
        }
    }
}
