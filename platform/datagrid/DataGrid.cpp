#include "platform/datagrid/DataGrid.h"

#include "platform/data/DataError.h"
#include "platform/data/DataSource.h"
#include "platform/data/Field.h"
#include "platform/datagrid/CellDelegate.h"
#include "platform/datagrid/GridModel.h"
#include "platform/shell/Dialogs.h"
#include "platform/shell/ErrorBox.h"

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScrollBar>

// Takes only the cursor placements the grid makes itself: QTableView's own
// ways of moving the current cell (selecting a row from its header, focusing,
// resetting) would skip the column notifications.
class DataGrid::Selection : public QItemSelectionModel {
public:
    Selection(QAbstractItemModel* model, DataGrid* grid) : QItemSelectionModel(model, grid), grid_(grid) {}
    void setCurrentIndex(const QModelIndex& index, SelectionFlags command) override
    {
        if (grid_->applyingView_)
            QItemSelectionModel::setCurrentIndex(index, command);
    }
    void select(const QModelIndex& index, SelectionFlags command) override
    {
        if (grid_->applyingView_)
            QItemSelectionModel::select(index, command);
    }
    void select(const QItemSelection& selection, SelectionFlags command) override
    {
        if (grid_->applyingView_)
            QItemSelectionModel::select(selection, command);
    }

private:
    DataGrid* grid_;
};

DataGrid::DataGrid(QWidget* owner)
    : QTableView(owner), model_(new GridModel(this)), delegate_(new CellDelegate(this))
{
    setModel(model_);
    setSelectionModel(new Selection(model_, this));
    setItemDelegate(delegate_);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setTabKeyNavigation(true);
    setWordWrap(false);
    setCornerButtonEnabled(false);
    setAccessibleName(QStringLiteral("Data grid"));

    QHeaderView* titles = horizontalHeader();
    titles->setSectionsMovable(true);
    titles->setSectionsClickable(false);
    titles->setHighlightSections(false);
    titles->setSectionResizeMode(QHeaderView::Interactive);
    titles->setStretchLastSection(false);
    connect(titles, &QHeaderView::sectionResized, this, [this] {
        if (!applyingWidths_)
            layoutColumns();
    });
    connect(titles, &QHeaderView::sectionMoved, this, [this] { layoutColumns(); });

    QHeaderView* indicator = verticalHeader();
    indicator->setSectionResizeMode(QHeaderView::Fixed);
    indicator->setSectionsClickable(true);
    indicator->setHighlightSections(false);
    connect(indicator, &QHeaderView::sectionPressed, this, [this](int row) {
        guarded([&] { moveToRow(row); });
    });
    const int rowHeight = fontMetrics().height() + 4;
    indicator->setDefaultSectionSize(rowHeight);
    indicator->setMinimumSectionSize(rowHeight);
    indicator->setFixedWidth(fontMetrics().horizontalAdvance(QStringLiteral("WW")) + 4);
}

DataGrid::~DataGrid()
{
    detach();
}

template <typename F>
void DataGrid::guarded(F f)
{
    // Errors stop at the grid: Qt's event dispatch must not see them.
    try {
        f();
    } catch (...) {
        errorbox::showCurrentException();
    }
}

// --- Binding --------------------------------------------------------------

void DataGrid::setDataSource(DataSource* source)
{
    if (dataSource_ == source)
        return;
    if (dataSource_)
        disconnect(dataSource_, nullptr, this, nullptr);
    dataSource_ = source;
    if (dataSource_)
        connect(dataSource_, &DataSource::dataSetChanged, this, &DataGrid::attach);
    attach();
}

DataSet* DataGrid::dataSet() const
{
    return linked_;
}

void DataGrid::attach()
{
    detach();
    linked_ = dataSource_ ? dataSource_->dataSet() : nullptr;
    if (linked_) {
        linked_->addLink(this);
        if (linked_->isActive())
            dataSetOpened();
    }
}

void DataGrid::detach()
{
    if (linked_)
        linked_->removeLink(this);
    linked_ = nullptr;
    for (auto& c : columns_)
        c->field_ = nullptr;
}

