#include "platform/datagrid/DataGrid.h"

#include "platform/data/DataError.h"
#include "platform/data/Field.h"
#include "platform/datagrid/CellDelegate.h"
#include "platform/datagrid/GridAccessible.h"
#include "platform/datagrid/GridModel.h"
#include "platform/shell/Dialogs.h"
#include "platform/shell/ErrorBox.h"

#include <QAccessible>
#include <QApplication>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QMouseEvent>
#include <QProgressBar>
#include <QScrollBar>

#include <climits>
#include <utility>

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
    : QTableView(owner),
      model_(new GridModel(columns_, this)),
      delegate_(new CellDelegate(columns_, keys_, this)),
      editing_(*this, *model_, *delegate_),
      cursor_(columns_, editing_, *this),
      loadProgress_(new QProgressBar(this)),
      changedMark_(new QLabel(this))
{
    GridAccessible::install();
    setModel(model_);
    setSelectionModel(new Selection(model_, this));
    setItemDelegate(delegate_);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setTabKeyNavigation(true);
    setWordWrap(false);
    setCornerButtonEnabled(false);
    setAccessibleName(tr("Data grid"));

    connect(model_, &GridModel::indicatorsChanged, this, &DataGrid::repaintIndicators);
    connect(delegate_, &CellDelegate::textEdited, this, [this] { errorbox::guarded([this] { editing_.textEdited(); }); });
    connect(delegate_, &CellDelegate::gridAction, this, &DataGrid::perform);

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
    connect(titles, &QHeaderView::sectionMoved, this, [this] {
        takeOrderFromHeader();
        layoutColumns();
    });

    QHeaderView* indicator = verticalHeader();
    indicator->setSectionResizeMode(QHeaderView::Fixed);
    indicator->setSectionsClickable(true);
    indicator->setHighlightSections(false);
    connect(indicator, &QHeaderView::sectionPressed, this, [this](int row) { errorbox::guarded([&] { cursor_.moveToRow(row); }); });
    const int rowHeight = fontMetrics().height() + 4;
    indicator->setDefaultSectionSize(rowHeight);
    indicator->setMinimumSectionSize(rowHeight);
    indicator->setFixedWidth(fontMetrics().horizontalAdvance(QStringLiteral("WW")) + 4);

    // In the corner above the row indicator, where nothing else is: it says
    // that rows are still coming without a box and without moving anything,
    // and a screen reader reads it as a progress bar.
    loadProgress_->setObjectName(QStringLiteral("loadProgress"));
    loadProgress_->setAccessibleName(QStringLiteral("Loading rows"));
    loadProgress_->setTextVisible(false);
    loadProgress_->setFocusPolicy(Qt::NoFocus);
    loadProgress_->hide();

    // In the same corner, once the rows are read: another program changed
    // the table since. No box and no caption: the user looks when it suits.
    changedMark_->setObjectName(QStringLiteral("changedElsewhere"));
    changedMark_->setText(QStringLiteral("\u21BB"));
    changedMark_->setAlignment(Qt::AlignCenter);
    changedMark_->setToolTip(changedElsewhereText());
    changedMark_->setAccessibleName(changedElsewhereText());
    changedMark_->setFocusPolicy(Qt::NoFocus);
    changedMark_->hide();
}

QString DataGrid::changedElsewhereText()
{
    return tr("The ledger was changed by another program. F5 shows it.");
}

DataGrid::~DataGrid()
{
    detach();
}

// --- Binding and columns ----------------------------------------------------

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

// The grid's link comes before its model's: a change reaches the grid before
// the model lets the rows go (the cell editor closes first) and after the
// model has them again (the cursor is shown on them).
void DataGrid::attach()
{
    detach();
    DataSet* dataSet = dataSource_ ? dataSource_->dataSet() : nullptr;
    cursor_.setDataSet(dataSet);
    if (!dataSet)
        return;
    dataSet->addLink(this);
    // F5 is how this grid's user sees a row as it is now.
    dataSet->setConflictAdvice(tr("F5 opens the table again and shows the row as it is now."));
    const bool open = dataSet->isActive();
    if (open)
        rowsAboutToBeReset();
    model_->setDataSet(dataSet);
    if (open)
        dataSetOpened();
}

