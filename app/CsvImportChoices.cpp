/*
 * Translates between the import options of a CSV guess and the choices the dialog's controls show.
 * choicesOf goes from a guess to column places counted from 0, and optionsOf goes back, laying the
 * choices over the guess's own options. Columns travel in the options as text references, which
 * columnOf resolves against the header. A ledger's own export has no column mapping, and both
 * directions leave its columns alone.
 */
#include "app/CsvImportChoices.h"

#include "ledger/LedgerFields.h"

#include <algorithm>

int columnOf(const csv::Record& header, const QString& reference)
{
    const QString given = reference.trimmed();
    bool number = false;
    const int n = given.toInt(&number);
    // toInt also accepts a sign, so "+3" is a number to it; without this test it could not be the
    // name of a column.
    const bool digits = !given.isEmpty() && std::all_of(given.begin(), given.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
    // With five columns "3" gives 2, while "0" and "6" give -1 and are not tried as names. Digits
    // too large for an int fail toInt and are compared as a name.
    if (number && digits)
        return n >= 1 && std::size_t(n) <= header.fields.size() ? n - 1 : -1;
    // Of several columns with the same name the first is taken.
    for (std::size_t c = 0; c < header.fields.size(); ++c) {
        if (header.fields[c].text.trimmed().compare(given, Qt::CaseInsensitive) == 0)
            return int(c);
    }
    return -1;
}

bool isLedgerExport(const csv::Guess& guess)
{
    return !guess.header.fields.empty() && !guess.options.map.mapped();
}

CsvImportChoices choicesOf(const csv::Guess& guess)
{
    const csv::ImportOptions& o = guess.options;
    CsvImportChoices c;
    c.encoding = o.format.encoding;
    c.delimiter = o.format.delimiter;
    c.skip = o.format.skip;
    c.decimal = o.map.decimal;
    c.truncate = o.map.truncate;
    c.negate = o.map.negate;
    const auto column = [&](const std::optional<QString>& reference) {
        return reference && !reference->isEmpty() ? columnOf(guess.header, *reference) : -1;
    };
    // A signed amount goes before separate columns. An export has neither, and keeps the defaults:
    // Signed with no column.
    if (o.map.amount) {
        c.amountKind = CsvImportChoices::Amount::Signed;
        c.amount = column(o.map.amount);
    } else if (o.map.mapped()) {
        c.amountKind = CsvImportChoices::Amount::Apart;
        c.income = column(o.map.columns[ledger::kIncome]);
        c.outcome = column(o.map.columns[ledger::kOutcome]);
    }
    // A part that names no column of the header is dropped; the others keep their order.
    for (const QString& part : o.map.name) {
        const int at = columnOf(guess.header, part);
        if (at >= 0)
            c.name.push_back(at);
    }
    return c;
}

csv::ImportOptions optionsOf(const csv::Guess& guess, const CsvImportChoices& choices)
{
    csv::ImportOptions o = guess.options;
    o.format.encoding = choices.encoding;
    o.format.delimiter = choices.delimiter;
    o.format.skip = choices.skip;
    o.map.decimal = choices.decimal;
    o.map.truncate = choices.truncate;
    // Returned before the mapping is touched, so an export's map stays without columns.
    if (isLedgerExport(guess))
        return o;
    // A line without an amount is listed and left out, never refused.
    o.skipIncomplete = true;
    // Columns are named by number, which columnOf turns back into the place: place 2 becomes "3".
    // Two columns with the same title stay apart this way, and a title such as "2024" is not taken
    // for a number.
    const auto reference = [](int column) { return QString::number(column + 1); };
    const auto columnGiven = [&](const std::optional<QString>& given) {
        return given && !given->isEmpty() ? columnOf(guess.header, *given) : -1;
    };
    std::vector<int> taken;
    csv::EntryMapOptions& map = o.map;
    // Cleared for both kinds, so that a negate left ticked has no effect on income and outcome in
    // columns of their own.
    map.amount.reset();
    map.negate = false;
    if (choices.amountKind == CsvImportChoices::Amount::Signed) {
        if (choices.amount >= 0) {
            map.amount = reference(choices.amount);
            map.negate = choices.negate;
            map.columns[ledger::kIncome].reset();
            map.columns[ledger::kOutcome].reset();
            taken.push_back(choices.amount);
        } else {
            // No amount chosen: none at all, which the import refuses as it should.
            map.columns[ledger::kIncome] = QString();
            map.columns[ledger::kOutcome] = QString();
        }
    } else {
        map.columns[ledger::kIncome] = choices.income >= 0 ? reference(choices.income) : QString();
        map.columns[ledger::kOutcome] = choices.outcome >= 0 ? reference(choices.outcome) : QString();
        // A -1 for no column may get in here; it matches nothing, because the search below asks
        // only for places from 0.
        taken.push_back(choices.income);
        taken.push_back(choices.outcome);
    }
    // The guess's other columns give way to the amount's.
    for (const int f : {int(ledger::kId), int(ledger::kTypeName), int(ledger::kBalance)}) {
        // If the guess took place 4 for the balance and the user picks it as the income, the
        // balance is left without a column.
        const int at = columnGiven(map.columns[std::size_t(f)]);
        if (at >= 0 && std::find(taken.begin(), taken.end(), at) != taken.end())
            map.columns[std::size_t(f)] = QString();
    }
    map.name.clear();
    for (const int c : choices.name)
        map.name << reference(c);
    return o;
}

csv::GuessChoices formatChoicesOf(const CsvImportChoices& choices)
{
    // All four are filled in, so a guess given these has no format choice left open. The columns
    // are not part of it.
    csv::GuessChoices g;
    g.encoding = choices.encoding;
    g.delimiter = choices.delimiter;
    g.skip = choices.skip;
    g.decimal = choices.decimal;
    return g;
}