GridColumn& DataGrid::addColumn(const QString& fieldName)
{
    columns_.push_back(std::make_unique<GridColumn>(fieldName));
    tabStops_.push_back(false);
    model_->columnsChanged();
    return *columns_.back();
}

GridColumn* DataGrid::columnAt(int logical) const
{
    if (logical < 0 || logical >= columnCount())
        return nullptr;
    return columns_[std::size_t(logical)].get();
}

GridColumn* DataGrid::column(int index) const
{
    if (index < 0 || index >= columnCount())
        return nullptr;
    return columnAt(horizontalHeader()->logicalIndex(index));
}

GridColumn& DataGrid::columnByFieldName(const QString& fieldName) const
{
    for (int i = 0; i < columnCount(); ++i) {
        GridColumn* c = column(i);
        if (c->fieldName().compare(fieldName, Qt::CaseInsensitive) == 0)
            return *c;
    }
    throw DataError(QStringLiteral("%1: no column is bound to the field '%2'").arg(objectName(), fieldName));
}

int DataGrid::fieldCount() const
{
    return linked_ && linked_->isActive() ? columnCount() : 0;
}

void DataGrid::setReadOnly(bool readOnly)
{
    readOnly_ = readOnly;
}

bool DataGrid::isColumnReadOnly(const GridColumn& column) const
{
    if (column.ownReadOnly())
        return *column.ownReadOnly();
    return readOnly_ || !column.field() || column.field()->isReadOnly();
}

bool DataGrid::isTabStop(int index) const
{
    const int logical = horizontalHeader()->logicalIndex(index);
    return logical >= 0 && logical < int(tabStops_.size()) && tabStops_[std::size_t(logical)];
}

bool DataGrid::canEditCell(int logicalColumn) const
{
    const GridColumn* c = columnAt(logicalColumn);
    return c && c->field() && linked_ && linked_->isActive() && !isColumnReadOnly(*c);
}

void DataGrid::bindColumns()
{
    for (auto& c : columns_)
        c->field_ = linked_ ? linked_->findField(c->fieldName()) : nullptr;
}

int DataGrid::defaultWidth(const GridColumn& column) const
{
    const int chars = column.field() ? column.field()->displayWidth() : 10;
    const int byTitle = fontMetrics().horizontalAdvance(column.title());
    return std::max(chars * fontMetrics().horizontalAdvance(u'0'), byTitle) + 4;
}

void DataGrid::applyWidths()
{
    applyingWidths_ = true;
    for (int i = 0; i < columnCount(); ++i) {
        const GridColumn& c = *columns_[std::size_t(i)];
        setColumnWidth(i, c.width() ? *c.width() : defaultWidth(c));
        setColumnHidden(i, !c.isVisible());
    }
    applyingWidths_ = false;
}

void DataGrid::layoutColumns()
{
    const bool open = linked_ && linked_->isActive();
    for (std::size_t i = 0; i < columns_.size(); ++i) {
        const GridColumn& c = *columns_[i];
        tabStops_[i] = open && c.isVisible() && c.field() && !c.field()->isReadOnly() && !isColumnReadOnly(c);
    }
}

// --- Data set changes -------------------------------------------------------

void DataGrid::dataSetOpened()
{
    closeCellEditor();
    bindColumns();
    model_->reset();
    applyWidths();
    layoutColumns();
    currentColumn_ = columnCount() > 0 ? horizontalHeader()->logicalIndex(0) : -1;
    syncView();
}

void DataGrid::dataSetClosed()
{
    closeCellEditor();
    model_->reset();
    bindColumns();
    layoutColumns();
}

void DataGrid::rowAboutToBeInserted(int row)
{
    model_->aboutToInsert(row);
}

void DataGrid::rowInserted(int)
{
    model_->inserted();
}

void DataGrid::rowAboutToBeRemoved(int row)
{
    if (row == viewRow())
        closeCellEditor();
    model_->aboutToRemove(row);
}

void DataGrid::rowRemoved(int)
{
    model_->removed();
    syncView();
}

void DataGrid::rowChanged(int row)
{
    model_->rowChanged(row);
}