void DataGrid::detach()
{
    if (DataSet* dataSet = this->dataSet()) {
        dataSet->removeLink(this);
        dataSet->setConflictAdvice({});
    }
    cursor_.setDataSet(nullptr);
    model_->setDataSet(nullptr);
    columns_.bind(nullptr);
}

GridColumn& DataGrid::addColumn(const QString& fieldName)
{
    GridColumn& column = columns_.add(fieldName);
    model_->columnsChanged();
    takeOrderFromHeader();
    return column;
}

GridColumn& DataGrid::columnByFieldName(const QString& fieldName) const
{
    if (GridColumn* c = columns_.findByFieldName(fieldName))
        return *c;
    throw DataError(tr("%1: no column is bound to the field '%2'").arg(objectName(), fieldName));
}

// The user reorders the columns by dragging their titles: the header holds
// the order shown, and the columns follow it.
void DataGrid::takeOrderFromHeader()
{
    std::vector<int> order;
    for (int i = 0; i < columns_.count(); ++i)
        order.push_back(horizontalHeader()->logicalIndex(i));
    columns_.setOrder(order);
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
        const GridColumn& c = *columns_.atLogical(i);
        setColumnWidth(i, c.width() ? *c.width() : defaultWidth(c));
    }
    applyingWidths_ = false;
}

void DataGrid::layoutColumns()
{
    columns_.takeTabStops(cursor_.isOpen());
}

void DataGrid::updateGeometries()
{
    // Called again from within (the scroll bar shown or hidden resizes the
    // view): only the outermost call extends the scroll bar's range, once.
    const bool outermost = !updatingGeometries_;
    updatingGeometries_ = true;
    QTableView::updateGeometries();
    const QRect shown = viewport()->geometry();
    const int width = verticalHeader()->isVisible() ? verticalHeader()->width() : 0;
    const int height = horizontalHeader()->isVisible() ? horizontalHeader()->height() : 0;
    const QRect corner(shown.left() - width, shown.top() - height, width, height);
    loadProgress_->setGeometry(corner.adjusted(2, 3, -2, -3));
    loadProgress_->raise();
    changedMark_->setGeometry(corner);
    changedMark_->raise();
    // QTableView's scroll bar counts the rows held; this one counts every row
    // from the first paint, those still being read too.
    DataSet* set = dataSet();
    if (outermost && set && set->isActive() && set->isLoading()) {
        const int coming = set->rowCount() - set->rowsShown();
        QScrollBar* bar = verticalScrollBar();
        const int extended = int(std::min<qint64>(qint64(bar->maximum()) + std::max(coming, 0), INT_MAX));
        // A call from within may have set QTableView's range again meanwhile.
        for (int tries = 0; tries < 3 && bar->maximum() != extended; ++tries)
            bar->setRange(0, extended);
    }
    if (outermost)
        updatingGeometries_ = false;
}

// Scrolled past the rows held, the grid holds the rows it is to show first.
void DataGrid::scrollContentsBy(int dx, int dy)
{
    DataSet* set = dataSet();
    // The rows held meanwhile scroll the view again: those scrolls show
    // what is there.
    if (dy != 0 && set && set->isLoading() && !holdingRows_) {
        const Holding holding(holdingRows_);
        const QScrollBar* bar = verticalScrollBar();
        const int top = bar->value(), shown = bar->pageStep();
        if (top + shown >= set->rowsHeld()) {
            // At the end the last row shows at the bottom: the last rows are needed.
            const bool toEnd = top >= bar->maximum();
            if (!errorbox::guarded([&] {
                    if (toEnd)
                        set->fetchEnd();
                    else
                        set->holdRows(top, top + shown);
                }) ||
                !cursor_.isOpen()) {
                viewport()->update();
                return;
            }
            // The end the scroll bar showed was an estimate's; the view goes
            // to the real one.
            if (toEnd) {
                updateGeometries();
                verticalScrollBar()->setValue(verticalScrollBar()->maximum());
            }
        }
    }
    QTableView::scrollContentsBy(dx, dy);
}

