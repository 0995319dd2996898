#include "import/CsvGuess.h"

#include "import/ColumnRoles.h"
#include "import/CsvDecoder.h"
#include "import/CsvEntryMap.h"
#include "import/EncodingGuess.h"
#include "ledger/LedgerFields.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

namespace csv {

namespace {

// A record as the guess splits it: forgiving where the Reader refuses (a
// stray quote is a character), as the lines above a header may hold anything.
struct Line {
    std::int64_t line = 0;
    std::vector<QString> fields;
    bool blank = true;  // nothing but blanks, none quoted
};

// At most this many records are looked at.
constexpr std::size_t kLines = 2000;

std::vector<Line> split(const QString& text, QChar delimiter)
{
    std::vector<Line> lines;
    Line current;
    current.line = 1;
    QString field;
    bool quoted = false, inQuotes = false;
    std::int64_t line = 1;
    const auto endField = [&] {
        if (quoted || !field.trimmed().isEmpty())
            current.blank = false;
        current.fields.push_back(field);
        field.clear();
        quoted = false;
    };
    const auto endLine = [&] {
        endField();
        lines.push_back(std::move(current));
        current = Line{};
        current.line = line;
    };
    for (qsizetype i = 0; i < text.size() && lines.size() < kLines; ++i) {
        const QChar c = text[i];
        if (inQuotes) {
            if (c == u'"') {
                if (i + 1 < text.size() && text[i + 1] == u'"') {
                    field += u'"';
                    ++i;
                } else {
                    inQuotes = false;
                }
            } else {
                if (c == u'\n')
                    ++line;
                field += c;
            }
        } else if (c == u'"' && field.isEmpty() && !quoted) {
            inQuotes = quoted = true;
        } else if (c == delimiter) {
            endField();
        } else if (c == u'\n') {
            if (field.endsWith(u'\r'))
                field.chop(1);
            ++line;
            endLine();
        } else {
            field += c;
        }
    }
    if (!field.isEmpty() || !current.fields.empty())
        endLine();
    return lines;
}

bool isBlank(const QString& field)
{
    return field.trimmed().isEmpty();
}

// A number with either decimal mark.
bool isNumber(const QString& field)
{
    for (const DecimalMark mark : {DecimalMark::Point, DecimalMark::Comma}) {
        const std::optional<QString> plain = plainAmount(field, mark);
        if (plain && !plain->isEmpty())
            return true;
    }
    return false;
}

// The table a delimiter makes: the longest run of records with one number
// (two or more) of fields, blank ones passed over, and its size in fields.
struct Table {
    std::size_t first = 0;  // index of its first record
    std::size_t width = 0;
    std::size_t rows = 0;
    std::size_t cells() const { return width * rows; }
};

Table tableOf(const std::vector<Line>& lines)
{
    Table best;
    Table run;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].blank)
            continue;
        const std::size_t width = lines[i].fields.size();
        if (width == run.width && run.rows > 0) {
            ++run.rows;
        } else {
            run = Table{i, width, 1};
        }
        if (run.width >= 2 && run.cells() > best.cells())
            best = run;
    }
    return best;
}

std::size_t filledOf(const Line& line)
{
    return std::size_t(std::count_if(line.fields.begin(), line.fields.end(), [](const QString& f) { return !isBlank(f); }));
}

// A header names its columns: texts in all of its fields but trailing empty
// ones (a semicolon after the last), two or more, none of them a number, and
// as many as the lines below it fill (an account's line above a table has
// its number of fields, most of them empty).
bool looksLikeHeader(const std::vector<Line>& lines, std::size_t at)
{
    const Line& line = lines[at];
    std::size_t named = line.fields.size();
    while (named > 0 && isBlank(line.fields[named - 1]))
        --named;
    if (named < 2)
        return false;
    for (std::size_t f = 0; f < named; ++f) {
        if (isBlank(line.fields[f]) || isNumber(line.fields[f]))
            return false;
    }
    std::vector<std::size_t> below;
    for (std::size_t i = at + 1; i < lines.size() && below.size() < 50; ++i) {
        if (!lines[i].blank)
            below.push_back(filledOf(lines[i]));
    }
    if (below.empty())
        return true;
    std::nth_element(below.begin(), below.begin() + std::ptrdiff_t(below.size() / 2), below.end());
    return named >= below[below.size() / 2];
}