void DataGrid::rowsChanged(int first, int last)
{
    model_->rowsChanged(first, last);
}

void DataGrid::stateChanged()
{
    repaintIndicators();
}

void DataGrid::currentRowChanged()
{
    if (isEditing() && currentIndex().row() != viewRow())
        closeCellEditor();
    syncView();
}

// --- Showing the cursor ----------------------------------------------------

int DataGrid::viewRow() const
{
    if (!linked_ || !linked_->isActive())
        return -1;
    return std::max(linked_->currentRow(), 0);
}

int DataGrid::lastRow() const
{
    return linked_ ? linked_->rowCount() - 1 : -1;
}

void DataGrid::syncView()
{
    const QModelIndex index = model_->index(viewRow(), currentColumn_);
    applyingView_ = true;
    selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
    applyingView_ = false;
    if (index.isValid())
        scrollTo(index);
    repaintIndicators();
}

void DataGrid::repaintIndicators()
{
    verticalHeader()->viewport()->update();
}

QString DataGrid::indicatorText(int row) const
{
    if (!linked_ || row != viewRow())
        return {};
    switch (linked_->state()) {
    case DataSet::State::Edit: return QStringLiteral("I");
    case DataSet::State::Insert: return QStringLiteral("*");
    default: return QStringLiteral("\u25B6");
    }
}

QString DataGrid::indicatorDescription(int row) const
{
    if (!linked_ || row != viewRow())
        return QStringLiteral("Row %1").arg(row + 1);
    switch (linked_->state()) {
    case DataSet::State::Edit: return QStringLiteral("Row %1, current, being edited").arg(row + 1);
    case DataSet::State::Insert: return QStringLiteral("Row %1, current, new").arg(row + 1);
    default: return QStringLiteral("Row %1, current").arg(row + 1);
    }
}

void DataGrid::showEvent(QShowEvent* event)
{
    QTableView::showEvent(event);
    if (!laidOutOnShow_) {
        laidOutOnShow_ = true;
        layoutColumns();
    }
}

// --- The current column ----------------------------------------------------

int DataGrid::selectedIndex() const
{
    if (currentColumn_ < 0)
        return -1;
    return horizontalHeader()->visualIndex(currentColumn_);
}

void DataGrid::setSelectedIndex(int index)
{
    if (index < 0 || index >= columnCount())
        return;
    changeColumn(index);
}

Field* DataGrid::selectedField() const
{
    const GridColumn* c = columnAt(currentColumn_);
    return c ? c->field() : nullptr;
}

void DataGrid::changeColumn(int index)
{
    const int logical = horizontalHeader()->logicalIndex(index);
    if (logical < 0 || logical == currentColumn_)
        return;
    commitEditor();
    closeCellEditor();
    if (onColumnExit_)
        onColumnExit_(*this);
    currentColumn_ = logical;
    syncView();
    if (onColumnEnter_)
        onColumnEnter_(*this);
}

void DataGrid::moveToRow(int row)
{
    if (!linked_ || !linked_->isActive())
        return;
    commitEditor();
    closeCellEditor();
    if (linked_->rowCount() > 0)
        linked_->moveTo(row);
}

void DataGrid::moveTo(int row, int index)
{
    if (!linked_ || !linked_->isActive())
        return;
    commitEditor();
    if (row != linked_->currentRow())
        moveToRow(row);
    changeColumn(index);
}

// --- The cell editor -------------------------------------------------------

bool DataGrid::isEditing() const
{
    return state() == QAbstractItemView::EditingState && cellEditor();
}

QWidget* DataGrid::cellEditor() const
{
    return indexWidget(currentIndex());
}

bool DataGrid::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event)
{
    // Editors open only where the grid opens them.
    if (trigger != QAbstractItemView::AllEditTriggers)
        return false;
    return QTableView::edit(index, trigger, event);
}

void DataGrid::openCellEditor()
{
    if (isEditing() || !canEditCell(currentColumn_))
        return;
    const QModelIndex index = currentIndex();
    if (!index.isValid())
        return;
    if (!QTableView::edit(index, QAbstractItemView::AllEditTriggers, nullptr))
        return;
    cellModified_ = false;
    cellOriginal_ = CellDelegate::editorText(cellEditor());
}

