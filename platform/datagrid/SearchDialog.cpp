/*
 * Asks the user what to look for and passes the choices to the grid's cursor. The constructor
 * builds the controls; run fills the text and scope through prepare, places the window and blocks
 * until it is closed. On a press of the find button, request turns the controls into a
 * SearchRequest, which findNext hands to the cursor. A search without a hit is reported in a box
 * while the dialog stays open.
 */
#include "platform/datagrid/SearchDialog.h"

#include "platform/datagrid/DataGrid.h"
#include "platform/shell/Dialogs.h"
#include "platform/shell/ErrorBox.h"
#include "platform/shell/WindowPlacement.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

// The grid is used at once and kept as a plain pointer, so it must not be null and must live as
// long as the dialog is used. The grid's window, as Qt parent, deletes the dialog.
SearchDialog::SearchDialog(DataGrid* grid, const SearchDialogTexts& texts) : QDialog(grid->window()), grid_(grid), texts_(texts)
{
    setWindowTitle(texts_.title);
    setModal(true);
    setWindowFlag(Qt::MSWindowsFixedSizeDialogHint);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    // Without a family the inherited font stays and fontPixelSize is ignored.
    if (!texts_.fontFamily.isEmpty()) {
        QFont f(texts_.fontFamily);
        if (texts_.fontPixelSize > 0)
            f.setPixelSize(texts_.fontPixelSize);
        setFont(f);
    }

    text_ = new QLineEdit(this);
    scope_ = new QComboBox(this);
    match_ = new QComboBox(this);
    match_->addItems(texts_.matchChoices);
    match_->setCurrentIndex(0);
    direction_ = new QComboBox(this);
    direction_->addItems(texts_.directionChoices);
    // The list position stands for the enum value, here 2 for All, so directionChoices must keep
    // the order of SearchDirection, and matchChoices that of SearchMatch.
    direction_->setCurrentIndex(int(SearchDirection::All));
    case_ = new QCheckBox(texts_.caseSensitive, this);
    case_->setChecked(false);
    fuzzy_ = new QCheckBox(texts_.fuzzy, this);
    fuzzy_->setChecked(true);
    fuzzy_->setToolTip(texts_.fuzzyTip);
    fuzzy_->setAccessibleDescription(texts_.fuzzyTip);
    find_ = new QPushButton(texts_.findNext, this);
    find_->setDefault(true);
    find_->setAutoDefault(true);
    close_ = new QPushButton(texts_.close, this);
    // Close would otherwise become the default button on getting the focus and take Enter from the
    // find button.
    close_->setAutoDefault(false);

    auto label = [this](const QString& text, QWidget* buddy) {
        auto* l = new QLabel(text, this);
        l->setBuddy(buddy);
        // A drop-down list would otherwise be read by its current choice alone.
        buddy->setAccessibleName(QString(text).remove(u'&'));
        return l;
    };
    auto* fields = new QGridLayout;
    fields->addWidget(label(texts_.textLabel, text_), 0, 0);
    fields->addWidget(text_, 0, 1, 1, 3);
    fields->addWidget(label(texts_.scopeLabel, scope_), 1, 0);
    fields->addWidget(scope_, 1, 1);
    fields->addWidget(label(texts_.matchLabel, match_), 1, 2);
    fields->addWidget(match_, 1, 3);
    fields->addWidget(label(texts_.directionLabel, direction_), 2, 0);
    fields->addWidget(direction_, 2, 1);
    auto* checks = new QHBoxLayout;
    checks->addWidget(case_);
    checks->addWidget(fuzzy_);
    fields->addLayout(checks, 2, 2, 1, 2);
    fields->setColumnStretch(1, 1);
    fields->setColumnStretch(3, 1);

    auto* buttons = new QVBoxLayout;
    buttons->addWidget(find_);
    buttons->addWidget(close_);
    buttons->addStretch();

    auto* all = new QHBoxLayout(this);
    all->setContentsMargins(8, 8, 8, 8);
    all->addLayout(fields, 1);
    all->addLayout(buttons);
    setFixedSize(texts_.clientSize);

    connect(find_, &QPushButton::clicked, this, &SearchDialog::findNext);
    connect(close_, &QPushButton::clicked, this, &QDialog::reject);
}

SearchRequest SearchDialog::request() const
{
    SearchRequest r;
    r.text = text_->text();
    // The last entry stands for all columns: with three columns the list has four entries, 0 to 2
    // pass as they are and 3 becomes -1. An empty list, before prepare has run, also gives -1.
    r.scope = scope_->currentIndex() < scope_->count() - 1 ? scope_->currentIndex() : -1;
    r.match = SearchMatch(match_->currentIndex());
    r.direction = SearchDirection(direction_->currentIndex());
    r.caseSensitive = case_->isChecked();
    r.fuzzy = fuzzy_->isChecked();
    return r;
}

void SearchDialog::run(const QString& text, int column)
{
    prepare(text, column);
    // Centred on the screen that shows the grid, as the user sees the
    // dialog: with its frame and title bar.
    placement::centreOnScreen(this, grid_->window()->screen());
    exec();
}

void SearchDialog::prepare(const QString& text, int column)
{
    // Titles are added in grid order, as request takes an entry's position for the column index. A
    // negative column selects the last entry.
    scope_->clear();
    for (int i = 0; i < grid_->columnCount(); ++i)
        scope_->addItem(grid_->column(i)->title());
    scope_->addItem(texts_.allColumns);
    scope_->setCurrentIndex(column >= 0 ? column : scope_->count() - 1);
    text_->setText(text);
    text_->selectAll();
    text_->setFocus();
}

void SearchDialog::findNext()
{
    errorbox::guarded([this] {
        const SearchRequest r = request();
        if (grid_->cursor().findNext(r))
            return;
        dialogs::Box box;
        // The dialog is modal, so the box must belong to it and not to the grid's window.
        box.owner = this;
        box.title = errorbox::titleFromExecutable(QCoreApplication::applicationFilePath());
        box.text = texts_.notFoundBefore + u'"' + r.text + u'"' + texts_.notFoundAfter;
        box.buttons = dialogs::Buttons::Ok;
        dialogs::show(box);
    });
}