// How a column is referred to in the options: by its header's name where
// that names it alone and reads back from the command line, else by its
// number from 1.
QString referenceOf(const Record& header, int column)
{
    QString name = header.fields[std::size_t(column)].text.trimmed();
    bool unique = !name.isEmpty();
    for (std::size_t c = 0; unique && c < header.fields.size(); ++c)
        unique = int(c) == column || header.fields[c].text.trimmed().compare(name, Qt::CaseInsensitive) != 0;
    const bool digits = std::all_of(name.begin(), name.end(), [](QChar ch) { return ch >= u'0' && ch <= u'9'; });
    if (!unique || digits || name.contains(u',') || name.contains(u'=') || name.contains(u'"'))
        return QString::number(column + 1);
    return name;
}

// What the rows of a column hold.
struct ColumnContent {
    std::size_t filled = 0;
    std::size_t numbers = 0;     // with either decimal mark
    std::size_t marked = 0;      // of them with a decimal mark or a sign
    std::size_t types = 0;       // "Income" or "Outcome"
    std::size_t dates = 0;       // digits and date separators only, with a separator
    std::size_t textLength = 0;  // of all its filled values
    bool allEqual = true;
    QString first;
};

ColumnContent contentOf(const std::vector<const Line*>& rows, int column)
{
    ColumnContent content;
    for (const Line* row : rows) {
        if (std::size_t(column) >= row->fields.size())
            continue;
        const QString value = row->fields[std::size_t(column)].trimmed();
        if (value.isEmpty())
            continue;
        if (content.filled == 0)
            content.first = value;
        else if (value != content.first)
            content.allEqual = false;
        ++content.filled;
        content.textLength += std::size_t(value.size());
        if (isNumber(value)) {
            ++content.numbers;
            if (value.contains(u'.') || value.contains(u',') || value.startsWith(u'-') || value.startsWith(u'+'))
                ++content.marked;
        }
        if (value.compare(ledger::fieldName(ledger::kIncome), Qt::CaseInsensitive) == 0 ||
            value.compare(ledger::fieldName(ledger::kOutcome), Qt::CaseInsensitive) == 0)
            ++content.types;
        const bool dateLike = std::all_of(value.begin(), value.end(),
                                          [](QChar ch) { return (ch >= u'0' && ch <= u'9') || ch == u'.' || ch == u'/' || ch == u'-'; });
        if (dateLike && (value.contains(u'.') || value.contains(u'/') || value.contains(u'-')) && !isNumber(value))
            ++content.dates;
    }
    return content;
}

// The decimal mark that the amounts show, and whether one shows it.
std::pair<DecimalMark, bool> decimalOf(const std::vector<const Line*>& rows, const std::vector<int>& columns)
{
    int point = 0, comma = 0, pointHints = 0, commaHints = 0;
    for (const Line* row : rows) {
        for (const int column : columns) {
            if (std::size_t(column) >= row->fields.size())
                continue;
            QString v = row->fields[std::size_t(column)].trimmed();
            if (v.startsWith(u'-') || v.startsWith(u'+') || v.startsWith(QChar(0x2212)))
                v.remove(0, 1);
            const qsizetype dot = v.lastIndexOf(u'.');
            const qsizetype com = v.lastIndexOf(u',');
            if (dot >= 0 && com >= 0) {
                (dot > com ? point : comma) += 1;
                continue;
            }
            const qsizetype at = std::max(dot, com);
            if (at < 0 || !isNumber(v))
                continue;
            const qsizetype after = v.size() - at - 1;
            const bool isDot = dot >= 0;
            if (after == 1 || after == 2)
                (isDot ? point : comma) += 1;
            else if (after == 3)
                (isDot ? commaHints : pointHints) += 1;  // a group of thousands
        }
    }
    if (point != comma)
        return {point > comma ? DecimalMark::Point : DecimalMark::Comma, point == 0 || comma == 0};
    if (point == 0 && pointHints != commaHints)
        return {pointHints > commaHints ? DecimalMark::Point : DecimalMark::Comma, false};
    return {DecimalMark::Point, false};
}

