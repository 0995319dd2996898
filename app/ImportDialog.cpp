/*
 * Shows what an import would store and runs it when the user agrees. A change in the panel reads
 * the file's lines again through the panel into the preview model, and the flags set by that
 * reading, together with the model's counts, decide the summary text and whether the import button
 * is enabled. Accepting relies on that button state, hands the panel and the ticked lines to the
 * import callback, and closes the dialog only when the callback succeeds.
 */
#include "app/ImportDialog.h"

#include "app/ImportPreviewModel.h"
#include "platform/data/DataError.h"
#include "platform/shell/ErrorBox.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

ImportDialog::ImportDialog(const QString& fileName, ImportPanel* panel, Ledger ledger, Import import, QWidget* owner)
    : QDialog(owner), panel_(panel), ledger_(std::move(ledger)), importEntries_(std::move(import))
{
    setObjectName(QStringLiteral("ImportDialog"));
    setWindowTitle(tr("Import %1").arg(fileName));
    setAccessibleName(windowTitle());
    setSizeGripEnabled(true);
    // The panel arrives as a bare pointer; as its parent, the dialog now deletes it.
    panel_->setParent(this);

    model_ = new ImportPreviewModel(this);
    model_->setLineTitle(panel_->lineTitle());
    table_ = new QTableView(this);
    table_->setObjectName(QStringLiteral("preview"));
    table_->setModel(model_);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setSelectionMode(QAbstractItemView::SingleSelection);
    // Tab moves on to the next control instead of from cell to cell, so the keyboard can leave the
    // table.
    table_->setTabKeyNavigation(false);
    table_->verticalHeader()->hide();
    table_->setWordWrap(false);
    table_->horizontalHeader()->setStretchLastSection(true);
    const int digit = fontMetrics().horizontalAdvance(QLatin1Char('0'));
    const int widths[] = {7, 6, 9, 11, 11, 11, 34};
    // Widths are counted in digits of the current font: with a digit 8 pixels wide, the first
    // column gets 7 * 8 = 56. The last column stretches over the space left.
    for (int c = 0; c < int(std::size(widths)); ++c)
        table_->setColumnWidth(c, digit * widths[c]);
    table_->setAccessibleName(tr("The entries as they will be stored"));
    table_->setAccessibleDescription(
        tr("Entries in the ledger already are left out unless ticked: tick one with Space. Lines without an amount are left out."));
    auto* previewLabel = new QLabel(tr("P&review:"), this);
    previewLabel->setBuddy(table_);

    summary_ = new QLabel(this);
    summary_->setObjectName(QStringLiteral("summary"));
    summary_->setWordWrap(true);
    summary_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    problem_ = new QLabel(this);
    problem_->setObjectName(QStringLiteral("problem"));
    problem_->setWordWrap(true);
    problem_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    QPalette red = problem_->palette();
    red.setColor(QPalette::WindowText, QColor(0xb0, 0x00, 0x20));
    problem_->setPalette(red);

    buttons_ = new QDialogButtonBox(this);
    import_ = buttons_->addButton(tr("&Import"), QDialogButtonBox::AcceptRole);
    import_->setObjectName(QStringLiteral("import"));
    import_->setDefault(true);
    buttons_->addButton(QDialogButtonBox::Cancel);
    connect(buttons_, &QDialogButtonBox::accepted, this, &ImportDialog::accept);
    connect(buttons_, &QDialogButtonBox::rejected, this, &ImportDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(panel_);
    layout->addWidget(previewLabel);
    layout->addWidget(table_, 1);
    layout->addWidget(summary_);
    layout->addWidget(problem_);
    layout->addWidget(buttons_);
    resize(digit * 130, digit * 75);

    connect(panel_, &ImportPanel::changed, this, &ImportDialog::readLines);
    connect(model_, &ImportPreviewModel::tickedChanged, this, &ImportDialog::showSummary);
    // The first reading comes last because it fills the model, both labels and the button's state,
    // which must all exist by then.
    readLines();
}

ImportDialog::~ImportDialog() = default;

void ImportDialog::readLines()
{
    QString problem;
    // Both flags are cleared first, so a DataError from the preview leaves the import disabled.
    readable_ = false;
    more_ = false;
    try {
        // The preview gets a pointer through which it can change the known entries, so each
        // reading works on a fresh copy and ledger_.known stays as it was for the next.
        csv::KnownEntries known = ledger_.known;
        csv::Preview preview = panel_->preview(&known, kShownEntries);
        more_ = preview.more;
        if (preview.failed) {
            problem = panel_->problemText(*preview.failed);
        } else if (preview.stopped) {
            problem = panel_->problemText(*preview.stopped);
        } else {
            // With no failure or stop for the whole file, the first refused line that carries a
            // problem is the one reported.
            for (const csv::PreviewLine& line : preview.lines) {
                if (line.kind == csv::PreviewLine::Kind::Refused && line.problem) {
                    problem = panel_->problemText(*line.problem);
                    break;
                }
            }
        }
        readable_ = problem.isEmpty();
        // The lines are shown even when there is a problem. They are moved away here, so the
        // search above has to come before.
        model_->setLines(std::move(preview.lines), ledger_.balance);
    } catch (const DataError& e) {
        problem = e.message();
        model_->setLines({}, ledger_.balance);
    }
    problem_->setText(problem);
    problem_->setVisible(!problem.isEmpty());
    showSummary();
}

void ImportDialog::showSummary()
{
    const auto entries = int(model_->entriesToImport());
    const auto duplicates = int(model_->duplicatesLeftOut());
    const auto withoutAmount = int(model_->withoutAmount());
    QStringList parts;
    if (!readable_)
        parts << tr("Nothing can be imported as the file is read now.");
    else if (more_)
        parts << tr("The first %1 entries are shown; the file holds more, which are imported too, those in the ledger already left out.")
                     .arg(kShownEntries);
    else
        parts << tr("%n entries will be imported.", nullptr, entries);
    if (duplicates > 0)
        parts << tr("%n in the ledger already are left out unless ticked.", nullptr, duplicates);
    if (withoutAmount > 0)
        parts << tr("%n lines without an amount are left out.", nullptr, withoutAmount);
    summary_->setText(parts.join(u' '));
    // With more_ set, the button is enabled even at a count of 0: if all 5000 entries shown are
    // duplicates, later ones may still be new.
    import_->setEnabled(readable_ && (entries > 0 || more_));
}

void ImportDialog::accept()
{
    if (!import_->isEnabled())
        return;
    std::optional<std::int64_t> first;
    if (!errorbox::guarded([&] { first = importEntries_(*panel_, model_->ticked()); }))
        return;
    // Stored before the panel remembers its choices, so a failure there does not lose the ID that
    // the caller asks for.
    first_ = first;
    // The import is done; the choices not remembered are said, and it stays done.
    errorbox::guarded([&] { panel_->imported(); });
    QDialog::accept();
}
