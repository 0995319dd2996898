#pragma once

#include "app/ImportPanel.h"
#include "import/JetEntries.h"

#include <array>
#include <memory>
#include <vector>

class QComboBox;

namespace jet {
class File;
class Table;
}  // namespace jet

// The import dialog's choices for an old ledger kept in a Microsoft Access
// (Jet) file: the table, "AList" where there is one, and the column of each
// of the ledger's six fields, each the one named as the field to begin with
// (or none). The file is only read.
class AccessImportPanel : public ImportPanel {
    Q_OBJECT
public:
    // Opens the file; raises a DataError when it cannot be read or holds no table.
    explicit AccessImportPanel(const QString& path, QWidget* parent = nullptr);
    ~AccessImportPanel() override;

    csv::Preview preview(csv::KnownEntries* known, std::size_t entries) override;
    QString lineTitle() const override;
    QString problemText(const csv::ContentError& problem) const override;

    // The rows of the table as the last preview read them, for the import.
    const std::vector<imports::JetRow>& rows() const { return rows_; }

    // The controls, in the order Tab visits them.
    QComboBox* tableList() const { return table_; }
    QComboBox* columnList(int field) const { return columns_[std::size_t(field)]; }

private:
    void openTable();
    imports::JetColumns chosenColumns() const;

    std::unique_ptr<jet::File> file_;
    std::unique_ptr<jet::Table> open_;
    QComboBox* table_;
    std::array<QComboBox*, ledger::kFieldCount> columns_{};
    std::vector<imports::JetRow> rows_;
    bool showing_ = false;
};
