/*
 * Offers the tables of a Jet file and a column list for each ledger field, and reads the chosen
 * table into preview lines. The constructor opens the file and builds the controls; picking
 * another table runs openTable, which refills the column lists, while picking a column just emits
 * changed. preview reads the lists back through chosenColumns and keeps the rows it read in rows_
 * for the import. open_ is the table in use, null when it could not be opened, and showing_
 * silences the column lists while they are being filled.
 */
#include "app/AccessImportPanel.h"

#include "import/JetFile.h"
#include "ledger/LedgerSchema.h"
#include "platform/data/DataError.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>

AccessImportPanel::AccessImportPanel(const QString& path, QWidget* parent) : ImportPanel(parent), file_(std::make_unique<jet::File>(path))
{
    const QStringList tables = file_->tableNames();
    if (tables.isEmpty())
        throw DataError(tr("\"%1\" holds no table to import.").arg(path));
    table_ = new QComboBox(this);
    table_->setObjectName(QStringLiteral("table"));
    table_->addItems(tables);
    // An old ledger's table, where there is one.
    for (int i = 0; i < tables.size(); ++i) {
        // Without a match the first table stays current, as addItems left it.
        if (tables[i].compare(ledger::kTableName, Qt::CaseInsensitive) == 0)
            table_->setCurrentIndex(i);
    }
    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* legend =
        new QLabel(tr("The rows of a table of an Access database, each column of the ledger from the column chosen for it."), this);
    legend->setWordWrap(true);
    layout->addWidget(legend, 0, 0, 1, 4);
    auto* tableLabel = new QLabel(tr("&Table:"), this);
    tableLabel->setBuddy(table_);
    layout->addWidget(tableLabel, 1, 0);
    layout->addWidget(table_, 1, 1);
    for (int f = 0; f < ledger::kFieldCount; ++f) {
        auto* list = new QComboBox(this);
        list->setObjectName(ledger::fieldName(f));
        list->setAccessibleName(tr("Column of %1").arg(ledger::fieldName(f)));
        auto* label = new QLabel(ledger::fieldName(f) + u':', this);
        label->setBuddy(list);
        // Two fields share a grid row: field 3 goes to row 3, its label in column 2 and its list
        // in column 3.
        layout->addWidget(label, 2 + f / 2, (f % 2) * 2);
        layout->addWidget(list, 2 + f / 2, (f % 2) * 2 + 1);
        columns_[std::size_t(f)] = list;
        connect(list, &QComboBox::currentIndexChanged, this, [this] {
            if (!showing_)
                emit changed();
        });
    }
    layout->setColumnStretch(1, 1);
    layout->setColumnStretch(3, 1);
    // Connected after the choice of table above and after columns_ is filled, because openTable
    // uses each list in it.
    connect(table_, &QComboBox::currentIndexChanged, this, [this] {
        openTable();
        emit changed();
    });
    openTable();
}

// Defined here because the header only declares jet::File and jet::Table, and unique_ptr needs the
// whole types to delete them.
AccessImportPanel::~AccessImportPanel() = default;

void AccessImportPanel::openTable()
{
    open_.reset();
    showing_ = true;
    for (QComboBox* list : columns_)
        list->clear();
    try {
        open_ = file_->table(table_->currentText());
    } catch (const DataError&) {
        // Said by the preview, which opens it again.
    }
    const imports::JetColumns named = open_ ? imports::columnsNamedAsFields(*open_) : imports::JetColumns{-1, -1, -1, -1, -1, -1};
    for (int f = 0; f < ledger::kFieldCount; ++f) {
        QComboBox* list = columns_[std::size_t(f)];
        list->addItem(tr("(none)"), -1);
        if (open_) {
            const std::vector<ColumnInfo>& all = open_->columns();
            for (std::size_t c = 0; c < all.size(); ++c)
                list->addItem(all[c].name, int(c));
        }
        // The entry "(none)" comes first, so column 3 stands at index 4. The max falls back to
        // "(none)" when findData finds nothing.
        list->setCurrentIndex(std::max(0, list->findData(named[std::size_t(f)])));
    }
    showing_ = false;
}

imports::JetColumns AccessImportPanel::chosenColumns() const
{
    imports::JetColumns chosen;
    for (int f = 0; f < ledger::kFieldCount; ++f)
        chosen[std::size_t(f)] = columns_[std::size_t(f)]->currentData().toInt();
    return chosen;
}

csv::Preview AccessImportPanel::preview(csv::KnownEntries* known, std::size_t entries)
{
    // Emptied first, so a preview that raises leaves no rows of an earlier choice for the import.
    rows_.clear();
    // Tried again after a failed openTable; this time the error goes on to the caller.
    if (!open_)
        open_ = file_->table(table_->currentText());
    const imports::JetColumns chosen = chosenColumns();
    imports::checkColumns(*open_, chosen);
    rows_ = imports::readJetRows(*open_, chosen);
    csv::Preview shown;
    std::size_t taken = 0;
    for (const imports::JetRow& r : rows_) {
        // Refused rows do not count towards the limit. With entries at 2 and rows good, refused,
        // good, good, three lines are shown and the fourth row sets more.
        if (taken == entries) {
            shown.more = true;
            break;
        }
        csv::PreviewLine line;
        line.line = r.row;
        if (r.problem) {
            line.kind = csv::PreviewLine::Kind::Refused;
            line.problem = r.problem;
        } else {
            line.values = r.values;
            line.kind = known && known->take(r.values) ? csv::PreviewLine::Kind::Duplicate : csv::PreviewLine::Kind::Entry;
            ++taken;
        }
        shown.lines.push_back(std::move(line));
    }
    return shown;
}

QString AccessImportPanel::lineTitle() const
{
    return tr("Row");
}

QString AccessImportPanel::problemText(const csv::ContentError& problem) const
{
    if (const auto* line = dynamic_cast<const csv::LineError*>(&problem))
        return tr("Row %1: %2").arg(QString::number(line->line()), problem.reason());
    return problem.reason();
}
