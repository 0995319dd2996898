#pragma once

#include "platform/data/DataSet.h"
#include "platform/data/DataSource.h"
#include "platform/datagrid/CellEditorSession.h"
#include "platform/datagrid/GridColumns.h"
#include "platform/datagrid/GridCursor.h"
#include "platform/datagrid/GridKeyMap.h"
#include "platform/datagrid/SearchDialog.h"

#include <QPointer>
#include <QTableView>
#include <functional>
#include <memory>

class CellDelegate;
class Field;
class GridModel;
class QLabel;
class QProgressBar;

// A grid that shows the rows of a data set and edits them in place.
//
// The widget takes events in and paints; the work is done by its parts:
//   GridColumns        the columns, their order as shown, read-only flags and tab stops;
//   GridKeyMap         which key asks for which action;
//   GridCursor         the current row and column and every move (key -> action -> move);
//   CellEditorSession  the cell being edited;
//   GridModel, CellDelegate  what QTableView shows, and the editors it opens.
//
// The column index counts the columns as shown, from 0 at the left, the row
// indicator left out. Every change of the current column raises the
// column-exit and then the column-enter notification (see GridCursor).
//
// While the data set is still reading its rows, the grid shows those it
// holds, its scroll bar counts them all, and a bar in the corner above the
// row indicator fills as they come. Scrolling to rows not yet held, as any
// move to them, holds them first: read at once where the engine can, waited
// for with a busy cursor where it cannot.
//
// A store, delete, undo or F5 that takes long keeps the grid painting with
// a busy cursor; the keys and clicks given meanwhile are handled afterwards,
// in order (see DataSet).
//
// F5 takes the data set's snapshot again (DataSet::reload): the cursor stays
// on its row (by key) and in its column, the view where it was as far as it
// can be; no column notification is raised. When the data set notices that
// another program changed the table since, a quiet mark in that corner says
// so, and the grid's description says it to a screen reader.
class DataGrid : public QTableView, private DataLink, private GridCursor::View, private CellEditorSession::Host {
    Q_OBJECT
public:
    using Notification = std::function<void(DataGrid&)>;

    explicit DataGrid(QWidget* owner = nullptr);
    ~DataGrid() override;

    void setDataSource(DataSource* source);
    DataSet* dataSet() const { return cursor_.dataSet(); }

    const GridColumns& columns() const { return columns_; }
    GridCursor& cursor() { return cursor_; }

    // Columns, added in their designed order.
    GridColumn& addColumn(const QString& fieldName);
    int columnCount() const { return columns_.count(); }
    // The column at a column index (the order shown).
    GridColumn* column(int index) const { return columns_.at(index); }
    // The first column from the left bound to `fieldName`, letter case ignored;
    // raises a DataError when there is none.
    GridColumn& columnByFieldName(const QString& fieldName) const;

    // The number of columns while the data set is open, 0 otherwise.
    int fieldCount() const { return cursor_.isOpen() ? columnCount() : 0; }
    void setReadOnly(bool readOnly) { columns_.setGridReadOnly(readOnly); }
    // A column's own flag when set; otherwise whether the grid or the field is read-only.
    bool isColumnReadOnly(const GridColumn& column) const { return columns_.isReadOnly(column); }

    // The current column index, -1 when there is none; setting it moves the
    // cursor with both notifications.
    int selectedIndex() const { return cursor_.selectedIndex(); }
    void setSelectedIndex(int index) { cursor_.setSelectedIndex(index); }
    // The field of the current column.
    Field* selectedField() const { return cursor_.selectedField(); }

    void setOnColumnEnter(const Notification& n);
    void setOnColumnExit(const Notification& n);

    // Enter acts as Tab (and Shift+Enter as Shift+Tab).
    void setEnterAsTab(bool on) { keys_.setEnterAsTab(on); }
    // Ctrl+Delete asks before deleting.
    void setConfirmDelete(bool on) { confirmDelete_ = on; }
    void setConfirmDeleteTexts(const QString& title, const QString& question);
    void setSearchDialogTexts(const SearchDialogTexts& texts);