// An amount of `text` in cents, as the options read it; nothing for none.
std::optional<double> valueOf(const QString& text, DecimalMark mark)
{
    const std::optional<QString> plain = plainAmount(text, mark);
    if (!plain || plain->isEmpty())
        return std::nullopt;
    bool ok = false;
    const double v = plain->toDouble(&ok);
    return ok ? std::optional(v) : std::nullopt;
}

// Whether column `balance` is the running balance of the amounts of column
// `amount`: each balance differs from the one before by an amount of the row
// or of the one before (statements run either way in time).
bool isRunningBalance(const std::vector<const Line*>& rows, int amount, int balance, DecimalMark mark)
{
    std::size_t pairs = 0, fitting = 0;
    for (std::size_t i = 1; i < rows.size(); ++i) {
        const auto at = [&](std::size_t r, int c) -> std::optional<double> {
            if (std::size_t(c) >= rows[r]->fields.size())
                return std::nullopt;
            return valueOf(rows[r]->fields[std::size_t(c)], mark);
        };
        const auto b0 = at(i - 1, balance), b1 = at(i, balance), a0 = at(i - 1, amount), a1 = at(i, amount);
        if (!b0 || !b1 || !a0 || !a1)
            continue;
        ++pairs;
        const double step = std::abs(*b1 - *b0);
        if (std::abs(step - std::abs(*a1)) < 0.005 || std::abs(step - std::abs(*a0)) < 0.005)
            ++fitting;
    }
    return pairs > 0 && fitting * 2 > pairs;
}

struct Columns {
    int amount = -1, income = -1, outcome = -1, balance = -1, type = -1;
    std::vector<int> name;
    bool amountByHeader = false, nameByHeader = false;
};

