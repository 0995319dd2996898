#pragma once

#include "platform/data/DataSet.h"
#include "platform/datagrid/GridColumn.h"
#include "platform/datagrid/SearchDialog.h"

#include <QPointer>
#include <QTableView>
#include <functional>
#include <memory>
#include <vector>

class CellDelegate;
#include "platform/data/DataSource.h"
class Field;
class GridModel;

// A grid that shows the rows of a data set and edits them in place.
//
// The column index counts the columns as shown, from 0 at the left, the row
// indicator left out. Every change of the current column, by key, mouse, search
// or program, goes through one place (changeColumn): the cell editor's text is
// written into the row, the column-exit notification is raised while the old
// column is still current, the new column becomes current, and the
// column-enter notification is raised. A change of row alone raises neither.
//
// Tab and Enter move between tab stops: the columns that could be edited when
// the grid last laid out its columns (the table opened, the grid was first
// shown, the user resized or dragged a column). A change of a column's
// read-only flag in between leaves them as they were.
class DataGrid : public QTableView, private DataLink {
    Q_OBJECT
public:
    using Notification = std::function<void(DataGrid&)>;

    explicit DataGrid(QWidget* owner = nullptr);
    ~DataGrid() override;

    DataSource* dataSource() const { return dataSource_; }
    void setDataSource(DataSource* source);
    DataSet* dataSet() const;

    // Columns, added in their designed order.
    GridColumn& addColumn(const QString& fieldName);
    int columnCount() const { return int(columns_.size()); }
    // The column at a logical position (the order added) and at a column index
    // (the order shown).
    GridColumn* columnAt(int logical) const;
    GridColumn* column(int index) const;
    // The first column from the left bound to `fieldName`, letter case ignored;
    // raises a DataError when there is none.
    GridColumn& columnByFieldName(const QString& fieldName) const;

    // The number of columns while the data set is open, 0 otherwise.
    int fieldCount() const;
    bool isReadOnly() const { return readOnly_; }
    void setReadOnly(bool readOnly);
    // A column's own flag when set; otherwise whether the grid or the field is read-only.
    bool isColumnReadOnly(const GridColumn& column) const;
    bool isTabStop(int index) const;

    // The current column index, -1 when there is none; setting it moves the
    // cursor with both notifications.
    int selectedIndex() const;
    void setSelectedIndex(int index);
    // The field of the current column.
    Field* selectedField() const;

    void setOnColumnEnter(Notification n) { onColumnEnter_ = std::move(n); }
    void setOnColumnExit(Notification n) { onColumnExit_ = std::move(n); }

    // Enter acts as Tab (and Shift+Enter as Shift+Tab).
    void setEnterAsTab(bool on) { enterAsTab_ = on; }
    // Ctrl+Delete asks before deleting.
    void setConfirmDelete(bool on) { confirmDelete_ = on; }
    void setConfirmDeleteTexts(const QString& title, const QString& question);
    void setSearchDialogTexts(const SearchDialogTexts& texts);
    SearchDialog* searchDialog() const { return searchDialog_.get(); }

    bool isEditing() const;
    QWidget* cellEditor() const;
    void openCellEditor();
    // Writes the cell editor's text into the row and closes the editor;
    // raises the field's error (the editor then stays open).
    void commitCell();
    bool canEditCell(int logicalColumn) const;

    // Searches as the search dialog does; used by it. True when found.
    bool findNext(const SearchRequest& request);

    // For the model and the cell editor.
    QString indicatorText(int row) const;
    QString indicatorDescription(int row) const;
    void repaintIndicators();
    bool isGridKey(const QKeyEvent& key, bool editorOpen) const;
    void dispatchKey(QKeyEvent* key);

public slots:
    void editorTextEdited();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void keyboardSearch(const QString&) override {}
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;

private:
    class Selection;
    friend class Selection;

    // DataLink
    void dataSetOpened() override;
    void dataSetClosed() override;
    void rowAboutToBeInserted(int row) override;
    void rowInserted(int row) override;
    void rowAboutToBeRemoved(int row) override;
    void rowRemoved(int row) override;
    void rowChanged(int row) override;
    void rowsChanged(int first, int last) override;
    void stateChanged() override;
    void currentRowChanged() override;

    void attach();
    void detach();
    void bindColumns();
    void applyWidths();
    void layoutColumns();
    int defaultWidth(const GridColumn& column) const;

    // Moves, each raising errors to the caller.
    void handleKey(QKeyEvent* event);
    void moveTo(int row, int index);
    void moveToRow(int row);
    void changeColumn(int index);
    void tabForward();
    void tabBackward();
    void rowDown();
    void rowUp();
    void pageMove(int direction);
    void deleteRow();
    void escape();
    void copyFromAbove();
    void openSearch();

    void commitEditor();
    void closeCellEditor();
    void syncView();
    int viewRow() const;
    int lastRow() const;
    bool isUneditedNewRowAtEnd() const;
    int nextTabStop(int from, int step) const;
    int rowsPerPage() const;
    template <typename F>
    void guarded(F f);

    QPointer<DataSource> dataSource_;
    QPointer<DataSet> linked_;
    GridModel* model_;
    CellDelegate* delegate_;
    std::vector<std::unique_ptr<GridColumn>> columns_;
    std::vector<bool> tabStops_;  // by logical column
    int currentColumn_ = -1;      // logical
    bool readOnly_ = false;
    bool enterAsTab_ = false;
    bool confirmDelete_ = true;
    QString confirmTitle_ = QStringLiteral("Confirm");
    QString confirmQuestion_ = QStringLiteral("Delete record?");
    bool applyingView_ = false;
    bool applyingWidths_ = false;
    bool laidOutOnShow_ = false;
    bool cellModified_ = false;  // the editor's text differs from what the row holds
    QString cellOriginal_;
    Notification onColumnEnter_;
    Notification onColumnExit_;
    SearchDialogTexts searchTexts_;
    std::unique_ptr<SearchDialog> searchDialog_;
};