    // What the mark in the corner says.
    static QString changedElsewhereText();

    bool isEditing() const;
    QWidget* cellEditor() const;
    // Writes the cell editor's text into the row and closes the editor;
    // raises the field's error (the editor then stays open).
    void commitCell();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void updateGeometries() override;
    void scrollContentsBy(int dx, int dy) override;
    // QAbstractItemView would jump to the row whose text starts with the
    // letters typed, past the cursor and its notifications; here typing edits.
    void keyboardSearch(const QString&) override {}
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
    // QAbstractItemView writes an open editor's text into the model when the
    // current cell moves under it; here the cursor writes it before every
    // move, where an error can still stop the move.
    void commitData(QWidget*) override {}

private:
    class Selection;
    friend class Selection;

    // DataLink: what the grid itself does as its data set changes; the rows
    // the view shows are the model's, which is told within the grid (see attach).
    void rowsAboutToBeReset() override;
    void dataSetOpened() override;
    void dataSetClosed() override;
    void rowsAboutToBeLoaded(int first, int last) override;
    void rowsReloaded() override;
    void tableChangedElsewhere() override;
    void rowsLoaded(int first, int last) override;
    void rowsFilled(int first, int last) override;
    void rowsAboutToBeDropped(int first, int last) override;
    void rowsDropped(int first, int last) override;
    void loadFinished() override;
    void loadWaitBegins() override;
    void loadWaitEnds() override;
    void workWaitBegins() override;
    void workWaitEnds() override;
    void loadFailed(const QString& message) override;
    void rowAboutToBeRemoved(int row) override;
    void rowRemoved(int row) override;
    void currentRowChanged() override;

    // GridCursor::View
    int rowsPerPage() const override;
    int topRowShown() const override;
    bool confirmDelete() override;
    void showCursor() override;

    // CellEditorSession::Host
    QModelIndex currentCell() const override { return currentIndex(); }
    QWidget* openEditorWidget(const QModelIndex& cell) override;
    QWidget* editorWidget() const override;
    void closeEditorWidget(QWidget* editor) override;

    void attach();
    void detach();
    void takeOrderFromHeader();
    void applyWidths();
    void layoutColumns();
    int defaultWidth(const GridColumn& column) const;
    void repaintIndicators();
    // The corner above the row indicator, and the grid's description: how
    // far the read is, or that others changed the table since.
    void showLoadProgress();
    // Scrolls by as many rows as came or went above the top row.
    void keepViewOnItsRows();
    void reload();

    bool takesKeys() const;
    // A key's action, with the errors it raises shown.
    void perform(GridAction action, const QKeyEvent& key);
    void openSearch();
    void announceCurrentCell();

    QPointer<DataSource> dataSource_;
    GridColumns columns_;
    GridKeyMap keys_;
    GridModel* model_;
    CellDelegate* delegate_;
    CellEditorSession editing_;
    GridCursor cursor_;
    QProgressBar* loadProgress_;
    QLabel* changedMark_;
    // Where the view was scrolled to as the rows were replaced.
    int shownTop_ = 0;
    int shownLeft_ = 0;
    bool confirmDelete_ = true;
    QString confirmTitle_ = QStringLiteral("Confirm");
    QString confirmQuestion_ = QStringLiteral("Delete record?");
    bool applyingView_ = false;
    bool applyingWidths_ = false;
    bool laidOutOnShow_ = false;
    bool updatingGeometries_ = false;
    int viewShift_ = 0;  // rows coming or going above the top row
    // Set while a scroll holds the rows it is to show.
    bool holdingRows_ = false;
    struct Holding {
        explicit Holding(bool& flag) : flag_(flag) { flag_ = true; }
        ~Holding() { flag_ = false; }
        Holding(const Holding&) = delete;
        Holding& operator=(const Holding&) = delete;
        bool& flag_;
    };
    SearchDialogTexts searchTexts_;
    std::unique_ptr<SearchDialog> searchDialog_;
};