void DataGrid::showEvent(QShowEvent* event)
{
    QTableView::showEvent(event);
    if (!laidOutOnShow_) {
        laidOutOnShow_ = true;
        layoutColumns();
    }
}

// --- Data set changes -------------------------------------------------------

// Every row is replaced as the data set opens or closes: the editor closes
// before the model lets the rows go, and the columns are bound to the fields
// the data set has then.
void DataGrid::rowsAboutToBeReset()
{
    editing_.close();
    columns_.bind(dataSet());
    shownTop_ = verticalScrollBar()->value();
    shownLeft_ = horizontalScrollBar()->value();
}

void DataGrid::dataSetOpened()
{
    takeOrderFromHeader();
    applyWidths();
    layoutColumns();
    cursor_.toFirstColumn();
    showCursor();
    showLoadProgress();
}

void DataGrid::dataSetClosed()
{
    showLoadProgress();
    takeOrderFromHeader();
    layoutColumns();
}

// The same columns, the cursor in the same one: the view goes back to where
// it was, and moves only as far as the cursor's row needs.
void DataGrid::rowsReloaded()
{
    updateGeometries();
    verticalScrollBar()->setValue(shownTop_);
    horizontalScrollBar()->setValue(shownLeft_);
    // The cursor's entry is read at once, the rows before it as the read
    // reaches them: those the view shows around it are read now.
    DataSet* set = dataSet();
    if (set && set->isLoading() && !holdingRows_) {
        const Holding holding(holdingRows_);
        const QScrollBar* bar = verticalScrollBar();
        errorbox::guarded([&] { set->holdRows(bar->value(), bar->value() + bar->pageStep()); });
    }
    showCursor();
    showLoadProgress();
}

void DataGrid::tableChangedElsewhere()
{
    showLoadProgress();
}

void DataGrid::reload()
{
    commitCell();
    if (DataSet* set = dataSet())
        set->reload();
}

void DataGrid::rowAboutToBeRemoved(int row)
{
    if (row == cursor_.shownRow())
        editing_.close();
}

void DataGrid::rowRemoved(int)
{
    showCursor();
}

// Rows that come or go above those in view, as rows read ahead come to stand
// where they are, would move what the user looks at: the view moves with it.
void DataGrid::rowsAboutToBeLoaded(int first, int last)
{
    // Rows added after the last one shown fill the view scrolled past it,
    // where the scroll bar counted them already: they move nothing.
    const DataSet* set = dataSet();
    const bool before = set && first < set->rowsShown();
    const int top = verticalScrollBar()->value();
    viewShift_ = before && first <= top ? last - first + 1 : 0;
}

void DataGrid::rowsLoaded(int, int)
{
    keepViewOnItsRows();
    showLoadProgress();
}

void DataGrid::rowsFilled(int, int)
{
    showLoadProgress();
}

void DataGrid::rowsAboutToBeDropped(int first, int last)
{
    const int top = verticalScrollBar()->value();
    viewShift_ = last < top ? first - last - 1 : first <= top ? first - top : 0;
}

void DataGrid::rowsDropped(int, int)
{
    keepViewOnItsRows();
    showLoadProgress();
}

void DataGrid::keepViewOnItsRows()
{
    const int shift = std::exchange(viewShift_, 0);
    if (shift == 0)
        return;
    QScrollBar* bar = verticalScrollBar();
    const int top = bar->value();
    updateGeometries();
    bar->setValue(top + shift);
}

void DataGrid::loadFinished()
{
    showLoadProgress();
    // The scroll bar counted an estimate: now the rows there are.
    updateGeometries();
    scheduleDelayedItemsLayout();
}