// The columns of the amount, the balance, the type and the name of a bank's file.
Columns columnsOf(const Record& header, const std::vector<const Line*>& rows)
{
    const int width = int(header.fields.size());
    std::vector<ColumnRole> roles;
    for (const Field& f : header.fields)
        roles.push_back(roleOfHeader(f.text));
    std::vector<ColumnContent> contents;
    for (int c = 0; c < width; ++c)
        contents.push_back(contentOf(rows, c));
    const auto first = [&](ColumnRole role) {
        const auto at = std::find(roles.begin(), roles.end(), role);
        return at == roles.end() ? -1 : int(at - roles.begin());
    };

    Columns columns;
    columns.amount = first(ColumnRole::Amount);
    if (columns.amount < 0) {
        columns.income = first(ColumnRole::Income);
        columns.outcome = first(ColumnRole::Outcome);
    }
    columns.balance = first(ColumnRole::Balance);
    columns.type = first(ColumnRole::Type);
    columns.amountByHeader = columns.amount >= 0 || columns.income >= 0 || columns.outcome >= 0;
    for (int c = 0; c < width && columns.type < 0; ++c) {
        if (roles[std::size_t(c)] == ColumnRole::None && contents[std::size_t(c)].filled > 0 &&
            contents[std::size_t(c)].types == contents[std::size_t(c)].filled)
            columns.type = c;
    }

    // Amounts by content: columns of numbers that show a mark or a sign, and
    // differ from row to row (an account's number does not).
    const auto free = [&](int c) { return roles[std::size_t(c)] == ColumnRole::None && c != columns.type && c != columns.balance; };
    if (!columns.amountByHeader) {
        std::vector<int> amounts;
        for (int c = 0; c < width; ++c) {
            const ColumnContent& content = contents[std::size_t(c)];
            if (free(c) && content.filled > 0 && content.numbers * 5 >= content.filled * 4 && content.marked > 0 &&
                (!content.allEqual || content.filled < 2))
                amounts.push_back(c);
        }
        // Two of them, never both filled: income and outcome apart.
        const auto apart = [&](int a, int b) {
            return std::none_of(rows.begin(), rows.end(), [&](const Line* row) {
                const auto filled = [&](int c) {
                    if (std::size_t(c) >= row->fields.size())
                        return false;
                    const QString& v = row->fields[std::size_t(c)];
                    return valueOf(v, DecimalMark::Point).value_or(0) != 0 || valueOf(v, DecimalMark::Comma).value_or(0) != 0;
                };
                return filled(a) && filled(b);
            });
        };
        if (amounts.size() >= 2 && apart(amounts[0], amounts[1])) {
            columns.income = amounts[0];
            columns.outcome = amounts[1];
        } else if (!amounts.empty()) {
            columns.amount = amounts[0];
            if (amounts.size() >= 2 && columns.balance < 0) {
                const auto [mark, certain] = decimalOf(rows, amounts);
                (void)certain;
                if (isRunningBalance(rows, amounts[0], amounts[1], mark)) {
                    columns.balance = amounts[1];
                } else if (isRunningBalance(rows, amounts[1], amounts[0], mark)) {
                    columns.amount = amounts[1];
                    columns.balance = amounts[0];
                }
            }
        }
    }

    // The name: the date first, then the payee and the memo as the header orders them.
    const int date = first(ColumnRole::Date);
    for (int c = 0; c < width; ++c) {
        if (roles[std::size_t(c)] == ColumnRole::Payee || roles[std::size_t(c)] == ColumnRole::Memo)
            columns.name.push_back(c);
    }
    columns.nameByHeader = !columns.name.empty();
    if (columns.name.empty()) {
        // The column of the longest texts that are not numbers nor dates.
        int longest = -1;
        std::size_t longestLength = 0;
        for (int c = 0; c < width; ++c) {
            const ColumnContent& content = contents[std::size_t(c)];
            const bool taken =
                c == columns.amount || c == columns.income || c == columns.outcome || c == columns.balance || c == columns.type;
            if (!taken && free(c) && content.filled > content.numbers + content.dates && content.textLength > longestLength) {
                longest = c;
                longestLength = content.textLength;
            }
        }
        if (longest >= 0)
            columns.name.push_back(longest);
    }
    if (date >= 0)
        columns.name.insert(columns.name.begin(), date);
    return columns;
}

// The names as EntryMap joins them, to see whether one is too long.
bool anyNameTooLong(const std::vector<const Line*>& rows, const std::vector<int>& columns)
{
    for (const Line* row : rows) {
        QStringList parts;
        for (const int c : columns) {
            if (std::size_t(c) < row->fields.size() && !row->fields[std::size_t(c)].simplified().isEmpty())
                parts << row->fields[std::size_t(c)].simplified();
        }
        if (parts.join(u' ').size() > ledger::kTextSize)
            return true;
    }
    return false;
}

bool isExportHeader(const Record& header)
{
    if (header.fields.size() != std::size_t(ledger::kFieldCount))
        return false;
    std::array<bool, ledger::kFieldCount> seen{};
    for (const Field& f : header.fields) {
        const int field = ledger::fieldNamed(f.text.trimmed());
        if (field < 0 || seen[std::size_t(field)])
            return false;
        seen[std::size_t(field)] = true;
    }
    return true;
}

}  // namespace

