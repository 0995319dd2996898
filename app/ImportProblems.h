#pragma once

#include "import/ContentError.h"
#include "import/Csv.h"
#include "import/ImportOptions.h"

#include <QString>

// What is wrong in a file that the import dialog reads, in the words of the
// dialog: the reason as the import library gives it, and the fix as the
// control that makes it ("Choose comma under Decimal separator."), where
// "ledgerdb import-csv" names its option instead.
namespace importproblems {

// The names of the dialog's controls as its messages name them.
QString encodingControl();
QString delimiterControl();
QString decimalControl();
QString amountControl();
QString nameControl();
QString truncateControl();
// The decimal marks as the dialog offers them: "point" and "comma".
QString decimalMarkName(csv::DecimalMark mark);

// "Line 7: Betrag (EUR): \"-54,23\" is not a number." and, on a line of its
// own, the fix where there is one. A column the choices give by its number
// is named by its place and its name in `header`.
QString text(const csv::ContentError& problem, const csv::Record& header = {});
// The reason alone, with the line and the column of the choice.
QString reason(const csv::ContentError& problem, const csv::Record& header = {});
// The fix alone; empty when there is none.
QString fix(const csv::Fix& fix);

}  // namespace importproblems
