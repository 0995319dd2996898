#include "tools/Csv.h"

#include "platform/data/DataError.h"

#include <QStringDecoder>

namespace csv {

namespace {

[[noreturn]] void bad(int line, const QString& reason)
{
    throw DataError(QStringLiteral("line %1: %2").arg(line).arg(reason));
}

QString decode(const QByteArray& bytes, int line)
{
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8(bytes);
    if (utf8.hasError())
        bad(line, QStringLiteral("the text is not UTF-8"));
    return text;
}

}  // namespace

std::vector<Record> parse(const QByteArray& utf8)
{
    std::vector<Record> records;
    const char* p = utf8.constData();
    const char* const end = p + utf8.size();
    if (utf8.startsWith("\xEF\xBB\xBF"))
        p += 3;
    int line = 1;
    while (p < end) {
        // An empty line holds no record.
        if (*p == '\n') {
            ++p;
            ++line;
            continue;
        }
        if (*p == '\r' && p + 1 < end && p[1] == '\n') {
            p += 2;
            ++line;
            continue;
        }
        Record record;
        record.line = line;
        for (;;) {
            Field field;
            QByteArray bytes;
            const int fieldLine = line;
            if (p < end && *p == '"') {
                field.quoted = true;
                ++p;
                for (;;) {
                    if (p >= end)
                        bad(fieldLine, QStringLiteral("a quoted field is never closed"));
                    if (*p == '"') {
                        if (p + 1 < end && p[1] == '"') {
                            bytes += '"';
                            p += 2;
                            continue;
                        }
                        ++p;
                        break;
                    }
                    if (*p == '\n')
                        ++line;
                    bytes += *p++;
                }
                if (p < end && *p != ',' && *p != '\n' && *p != '\r')
                    bad(line, QStringLiteral("text follows the closing quote of a field"));
            } else {
                while (p < end && *p != ',' && *p != '\n' && *p != '\r') {
                    if (*p == '"')
                        bad(line, QStringLiteral("a quote in a field that does not start with one"));
                    bytes += *p++;
                }
            }
            field.text = decode(bytes, fieldLine);
            record.fields.push_back(std::move(field));
            if (p < end && *p == ',') {
                ++p;
                continue;
            }
            break;
        }
        // The record ends at a line break or at the end of the text.
        if (p < end) {
            if (*p == '\r') {
                if (p + 1 >= end || p[1] != '\n')
                    bad(line, QStringLiteral("a carriage return without a line feed"));
                ++p;
            }
            ++p;
            ++line;
        }
        records.push_back(std::move(record));
    }
    return records;
}

QByteArray formatRecord(const std::vector<QString>& fields, const std::vector<bool>& quoteEmpty)
{
    QByteArray line;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (i > 0)
            line += ',';
        const QString& text = fields[i];
        const bool needsQuotes =
            text.contains(u',') || text.contains(u'"') || text.contains(u'\n') || text.contains(u'\r') ||
            (!text.isEmpty() && (text.front().isSpace() || text.back().isSpace())) ||
            (text.isEmpty() && i < quoteEmpty.size() && quoteEmpty[i]);
        if (!needsQuotes) {
            line += text.toUtf8();
            continue;
        }
        QString doubled = text;
        doubled.replace(u'"', QStringLiteral("\"\""));
        line += '"' + doubled.toUtf8() + '"';
    }
    line += "\r\n";
    return line;
}

}  // namespace csv