void DataGrid::loadWaitBegins()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
}

void DataGrid::loadWaitEnds()
{
    QApplication::restoreOverrideCursor();
}

void DataGrid::workWaitBegins()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
}

void DataGrid::workWaitEnds()
{
    QApplication::restoreOverrideCursor();
}

void DataGrid::loadFailed(const QString& message)
{
    errorbox::show(message);
}

void DataGrid::showLoadProgress()
{
    DataSet* set = dataSet();
    const bool open = set && set->isActive();
    const bool loading = open && set->isLoading();
    const bool changed = open && set->isChangedElsewhere();
    // Neither the bar nor the mark is a cell of the grid, where a screen
    // reader looks; the grid itself says it too.
    QStringList description;
    if (loading) {
        const int all = set->rowCount(), held = set->rowsRead();
        loadProgress_->setRange(0, all);
        loadProgress_->setValue(held);
        // Until the last row is held the number of rows is the reader's
        // estimate, and says so.
        const QLocale locale;
        description << tr("Reading rows: %1 of about %2").arg(locale.toString(held), locale.toString(all));
    }
    if (changed)
        description << changedElsewhereText();
    loadProgress_->setVisible(loading);
    changedMark_->setVisible(changed && !loading);
    const QString text = description.join(u'\n');
    if (accessibleDescription() != text)
        setAccessibleDescription(text);
}

void DataGrid::currentRowChanged()
{
    if (editing_.isOpen() && currentIndex().row() != cursor_.shownRow())
        editing_.close();
    showCursor();
}

// --- Showing the cursor ----------------------------------------------------

