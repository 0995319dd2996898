/*
 * Reads delimited text into records and writes single records back. parse() decodes all the bytes
 * first, passes over the skipped lines, settles the delimiter and then walks the text once with a
 * pointer and a line counter that move together, so that errors can name their line. Problems
 * found on the way end the whole read through bad(); no partial result is returned. formatRecord()
 * is the reverse for one record, with the comma as its fixed separator.
 */
#include "tools/Csv.h"

#include "platform/data/DataError.h"
#include "tools/CsvDecoder.h"

#include <algorithm>

namespace csv {

namespace {

[[noreturn]] void bad(int line, const QString& reason)
{
    // The number is filled in first and the reason last, so a percent sign in the reason is not
    // taken for a place to fill.
    throw DataError(QStringLiteral("line %1: %2").arg(line).arg(reason));
}

QString decodeAll(const QByteArray& bytes, const QString& encoding)
{
    Decoder decoder(encoding);
    QString text;
    if (!decoder.decode(bytes, true, text))
        bad(1 + int(text.count(u'\n')), decoder.problem());
    return text;
}

}  // namespace

std::optional<char16_t> detectDelimiter(QStringView line)
{
    // Quotes are tested before line breaks, so a break inside a quoted name does not end the
    // header. In a,"b;c",d the semicolon is not counted and the comma wins by 2 to 0.
    int commas = 0, semicolons = 0, tabs = 0;
    bool quoted = false;
    for (const QChar c : line) {
        // A doubled quote inside quotes turns them off and on again.
        if (c == u'"')
            quoted = !quoted;
        else if (quoted)
            continue;
        else if (c == u'\n' || c == u'\r')
            break;
        else if (c == u',')
            ++commas;
        else if (c == u';')
            ++semicolons;
        else if (c == u'\t')
            ++tabs;
    }
    const int most = std::max({commas, semicolons, tabs});
    if (most == 0)
        return u',';
    // Only a tie for the highest count is undecided: 2, 2 and 1 give nothing, while 3, 1 and 1
    // give the first. The zero case has to be handled before this, as it would look like a
    // three-way tie.
    if (int(commas == most) + int(semicolons == most) + int(tabs == most) > 1)
        return std::nullopt;
    return commas == most ? u',' : semicolons == most ? u';' : u'\t';
}

QString delimiterName(char16_t delimiter)
{
    switch (delimiter) {
    case u',':
        return QStringLiteral("comma");
    case u';':
        return QStringLiteral("semicolon");
    case u'\t':
        return QStringLiteral("tab");
    default:
        return QString(QChar(delimiter));
    }
}

std::vector<Record> parse(const QByteArray& bytes, const Format& format)
{
    const QString text = decodeAll(bytes, format.encoding);
    std::vector<Record> records;
    const QChar* p = text.constData();
    const QChar* const end = p + text.size();
    int line = 1;
    for (int skipped = 0; skipped < format.skip; ++skipped) {
        while (p < end && *p != u'\n')
            ++p;
        if (p < end)
            ++p;
        ++line;
    }
    char16_t delimiter = format.delimiter;
    // Looks ahead with its own pointer and counter. The main loop passes over the same blank lines
    // again and counts them itself, so moving p here without line would shift every reported
    // number.
    if (delimiter == kDetect) {
        const QChar* first = p;
        int firstLine = line;
        while (first < end && (*first == u'\n' || *first == u'\r')) {
            if (*first == u'\n')
                ++firstLine;
            ++first;
        }
        const auto found = detectDelimiter(QStringView(first, end));
        if (!found)
            bad(firstLine, QStringLiteral("the header holds two of comma, semicolon and tab equally often; "
                                          "say which separates its fields with --delimiter"));
        delimiter = *found;
    }
    const QChar d(delimiter);
    while (p < end) {
        // An empty line holds no record.
        if (*p == u'\n') {
            ++p;
            ++line;
            continue;
        }
        // A carriage return without a line feed falls through, is read as the end of an empty
        // field and is refused where the record ends.
        if (*p == u'\r' && p + 1 < end && p[1] == u'\n') {
            p += 2;
            ++line;
            continue;
        }
        Record record;
        record.line = line;
        for (;;) {
            Field field;
            // An unclosed quote swallows the rest of the text, so the error names the line where
            // the field opened and not the last one.
            const int fieldLine = line;
            if (p < end && *p == u'"') {
                field.quoted = true;
                ++p;
                for (;;) {
                    if (p >= end)
                        bad(fieldLine, QStringLiteral("a quoted field is never closed"));
                    if (*p == u'"') {
                        if (p + 1 < end && p[1] == u'"') {
                            field.text += u'"';
                            p += 2;
                            continue;
                        }
                        ++p;
                        break;
                    }
                    if (*p == u'\n')
                        ++line;
                    field.text += *p++;
                }
                // Even a blank between the closing quote and the delimiter is refused.
                if (p < end && *p != d && *p != u'\n' && *p != u'\r')
                    bad(line, QStringLiteral("text follows the closing quote of a field"));
            } else {
                const QChar* const from = p;
                while (p < end && *p != d && *p != u'\n' && *p != u'\r') {
                    if (*p == u'"')
                        bad(line, QStringLiteral("a quote in a field that does not start with one"));
                    ++p;
                }
                field.text = QString(from, p - from);
            }
            record.fields.push_back(std::move(field));
            // Going round again after a delimiter, even at the end of the text, is what gives "a,"
            // its second, empty field.
            if (p < end && *p == d) {
                ++p;
                continue;
            }
            break;
        }
        // The record ends at a line break or at the end of the text.
        if (p < end) {
            if (*p == u'\r') {
                if (p + 1 >= end || p[1] != u'\n')
                    bad(line, QStringLiteral("a carriage return without a line feed"));
                ++p;
            }
            ++p;
            ++line;
        }
        records.push_back(std::move(record));
    }
    // With no lines skipped, an empty input is a valid result of no records; the caller has to
    // expect that.
    if (records.empty() && format.skip > 0)
        throw DataError(QStringLiteral("nothing follows the %1 skipped above the header")
                            .arg(format.skip == 1 ? QStringLiteral("line") : QStringLiteral("%1 lines").arg(format.skip)));
    return records;
}

QByteArray formatRecord(const std::vector<QString>& fields, const std::vector<bool>& quoteEmpty)
{
    QByteArray line;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (i > 0)
            line += ',';
        const QString& text = fields[i];
        // A quoteEmpty shorter than fields counts as false for the rest. Semicolons and tabs
        // inside a text need no quotes because the separator written here is a comma.
        const bool needsQuotes =
            text.contains(u',') || text.contains(u'"') || text.contains(u'\n') || text.contains(u'\r') ||
            (!text.isEmpty() && (text.front().isSpace() || text.back().isSpace())) ||
            (text.isEmpty() && i < quoteEmpty.size() && quoteEmpty[i]);
        if (!needsQuotes) {
            line += text.toUtf8();
            continue;
        }
        QString doubled = text;
        // Inner quotes are doubled before the outer ones go on: say "hi" is written as "say
        // ""hi""".
        doubled.replace(u'"', QStringLiteral("\"\""));
        line += '"' + doubled.toUtf8() + '"';
    }
    line += "\r\n";
    return line;
}

}  // namespace csv