void DataGrid::editorTextEdited()
{
    guarded([&] {
        if (!isEditing())
            return;
        cellModified_ = CellDelegate::editorText(cellEditor()) != cellOriginal_ || cellModified_;
        if (linked_ && linked_->state() == DataSet::State::Browse)
            linked_->edit();
    });
}

void DataGrid::commitEditor()
{
    if (!isEditing() || !cellModified_)
        return;
    Field* field = selectedField();
    if (!field)
        return;
    field->setAsString(CellDelegate::editorText(cellEditor()));
    cellModified_ = false;
    cellOriginal_ = CellDelegate::editorText(cellEditor());
}

void DataGrid::commitCell()
{
    commitEditor();
    closeCellEditor();
}

void DataGrid::closeCellEditor()
{
    QWidget* editor = cellEditor();
    cellModified_ = false;
    if (!editor || state() != QAbstractItemView::EditingState)
        return;
    const bool hadFocus = editor->hasFocus() || editor->isAncestorOf(QApplication::focusWidget());
    QTableView::closeEditor(editor, QAbstractItemDelegate::NoHint);
    if (hadFocus)
        setFocus();
}

// --- Keys ------------------------------------------------------------------

bool DataGrid::isGridKey(const QKeyEvent& key, bool editorOpen) const
{
    const Qt::KeyboardModifiers mods = key.modifiers() & ~Qt::KeypadModifier;
    const bool ctrl = mods & Qt::ControlModifier;
    switch (key.key()) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Insert:
    case Qt::Key_F2:
        return true;
    case Qt::Key_Up:
    case Qt::Key_Down:
        return !(mods & Qt::AltModifier);
    case Qt::Key_Delete:
    case Qt::Key_F:
    case Qt::Key_Apostrophe:
        return ctrl;
    case Qt::Key_Home:
    case Qt::Key_End:
        return ctrl || !editorOpen;
    case Qt::Key_Left:
    case Qt::Key_Right:
        return !editorOpen;
    default:
        return false;
    }
}

void DataGrid::dispatchKey(QKeyEvent* key)
{
    guarded([&] { handleKey(key); });
}

void DataGrid::keyPressEvent(QKeyEvent* event)
{
    guarded([&] { handleKey(event); });
}

void DataGrid::handleKey(QKeyEvent* event)
{
    event->accept();
    if (!linked_ || !linked_->isActive() || columnCount() == 0)
        return;
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    const bool ctrl = mods & Qt::ControlModifier;
    const bool shift = mods & Qt::ShiftModifier;
    const bool editing = isEditing();
    switch (event->key()) {
    case Qt::Key_Tab:
        if (ctrl)
            break;
        shift ? tabBackward() : tabForward();
        return;
    case Qt::Key_Backtab:
        tabBackward();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (enterAsTab_) {
            shift ? tabBackward() : tabForward();
        } else {
            commitEditor();
            closeCellEditor();
        }
        return;
    case Qt::Key_Left:
        if (!editing && selectedIndex() > 0)
            changeColumn(selectedIndex() - 1);
        return;
    case Qt::Key_Right:
        if (!editing && selectedIndex() < columnCount() - 1)
            changeColumn(selectedIndex() + 1);
        return;
    case Qt::Key_Home:
        if (ctrl)
            moveToRow(0);
        else if (!editing)
            changeColumn(0);
        return;
    case Qt::Key_End:
        if (ctrl)
            moveToRow(lastRow());
        else if (!editing)
            changeColumn(columnCount() - 1);
        return;
    case Qt::Key_Up:
        rowUp();
        return;
    case Qt::Key_Down:
        rowDown();
        return;
    case Qt::Key_PageUp:
        pageMove(-1);
        return;
    case Qt::Key_PageDown:
        pageMove(1);
        return;
    case Qt::Key_Insert:
        if (mods == Qt::NoModifier) {
            commitEditor();
            closeCellEditor();
            linked_->insert(DataSet::Position::BeforeCurrent);
        }
        return;
    case Qt::Key_Delete:
        if (ctrl)
            deleteRow();
        return;
    case Qt::Key_F2:
        openCellEditor();
        return;
    case Qt::Key_Escape:
        escape();
        return;
    case Qt::Key_F:
        if (ctrl) {
            openSearch();
            return;
        }
        break;
    case Qt::Key_Apostrophe:
        if (ctrl) {
            copyFromAbove();
            return;
        }
        break;
    default:
        break;
    }
    // A character typed into a closed cell opens its editor with that character.
    if (!editing && !ctrl && !(mods & Qt::AltModifier) && !event->text().isEmpty() && event->text().at(0).isPrint()) {
        openCellEditor();
        if (QWidget* editor = cellEditor()) {
            QWidget* target = editor->focusProxy() ? editor->focusProxy() : editor;
            if (auto* combo = qobject_cast<QComboBox*>(editor))
                target = combo->lineEdit();
            QKeyEvent copy(QEvent::KeyPress, event->key(), event->modifiers(), event->text());
            QApplication::sendEvent(target, &copy);
        }
        return;
    }
    event->ignore();
}

