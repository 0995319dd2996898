#pragma once

#include "import/Csv.h"
#include "import/ImportOptions.h"

#include <QByteArrayView>
#include <QLocale>
#include <optional>

// How a bank's or a spreadsheet's CSV file is written and what its columns
// are, guessed from its first bytes: the options an import offers, each of
// which the user may change. "ledgerdb import-csv FILE --guess" prints them
// as a command line; a dialog shows them.
namespace csv {

// What the user has chosen already, taken as it is; the rest is guessed to
// fit it (a dialog guesses again after each change).
struct GuessChoices {
    std::optional<QString> encoding;
    std::optional<char16_t> delimiter;
    std::optional<int> skip;
    std::optional<DecimalMark> decimal;
};

// For each guess, whether the file leaves no doubt of it; a dialog points
// at the others for the user to check. A choice of the user's is certain.
struct GuessCertainty {
    bool encoding = false;   // a byte order mark; UTF-8 beyond ASCII; a code page far likelier than the rest
    bool delimiter = false;  // one of comma, semicolon, tab and bar gives a table, the others none
    bool skip = false;       // the lines above the header are no part of the table
    bool decimal = false;    // an amount shows its decimal mark ("12,50", "1,234.50"), none the other
    bool amount = false;     // the header names the amount's columns, and the signs say nothing odd
    bool name = false;       // the header names the columns of the name
};

struct Guess {
    ImportOptions options;
    GuessCertainty certain;
    // The header as the options read it (empty when the file holds no
    // records): the columns a dialog offers.
    Record header;
};

// How many bytes of a file a guess reads: a bank's statement of a year,
// and more than enough of any longer file.
constexpr qsizetype kGuessBytes = 1 << 20;

// The first bytes of a file, and whether they are all of it.
struct FileStart {
    QByteArray bytes;
    bool whole = false;
};
// Up to `size` bytes of `source`. Raises a DataError when reading fails.
FileStart readStart(Source& source, qsizetype size = kGuessBytes);

// The options that read a file starting with `start` (all of it when
// `whole`):
// - the encoding as guessEncoding() finds it (EncodingGuess.h);
// - the delimiter (comma, semicolon, tab or "|") that splits the most lines
//   into a table of one number of fields;
// - the lines above the header: above the first line of that table whose
//   fields all hold a text and none a number (so that an account's line
//   with empty fields of the table's number is passed over);
// - for the ledger's own export (its header names the six fields), only the
//   decimal mark and whether texts are too long; for any other file, the
//   columns by what the header calls them (ColumnRoles.h): one signed
//   amount, or income and outcome apart, the balance, the date, the payee
//   and the memo joined into the name (the date first); where the header
//   names no amount, the columns whose values are amounts; where it names
//   no memo, the column of the longest texts; a column of "Income" and
//   "Outcome" alone as the TypeName; a column "ID" of a bank's left out;
// - the decimal mark from the amounts of those columns (a mark with one or
//   two digits after it is the decimal one; a group of three the other);
// - --negate when most of a signed amount's values are positive, as on a
//   card's statement, where charges are;
// - truncate when a name of the file's start is too long for the ledger,
//   skipIncomplete when a line there gives no amount.
// Never raises: what cannot be told is left as ImportOptions has it.
Guess guessOptions(QByteArrayView start, bool whole, const QLocale& locale = QLocale(), const GuessChoices& chosen = {});

// The same of the first kGuessBytes that `source` gives (see readStart).
// Raises a DataError when reading fails.
Guess guessOptions(Source& source, const QLocale& locale = QLocale(), const GuessChoices& chosen = {});

}  // namespace csv
