#pragma once

#include "import/ContentError.h"

#include <QString>
#include <cstdint>
#include <vector>

// What is wrong in a file that import-csv reads, in the words of its command
// line: the import library words no option, and a dialog words the same
// problems with its own controls.
namespace tool {

// "line 7: Betrag (EUR): \"-54,23\" is not a number. --decimal comma reads
// it.": the line, the option of the column choice the header does not fit,
// the reason and the option that would read the file.
QString problemText(const csv::ContentError& problem);
// The same with another fix: one that names what the problem could not.
QString problemText(const csv::ContentError& problem, const csv::Fix& fix);

// The option of a choice of a column as it is typed: "--amount Betrag",
// "--columns ActName=Memo", "--name Date".
QString choiceText(const csv::Choice& choice);

// Lines as a report lists them: "3, 7-9, 12", runs of neighbours as one;
// after the first 20 runs, "…".
QString lineList(const std::vector<std::int64_t>& lines);

}  // namespace tool