int DataGrid::nextTabStop(int from, int step) const
{
    for (int i = from + step; i >= 0 && i < columnCount(); i += step) {
        if (isTabStop(i))
            return i;
    }
    return -1;
}

bool DataGrid::isUneditedNewRowAtEnd() const
{
    return linked_->state() == DataSet::State::Insert && !linked_->isModified() &&
           linked_->currentRow() == lastRow();
}

void DataGrid::tabForward()
{
    commitEditor();
    const int next = nextTabStop(selectedIndex(), 1);
    if (next >= 0) {
        changeColumn(next);
        return;
    }
    const int first = nextTabStop(-1, 1);
    if (first < 0)
        return;
    closeCellEditor();
    if (isUneditedNewRowAtEnd()) {
        // Nothing to store or append: stay in this new row.
    } else if (linked_->currentRow() >= lastRow()) {
        linked_->insert(DataSet::Position::AtEnd);
    } else {
        linked_->moveTo(linked_->currentRow() + 1);
    }
    changeColumn(first);
}

void DataGrid::tabBackward()
{
    commitEditor();
    const int previous = nextTabStop(selectedIndex(), -1);
    if (previous >= 0) {
        changeColumn(previous);
        return;
    }
    const int last = nextTabStop(columnCount(), -1);
    if (last < 0)
        return;
    closeCellEditor();
    if (isUneditedNewRowAtEnd())
        linked_->cancel();  // dropped; the row above becomes current
    else if (linked_->currentRow() > 0)
        linked_->moveTo(linked_->currentRow() - 1);
    changeColumn(last);
}

void DataGrid::rowDown()
{
    commitEditor();
    closeCellEditor();
    if (isUneditedNewRowAtEnd())
        return;
    if (linked_->currentRow() >= lastRow())
        linked_->insert(DataSet::Position::AtEnd);
    else
        linked_->moveTo(linked_->currentRow() + 1);
}

void DataGrid::rowUp()
{
    commitEditor();
    closeCellEditor();
    if (linked_->currentRow() > 0)
        linked_->moveTo(linked_->currentRow() - 1);
}

int DataGrid::rowsPerPage() const
{
    const int height = verticalHeader()->defaultSectionSize();
    return std::max(1, viewport()->height() / std::max(1, height));
}

void DataGrid::pageMove(int direction)
{
    commitEditor();
    closeCellEditor();
    const int target = std::clamp(linked_->currentRow() + direction * rowsPerPage(), 0, std::max(lastRow(), 0));
    linked_->moveTo(target);
}

void DataGrid::deleteRow()
{
    if (linked_->rowCount() == 0)
        return;
    if (confirmDelete_) {
        dialogs::Box box;
        box.owner = window();
        box.title = confirmTitle_;
        box.text = confirmQuestion_;
        box.icon = dialogs::Icon::Question;
        box.buttons = dialogs::Buttons::OkCancel;
        box.defaultAnswer = dialogs::Answer::Ok;
        if (dialogs::show(box) != dialogs::Answer::Ok)
            return;
    }
    closeCellEditor();
    linked_->deleteCurrent();
}