void DataGrid::showCursor()
{
    const QModelIndex index = model_->index(cursor_.shownRow(), cursor_.column());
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

int DataGrid::rowsPerPage() const
{
    const int height = verticalHeader()->defaultSectionSize();
    return std::max(1, viewport()->height() / std::max(1, height));
}

int DataGrid::topRowShown() const
{
    return rowAt(0);
}

void DataGrid::setOnColumnEnter(const Notification& n)
{
    cursor_.setOnColumnEnter(n ? GridCursor::Notification([this, n] { n(*this); }) : nullptr);
}

void DataGrid::setOnColumnExit(const Notification& n)
{
    cursor_.setOnColumnExit(n ? GridCursor::Notification([this, n] { n(*this); }) : nullptr);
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

void DataGrid::commitCell()
{
    editing_.commit();
    editing_.close();
}

bool DataGrid::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event)
{
    // Editors open only where the grid opens them.
    if (trigger != QAbstractItemView::AllEditTriggers)
        return false;
    return QTableView::edit(index, trigger, event);
}

QWidget* DataGrid::openEditorWidget(const QModelIndex& cell)
{
    if (!QTableView::edit(cell, QAbstractItemView::AllEditTriggers, nullptr))
        return nullptr;
    return cellEditor();
}

QWidget* DataGrid::editorWidget() const
{
    return isEditing() ? cellEditor() : nullptr;
}

void DataGrid::closeEditorWidget(QWidget* editor)
{
    const bool hadFocus = editor->hasFocus() || editor->isAncestorOf(QApplication::focusWidget());
    QTableView::closeEditor(editor, QAbstractItemDelegate::NoHint);
    if (hadFocus)
        setFocus();
}

// --- Keys ------------------------------------------------------------------

bool DataGrid::takesKeys() const
{
    return cursor_.isOpen() && columnCount() > 0;
}

void DataGrid::keyPressEvent(QKeyEvent* event)
{
    event->accept();
    if (!takesKeys())
        return;
    const GridAction action = keys_.action(*event, isEditing() ? KeyPlace::Editor : KeyPlace::Grid);
    if (action == GridAction::Ignore) {
        event->ignore();
        return;
    }
    perform(action, *event);
}

void DataGrid::perform(GridAction action, const QKeyEvent& key)
{
    if (!takesKeys())
        return;
    errorbox::guarded([&] {
        switch (action) {
            case GridAction::OpenEditor:
                editing_.open();
                return;
            case GridAction::TypeIntoCell:
                editing_.typeInto(key);
                return;
            case GridAction::CommitCell:
                commitCell();
                return;
            case GridAction::Search:
                openSearch();
                return;
            case GridAction::Reload:
                reload();
                return;
            case GridAction::Undo:
                dataSet()->undo();
                return;
            case GridAction::Redo:
                dataSet()->redo();
                return;
            default:
                cursor_.perform(action);
                return;
        }
    });
}

bool DataGrid::confirmDelete()
{
    if (!confirmDelete_)
        return true;
    dialogs::Box box;
    box.owner = window();
    box.title = confirmTitle_;
    box.text = confirmQuestion_;
    box.icon = dialogs::Icon::Question;
    box.buttons = dialogs::Buttons::OkCancel;
    box.defaultAnswer = dialogs::Answer::Ok;
    return dialogs::show(box) == dialogs::Answer::Ok;
}

void DataGrid::setConfirmDeleteTexts(const QString& title, const QString& question)
{
    confirmTitle_ = title;
    confirmQuestion_ = question;
}

// --- Mouse -----------------------------------------------------------------

// A click makes its row current, then its column, through the cursor; a click
// on the current cell opens its editor.
void DataGrid::mousePressEvent(QMouseEvent* event)
{
    event->accept();
    if (!hasFocus() && !isAncestorOf(QApplication::focusWidget()))
        setFocus(Qt::MouseFocusReason);
    if (event->button() != Qt::LeftButton)
        return;
    const QModelIndex index = indexAt(event->position().toPoint());
    if (!index.isValid() || !cursor_.isOpen())
        return;
    errorbox::guarded([&] {
        if (index.row() == cursor_.shownRow() && index.column() == cursor_.column()) {
            editing_.open();
            return;
        }
        const int row = dataSet()->rowCount() == 0 ? dataSet()->currentRow() : index.row();
        cursor_.moveTo(row, columns_.visualIndex(index.column()));
    });
}

// QTableView's own handlers of the mouse would move the current cell or drag
// a selection past the cursor and its notifications: the grid only takes
// these events.
void DataGrid::mouseMoveEvent(QMouseEvent* event)
{
    event->accept();
}

void DataGrid::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
}

// Qt gives a double click's second press as this event alone: it is a click
// like the first, which opens the editor of the cell the first made current.
void DataGrid::mouseDoubleClickEvent(QMouseEvent* event)
{
    mousePressEvent(event);
}

void DataGrid::focusInEvent(QFocusEvent* event)
{
    QTableView::focusInEvent(event);
    // A screen reader hears the grid itself take the focus (Qt tells it after
    // this event); the cell it comes back to, with the text it holds now, is
    // told after that.
    QMetaObject::invokeMethod(this, &DataGrid::announceCurrentCell, Qt::QueuedConnection);
}

void DataGrid::announceCurrentCell()
{
    const QModelIndex current = currentIndex();
    if (!QAccessible::isActive() || !hasFocus() || !current.isValid())
        return;
    QAccessibleEvent event(this, QAccessible::Focus);
    event.setChild(GridAccessible::cellChild(current.row(), current.column(), model_->columnCount()));
    QAccessible::updateAccessibility(&event);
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
    errorbox::guarded([this] { cursor_.dropUneditedNewRow(); });
}

// --- Search ----------------------------------------------------------------

void DataGrid::setSearchDialogTexts(const SearchDialogTexts& texts)
{
    searchTexts_ = texts;
    searchDialog_.reset();
}

void DataGrid::openSearch()
{
    const QString selected = editing_.selectedText();
    if (!searchDialog_)
        searchDialog_ = std::make_unique<SearchDialog>(this, searchTexts_);
    searchDialog_->run(selected, selectedIndex());
}
