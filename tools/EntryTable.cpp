/*
 * Turns parsed CSV entries into an aligned plain-text table. The cells are all made as text first,
 * because a column's width is known only once the title and each shown row have been measured; the
 * lines are padded and joined after that. Measuring and padding both rely on displayWidth, so the
 * columns stay aligned as long as the two count alike.
 */
#include "tools/EntryTable.h"

#include <unicode/uchar.h>
#include <QCoreApplication>

#include <algorithm>
#include <array>

namespace {

// The context of this file's texts in the translations.
struct Text {
    Q_DECLARE_TR_FUNCTIONS(EntryTable)
};

}  // namespace

namespace tool {

namespace {

QString shownText(const Value& v)
{
    if (v.null)
        return QString();
    QString text = v.text;
    // A raw line break would split the row, and a tab would move the columns, since displayWidth
    // counts it as one.
    text.replace(u'\n', QLatin1String("\\n")).replace(u'\r', QLatin1String("\\r")).replace(u'\t', QLatin1String("\\t"));
    return text;
}

QString cell(const csv::Entry& e, int field)
{
    const Value& v = e.values[std::size_t(field)];
    switch (field) {
        case ledger::kId:
            return v.null ? QString() : QString::number(v.number);
        case ledger::kTypeName:
        case ledger::kActName:
            return shownText(v);
        default:
            return ledger::amountText(v);
    }
}

QString padded(const QString& text, int width, bool right)
{
    // Text as wide as the column or wider gets no blanks and is not cut. Two wide characters in a
    // width of 6 take 4 columns and get 2 blanks.
    const QString blanks(std::max(0, width - displayWidth(text)), u' ');
    return right ? blanks + text : text + blanks;
}

}  // namespace

int displayWidth(const QString& text)
{
    int width = 0;
    // Whole code points, so that a surrogate pair is measured once.
    for (const char32_t code : text.toUcs4()) {
        const auto c = UChar32(code);
        // Combining marks and format characters take no column: "e" followed by U+0301 counts 1.
        if (u_getIntPropertyValue(c, UCHAR_GENERAL_CATEGORY_MASK) & (U_GC_MN_MASK | U_GC_ME_MASK | U_GC_CF_MASK))
            continue;
        const int eastAsian = u_getIntPropertyValue(c, UCHAR_EAST_ASIAN_WIDTH);
        width += eastAsian == U_EA_WIDE || eastAsian == U_EA_FULLWIDTH ? 2 : 1;
    }
    return width;
}

QString entryTable(const std::vector<csv::Entry>& entries, std::size_t limit, const std::vector<bool>& marked)
{
    // Column 0 is the file's line, so field f stands in column f + 1.
    constexpr int kColumns = ledger::kFieldCount + 1;
    const std::size_t shown = std::min(limit, entries.size());
    std::vector<std::array<QString, kColumns>> rows;
    std::array<QString, kColumns> title{Text::tr("Line")};
    for (int f = 0; f < ledger::kFieldCount; ++f)
        title[std::size_t(f) + 1] = ledger::fieldName(f);
    rows.push_back(title);
    for (std::size_t r = 0; r < shown; ++r) {
        std::array<QString, kColumns> row{QString::number(entries[r].line)};
        for (int f = 0; f < ledger::kFieldCount; ++f)
            row[std::size_t(f) + 1] = cell(entries[r], f);
        rows.push_back(row);
    }
    std::array<int, kColumns> width{};
    for (const auto& row : rows) {
        for (int c = 0; c < kColumns; ++c)
            width[std::size_t(c)] = std::max(width[std::size_t(c)], displayWidth(row[std::size_t(c)]));
    }
    QString table;
    for (std::size_t r = 0; r < rows.size(); ++r) {
        QString line;
        for (int c = 0; c < kColumns; ++c) {
            const bool last = c == kColumns - 1;
            // Numbers to the right, texts and the titles to the left.
            const bool right = r > 0 && c != ledger::kTypeName + 1 && !last;
            // Row 0 is the title, so row r shows entry r - 1. Entries past the end of `marked`
            // count as unmarked.
            const bool mark = c == 0 && r > 0 && r - 1 < marked.size() && marked[r - 1];
            line +=
                last ? rows[r][std::size_t(c)]
                     : padded(rows[r][std::size_t(c)], width[std::size_t(c)], right) + (mark ? QStringLiteral("* ") : QStringLiteral("  "));
        }
        // An empty last field would leave the padding before it at the line's end.
        while (line.endsWith(u' '))
            line.chop(1);
        table += line + u'\n';
    }
    return table;
}

}  // namespace tool
