#pragma once

#include "import/CsvGuess.h"

#include <QString>
#include <vector>

// What the import dialog's controls say of a CSV file: how it is written and
// which of its columns give the amount and the name, the columns by their
// place in the header (from 0). The guess fills them; the user may change
// each; the import reads the file with the options they make.
struct CsvImportChoices {
    QString encoding = QStringLiteral("UTF-8");
    char16_t delimiter = u',';
    int skip = 0;
    csv::DecimalMark decimal = csv::DecimalMark::Point;

    // One signed amount, or income and outcome in columns of their own.
    enum class Amount { Signed, Apart };
    Amount amountKind = Amount::Signed;
    int amount = -1;  // -1: none
    bool negate = false;
    int income = -1;
    int outcome = -1;
    std::vector<int> name;  // joined into ActName, in this order
    bool truncate = false;

    friend bool operator==(const CsvImportChoices&, const CsvImportChoices&) = default;
};

// The place of the column that `reference` names in `header` (its text,
// without regard to case or the blanks at its ends, or its number from 1),
// as the import finds it; -1 when none.
int columnOf(const csv::Record& header, const QString& reference);

// The choices that make up `guess`.
CsvImportChoices choicesOf(const csv::Guess& guess);

// Whether `guess` takes the file for the ledger's own export, whose columns
// are its fields: then the dialog offers no columns.
bool isLedgerExport(const csv::Guess& guess);

// The options that read the file as `choices` say, the rest (the columns of
// the balance, of a TypeName and of a bank's own numbering) as `guess` has
// it, less what takes a column the choices give the amount.
csv::ImportOptions optionsOf(const csv::Guess& guess, const CsvImportChoices& choices);

// The format choices that a guess keeps when it guesses again.
csv::GuessChoices formatChoicesOf(const CsvImportChoices& choices);
