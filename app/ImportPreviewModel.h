#pragma once

#include "import/CsvPreview.h"

#include <QAbstractTableModel>
#include <cstdint>
#include <optional>
#include <set>
#include <vector>

// The lines of a file as the import dialog shows them below its choices: the
// entries as they will be stored, with their balances; those the ledger
// holds already, left out unless the user ticks them; the lines that are no
// entries, with why. Ticks are kept by line, so that they stay when the
// choices change and the lines are read again.
class ImportPreviewModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { Import, Line, TypeName, Income, Outcome, Balance, ActName, Note, ColumnCount };

    explicit ImportPreviewModel(QObject* parent = nullptr);

    // The lines to show. With `balance`, the balance before the first new
    // entry of a ledger that keeps its balance: each entry's as the ledger
    // will give it; without, the balances the file gives.
    void setLines(std::vector<csv::PreviewLine> lines, std::optional<std::int64_t> balance);
    // What the line column is called: "Line" of a CSV file, "Row" of a table.
    void setLineTitle(const QString& title);

    const std::vector<csv::PreviewLine>& lines() const { return lines_; }
    // The lines of duplicates the user ticked to import.
    const std::set<std::int64_t>& ticked() const { return ticked_; }
    bool isTicked(std::int64_t line) const { return ticked_.count(line) > 0; }
    void setTicked(std::int64_t line, bool ticked);

    // Counted over the lines shown.
    std::size_t entriesToImport() const;
    std::size_t duplicatesLeftOut() const;
    std::size_t withoutAmount() const;
    std::size_t refused() const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

signals:
    // The user ticked or unticked a duplicate.
    void tickedChanged();

private:
    bool imported(const csv::PreviewLine& line) const;
    void computeBalances();
    QString note(const csv::PreviewLine& line) const;

    std::vector<csv::PreviewLine> lines_;
    std::optional<std::int64_t> startBalance_;
    std::vector<std::optional<std::int64_t>> balances_;  // of each line, as the ledger will give it
    std::set<std::int64_t> ticked_;
    QString lineTitle_;
};
