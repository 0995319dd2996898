#pragma once

#include "app/CsvImportChoices.h"
#include "app/ImportLayouts.h"
#include "app/ImportPanel.h"

#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QListWidget;
class QSpinBox;

// The import dialog's choices for a CSV file: how it is written (encoding,
// delimiter, lines above the header, decimal separator) and which columns
// give the amount (one signed, or income and outcome apart) and the name,
// each as the guess found it, those it is not sure of in bold for the user
// to check; or as they were chosen for the last file with the same header.
// A change of how the file is written guesses the rest again to fit it.
class CsvImportPanel : public ImportPanel {
    Q_OBJECT
public:
    // Reads the file's start; raises a DataError when it cannot be read, a
    // ContentError when it holds nothing to import.
    CsvImportPanel(const QString& path, ImportLayouts layouts, QWidget* parent = nullptr);
    ~CsvImportPanel() override;

    csv::Preview preview(csv::KnownEntries* known, std::size_t entries) override;
    QString lineTitle() const override;
    csv::Record header() const override { return guess_.header; }
    // Remembers the choices for files with this header.
    void imported() override;

    const CsvImportChoices& choices() const { return choices_; }
    // The options that read the file as the choices say.
    csv::ImportOptions options() const;
    // Whether the choices came from the last file with this header.
    bool remembered() const { return remembered_; }
    // The path of the file.
    QString path() const { return path_; }
    // The file's bytes from its start. Raises a DataError when it cannot be read.
    std::unique_ptr<csv::Source> open() const;

    // The controls, in the order Tab visits them.
    QComboBox* encodingList() const { return encoding_; }
    QComboBox* delimiterList() const { return delimiter_; }
    QSpinBox* skipBox() const { return skip_; }
    QComboBox* decimalList() const { return decimal_; }
    QComboBox* amountKindList() const { return amountKind_; }
    QComboBox* amountList() const { return amount_; }
    QCheckBox* negateBox() const { return negate_; }
    QComboBox* incomeList() const { return income_; }
    QComboBox* outcomeList() const { return outcome_; }
    QListWidget* nameList() const { return name_; }
    QCheckBox* truncateBox() const { return truncate_; }

private:
    void build();
    // Guesses again with how the file is written as chosen; the columns stay
    // as chosen while the header stays the same.
    void guessAgain();
    // The controls show the choices and the guess's doubts.
    void showChoices();
    // The lists of columns made anew for the header, or their ticks set.
    void fillColumns(bool anew);
    // The choices as the controls show them.
    void takeChoices();
    void formatChanged();
    void columnsChanged();
    void markDoubt(QWidget* control, QLabel* label, bool doubtful);

    QString path_;
    ImportLayouts layouts_;
    csv::FileStart start_;
    bool byMark_ = false;
    csv::Guess guess_;
    CsvImportChoices choices_;
    csv::GuessChoices chosen_;  // how the file is written, as the user chose it
    bool columnsChosen_ = false;
    std::optional<csv::Record> listed_;  // the header the lists of columns offer
    bool remembered_ = false;
    bool showing_ = false;  // the controls are being set, not changed by the user

    QLabel* legend_;
    QComboBox* encoding_;
    QComboBox* delimiter_;
    QSpinBox* skip_;
    QComboBox* decimal_;
    QComboBox* amountKind_;
    QComboBox* amount_;
    QCheckBox* negate_;
    QComboBox* income_;
    QComboBox* outcome_;
    QListWidget* name_;
    QCheckBox* truncate_;
    QLabel* encodingLabel_;
    QLabel* delimiterLabel_;
    QLabel* skipLabel_;
    QLabel* decimalLabel_;
    QLabel* amountKindLabel_;
    QLabel* amountLabel_;
    QLabel* incomeLabel_;
    QLabel* outcomeLabel_;
    QLabel* nameLabel_;
};