void DataGrid::escape()
{
    if (isEditing() && cellModified_) {
        // First the cell: back to what the row holds.
        CellDelegate::setEditorText(cellEditor(), cellOriginal_);
        closeCellEditor();
        return;
    }
    closeCellEditor();
    linked_->cancel();
}

void DataGrid::copyFromAbove()
{
    const int row = linked_->currentRow();
    if (row <= 0 || rowAt(0) >= row || !canEditCell(currentColumn_))
        return;
    Field* field = selectedField();
    commitEditor();
    closeCellEditor();
    field->setValue(linked_->value(row - 1, linked_->fieldIndex(*field)));
}

void DataGrid::setConfirmDeleteTexts(const QString& title, const QString& question)
{
    confirmTitle_ = title;
    confirmQuestion_ = question;
}

// --- Mouse -----------------------------------------------------------------

void DataGrid::mousePressEvent(QMouseEvent* event)
{
    event->accept();
    if (!hasFocus() && !isAncestorOf(QApplication::focusWidget()))
        setFocus(Qt::MouseFocusReason);
    if (event->button() != Qt::LeftButton)
        return;
    const QModelIndex index = indexAt(event->position().toPoint());
    if (!index.isValid() || !linked_ || !linked_->isActive())
        return;
    guarded([&] {
        if (index.row() == viewRow() && index.column() == currentColumn_) {
            openCellEditor();
            return;
        }
        const int row = linked_->rowCount() == 0 ? linked_->currentRow() : index.row();
        moveTo(row, horizontalHeader()->visualIndex(index.column()));
    });
}

void DataGrid::mouseMoveEvent(QMouseEvent* event)
{
    event->accept();
}

void DataGrid::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
}

void DataGrid::mouseDoubleClickEvent(QMouseEvent* event)
{
    event->accept();
}

void DataGrid::focusOutEvent(QFocusEvent* event)
{
    QTableView::focusOutEvent(event);
    // A new row that was never edited goes when the focus moves to another
    // control of the window (not to a box or another window, and not to the
    // cell editor).
    const Qt::FocusReason reason = event->reason();
    if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason)
        return;
    QWidget* to = QApplication::focusWidget();
    if (!to || to == this || isAncestorOf(to) || to->window() != window())
        return;
    guarded([&] {
        if (linked_ && linked_->state() == DataSet::State::Insert && !linked_->isModified())
            linked_->cancel();
    });
}

// --- Search ----------------------------------------------------------------

void DataGrid::setSearchDialogTexts(const SearchDialogTexts& texts)
{
    searchTexts_ = texts;
    searchDialog_.reset();
}

void DataGrid::openSearch()
{
    QString selected;
    if (isEditing()) {
        if (auto* line = qobject_cast<QLineEdit*>(cellEditor()))
            selected = line->selectedText();
        else if (auto* combo = qobject_cast<QComboBox*>(cellEditor()))
            selected = combo->lineEdit()->selectedText();
    }
    if (!searchDialog_)
        searchDialog_ = std::make_unique<SearchDialog>(this, searchTexts_);
    searchDialog_->run(selected, selectedIndex());
}

bool DataGrid::findNext(const SearchRequest& request)
{
    if (!linked_ || !linked_->isActive() || linked_->rowCount() == 0)
        return false;
    std::vector<int> fields;
    for (int i = 0; i < columnCount(); ++i) {
        const GridColumn* c = column(i);
        const bool inScope = request.scope < 0 || request.scope == i;
        fields.push_back(inScope && c->field() && !isColumnHidden(horizontalHeader()->logicalIndex(i))
                             ? linked_->fieldIndex(*c->field())
                             : -1);
    }
    commitEditor();
    const TextMatcher matcher(request.text, request.match, request.caseSensitive, request.fuzzy);
    const CellPosition found =
        findCell(*linked_, fields, CellPosition{linked_->currentRow(), selectedIndex()}, request.direction, matcher);
    if (found.row < 0)
        return false;
    moveToRow(found.row);
    if (!request.caseSensitive)
        changeColumn(found.column);
    return true;
}