Guess guessOptions(QByteArrayView start, bool whole, const QLocale& locale, const GuessChoices& chosen)
{
    Guess guess;
    Format& format = guess.options.format;
    EntryMapOptions& map = guess.options.map;

    // The encoding, and the text of the start.
    if (chosen.encoding && Decoder::knows(*chosen.encoding)) {
        format.encoding = *chosen.encoding;
        guess.certain.encoding = true;
    } else {
        const EncodingGuess encoding = guessEncoding(start, whole, locale);
        format.encoding = encoding.encoding;
        guess.certain.encoding = encoding.certain;
    }
    QString text;
    Decoder(format.encoding).decode(start, whole, text);
    if (!whole) {
        // The last line may be cut off.
        const qsizetype end = text.lastIndexOf(u'\n');
        text.truncate(end < 0 ? text.size() : end + 1);
    }

    // The delimiter that makes the largest table.
    const char16_t candidates[] = {u',', u';', u'\t', u'|'};
    std::vector<Line> lines;
    Table table;
    std::size_t runnerUp = 0;
    if (chosen.delimiter) {
        format.delimiter = *chosen.delimiter;
        lines = split(text, QChar(format.delimiter));
        table = tableOf(lines);
        guess.certain.delimiter = true;
    } else {
        for (const char16_t d : candidates) {
            std::vector<Line> parts = split(text, QChar(d));
            const Table t = tableOf(parts);
            if (t.cells() > table.cells() || d == candidates[0]) {
                runnerUp = std::max(runnerUp, table.cells());
                format.delimiter = d;
                lines = std::move(parts);
                table = t;
            } else {
                runnerUp = std::max(runnerUp, t.cells());
            }
        }
        guess.certain.delimiter = table.cells() > 0 && runnerUp * 2 < table.cells();
    }

    // The header: its lines above skipped.
    std::size_t headerAt = lines.size();
    if (chosen.skip) {
        format.skip = *chosen.skip;
        guess.certain.skip = true;
        for (std::size_t i = 0; i < lines.size() && headerAt == lines.size(); ++i) {
            if (!lines[i].blank && lines[i].line > format.skip)
                headerAt = i;
        }
    } else if (table.rows > 0) {
        const auto tableHeader = [&](std::size_t i) {
            return !lines[i].blank && lines[i].fields.size() == table.width && looksLikeHeader(lines, i);
        };
        headerAt = table.first;
        for (std::size_t i = table.first; i < lines.size(); ++i) {
            if (tableHeader(i)) {
                headerAt = i;
                break;
            }
        }
        // A header without the semicolon its rows end with stands just above them.
        if (headerAt == table.first && !looksLikeHeader(lines, headerAt)) {
            for (std::size_t i = table.first; i-- > 0;) {
                if (lines[i].blank)
                    continue;
                if (looksLikeHeader(lines, i) && lines[i].fields.size() + 1 >= table.width && lines[i].fields.size() <= table.width + 1)
                    headerAt = i;
                break;
            }
        }
        format.skip = int(lines[headerAt].line - 1);
        bool nothingLikeAbove = true;
        for (std::size_t i = 0; i < headerAt; ++i)
            nothingLikeAbove = nothingLikeAbove && !tableHeader(i);
        guess.certain.skip = looksLikeHeader(lines, headerAt) && nothingLikeAbove;
    }
    if (headerAt >= lines.size())
        return guess;
    for (const QString& name : lines[headerAt].fields)
        guess.header.fields.push_back(Field{name, false});
    guess.header.line = int(lines[headerAt].line);
    std::vector<const Line*> rows;
    for (std::size_t i = headerAt + 1; i < lines.size(); ++i) {
        if (!lines[i].blank)
            rows.push_back(&lines[i]);
    }
    const Record& header = guess.header;

    std::vector<int> amountColumns;
    std::vector<int> nameColumns;
    const auto givesNoAmount = [&](const Line* row) {
        return std::all_of(amountColumns.begin(), amountColumns.end(),
                           [&](int c) { return std::size_t(c) >= row->fields.size() || isBlank(row->fields[std::size_t(c)]); });
    };
    if (isExportHeader(header)) {
        // The ledger's own export: its columns are its fields.
        for (std::size_t c = 0; c < header.fields.size(); ++c) {
            const int field = ledger::fieldNamed(header.fields[c].text.trimmed());
            if (field == ledger::kIncome || field == ledger::kOutcome || field == ledger::kBalance)
                amountColumns.push_back(int(c));
            if (field == ledger::kActName)
                nameColumns.push_back(int(c));
        }
        guess.certain.amount = guess.certain.name = true;
    } else {
        const Columns columns = columnsOf(header, rows);
        const auto set = [&](int field, int column) {
            if (column >= 0)
                map.columns[std::size_t(field)] = referenceOf(header, column);
        };
        if (columns.amount >= 0) {
            map.amount = referenceOf(header, columns.amount);
            amountColumns.push_back(columns.amount);
        } else {
            set(ledger::kIncome, columns.income);
            set(ledger::kOutcome, columns.outcome);
            set(ledger::kTypeName, columns.type);
            for (const int c : {columns.income, columns.outcome}) {
                if (c >= 0)
                    amountColumns.push_back(c);
            }
        }
        set(ledger::kBalance, columns.balance);
        for (const int c : columns.name)
            map.name << referenceOf(header, c);
        nameColumns = columns.name;
        // A bank's own numbering is no ledger's ID.
        for (const Field& f : header.fields) {
            if (ledger::fieldNamed(f.text.trimmed()) == ledger::kId)
                map.columns[ledger::kId] = QString();
        }
        guess.certain.amount = columns.amountByHeader;
        guess.certain.name = columns.nameByHeader;
    }

    // The decimal mark from the amounts, the balance with them.
    std::vector<int> numbers = amountColumns;
    if (const std::optional<QString>& balance = map.columns[ledger::kBalance]; balance && !balance->isEmpty()) {
        for (std::size_t c = 0; c < header.fields.size(); ++c) {
            if (referenceOf(header, int(c)) == *balance)
                numbers.push_back(int(c));
        }
    }
    if (chosen.decimal) {
        map.decimal = *chosen.decimal;
        guess.certain.decimal = true;
    } else {
        const auto [mark, certain] = decimalOf(rows, numbers);
        map.decimal = mark;
        guess.certain.decimal = certain;
    }

    if (map.amount) {
        // Most amounts positive: charges, as a card's statement has them.
        int positive = 0, negative = 0;
        for (const Line* row : rows) {
            const int c = amountColumns.front();
            if (std::size_t(c) >= row->fields.size())
                continue;
            const std::optional<double> v = valueOf(row->fields[std::size_t(c)], map.decimal);
            if (v && *v > 0)
                ++positive;
            else if (v && *v < 0)
                ++negative;
        }
        map.negate = positive > negative;
        if (map.negate)
            guess.certain.amount = false;
    }
    map.truncate = anyNameTooLong(rows, nameColumns);
    guess.options.skipIncomplete =
        !isExportHeader(header) && !amountColumns.empty() && std::any_of(rows.begin(), rows.end(), givesNoAmount);
    return guess;
}

FileStart readStart(Source& source, qsizetype size)
{
    FileStart start{QByteArray(size, Qt::Uninitialized), false};
    qsizetype got = 0;
    while (got < size) {
        const std::size_t n = source.read(start.bytes.data() + got, std::size_t(size - got));
        if (n == 0) {
            start.whole = true;
            break;
        }
        got += qsizetype(n);
    }
    if (!start.whole) {
        // Exactly `size` bytes: whole if nothing follows.
        char more;
        start.whole = source.read(&more, 1) == 0;
    }
    start.bytes.truncate(got);
    return start;
}

Guess guessOptions(Source& source, const QLocale& locale, const GuessChoices& chosen)
{
    const FileStart start = readStart(source);
    return guessOptions(start.bytes, start.whole, locale, chosen);
}

}  // namespace csv
