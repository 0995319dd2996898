#pragma once

#include "app/ImportPanel.h"
#include "import/KnownEntries.h"

#include <QDialog>
#include <cstdint>
#include <functional>
#include <optional>
#include <set>

class ImportPreviewModel;
class QDialogButtonBox;
class QLabel;
class QPushButton;
class QTableView;

// The import dialog over the window: the choices of how a file is read (a
// panel for its kind), below them its first entries as they will be stored,
// balances included, those the ledger holds already left out unless ticked,
// the lines that are no entries listed and left out, what is wrong and how
// the choices mend it; and one button that imports. Each change of a
// choice reads the lines again.
class ImportDialog : public QDialog {
    Q_OBJECT
public:
    // What the dialog knows of the ledger the entries go to.
    struct Ledger {
        csv::KnownEntries known;              // its entries, to find those the file brings again
        std::optional<std::int64_t> balance;  // the balance before the first new entry, when it keeps its balance
    };
    // What the import button does: imports the entries the dialog shows
    // with the duplicates on `ticked` lines; returns the ID of the first
    // entry added, if any. Raises a DataError, which the dialog shows,
    // staying open.
    using Import = std::function<std::optional<std::int64_t>(ImportPanel& panel, const std::set<std::int64_t>& ticked)>;

    // How many entries the preview shows at most.
    static constexpr std::size_t kShownEntries = 5000;

    ImportDialog(const QString& fileName, ImportPanel* panel, Ledger ledger, Import import, QWidget* owner);
    ~ImportDialog() override;

    ImportPanel* panel() const { return panel_; }
    QTableView* previewTable() const { return table_; }
    ImportPreviewModel* previewModel() const { return model_; }
    QPushButton* importButton() const { return import_; }
    // What the import will do, or what keeps it from being done.
    QLabel* summaryLabel() const { return summary_; }
    QLabel* problemLabel() const { return problem_; }
    // The first entry the import added.
    std::optional<std::int64_t> firstImported() const { return first_; }

    void accept() override;

private:
    void readLines();
    void showSummary();

    ImportPanel* panel_;
    Ledger ledger_;
    Import importEntries_;
    ImportPreviewModel* model_;
    QTableView* table_;
    QLabel* summary_;
    QLabel* problem_;
    QDialogButtonBox* buttons_;
    QPushButton* import_;
    bool readable_ = false;  // the choices read the file, every line an entry or left out
    bool more_ = false;
    std::optional<std::int64_t> first_;
};
