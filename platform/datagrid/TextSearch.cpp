#include "platform/datagrid/TextSearch.h"

#include "platform/data/DataSet.h"
#include "platform/data/Decimal.h"
#include "platform/data/Field.h"

namespace {

bool isAscii(std::string_view s)
{
    for (char c : s) {
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    }
    return true;
}

char asciiLower(char c)
{
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

}  // namespace

TextMatcher::TextMatcher(const QString& needle, SearchMatch match, bool caseSensitive, bool fuzzy)
    : match_(match), caseSensitive_(caseSensitive), fuzzy_(fuzzy)
{
    needle_ = normalize(needle);
    bool ascii = true;
    for (QChar c : std::as_const(needle_))
        ascii = ascii && c.unicode() < 0x80;
    needleAscii_ = ascii;
    if (ascii)
        asciiNeedle_ = needle_.toLatin1();
}

QString TextMatcher::normalize(QStringView text) const
{
    QString s = text.toString();
    if (fuzzy_) {
        // Full-width letters, digits and signs become their usual forms.
        s = s.normalized(QString::NormalizationForm_KC);
        s.removeIf([](QChar c) { return c.isSpace(); });
    }
    if (!caseSensitive_)
        s = s.toCaseFolded();
    return s;
}

bool TextMatcher::compare(QStringView haystack) const
{
    switch (match_) {
    case SearchMatch::Anywhere: return haystack.contains(needle_);
    case SearchMatch::WholeField: return haystack == needle_;
    case SearchMatch::StartOfField: return haystack.startsWith(needle_);
    }
    return false;
}

bool TextMatcher::matches(QStringView text) const
{
    return compare(normalize(text));
}

bool TextMatcher::compareAscii(std::string_view haystack) const
{
    const std::string_view needle(asciiNeedle_.constData(), std::size_t(asciiNeedle_.size()));
    auto same = [&](std::size_t at) {
        for (std::size_t k = 0; k < needle.size(); ++k) {
            const char h = caseSensitive_ ? haystack[at + k] : asciiLower(haystack[at + k]);
            if (h != needle[k])
                return false;
        }
        return true;
    };
    switch (match_) {
    case SearchMatch::WholeField:
        return haystack.size() == needle.size() && same(0);
    case SearchMatch::StartOfField:
        return haystack.size() >= needle.size() && same(0);
    case SearchMatch::Anywhere:
        if (needle.size() > haystack.size())
            return false;
        for (std::size_t at = 0; at + needle.size() <= haystack.size(); ++at) {
            if (same(at))
                return true;
        }
        return false;
    }
    return false;
}

bool TextMatcher::matchesUtf8(std::string_view text) const
{
    if (isAscii(text)) {
        // Plain ASCII changes only by case folding and, when fuzzy, blanks.
        const bool blanks = fuzzy_ && text.find_first_of(" \t\n\r\v\f") != std::string_view::npos;
        if (!blanks) {
            if (!needleAscii_)
                return false;
            return compareAscii(text);
        }
    }
    return matches(QString::fromUtf8(text.data(), qsizetype(text.size())));
}

CellPosition findCell(const DataSet& dataSet, const std::vector<int>& fields, CellPosition from,
                      SearchDirection direction, const TextMatcher& matcher)
{
    const int rows = dataSet.rowCount();
    const int columns = int(fields.size());
    if (rows == 0 || columns == 0)
        return {};
    const RowStore& store = dataSet.store();
    const bool pending = dataSet.state() == DataSet::State::Edit || dataSet.state() == DataSet::State::Insert;
    const auto& allFields = dataSet.fields();

    auto cellMatches = [&](int row, int column) {
        const int f = fields[std::size_t(column)];
        if (f < 0)
            return false;
        if ((pending && row == dataSet.currentRow()) || store.isNull(f, row))
            return matcher.matches(dataSet.text(row, f));
        const Field& field = *allFields[std::size_t(f)];
        if (store.type(f) == RowStore::Type::Text)
            return matcher.matchesUtf8(store.text(f, row));
        char buf[32];
        const int len = field.valueType() == ValueType::Decimal
            ? decimal::formatTo(store.number(f, row), field.scale(), buf)
            : std::snprintf(buf, sizeof buf, "%lld", static_cast<long long>(store.number(f, row)));
        return matcher.matchesUtf8(std::string_view(buf, std::size_t(len)));
    };

    const long long total = static_cast<long long>(rows) * columns;
    const long long start = static_cast<long long>(std::max(from.row, 0)) * columns + std::max(from.column, 0);
    const int step = direction == SearchDirection::Up ? -1 : 1;
    // Up and Down stop at the ends; All wraps round and ends on the start cell.
    const long long count = direction == SearchDirection::All ? total
                          : direction == SearchDirection::Down ? total - 1 - start
                                                               : start;
    long long cell = start;
    for (long long n = 0; n < count; ++n) {
        cell += step;
        if (cell >= total)
            cell = 0;
        const int row = int(cell / columns);
        const int column = int(cell % columns);
        if (cellMatches(row, column))
            return {row, column};
    }
    return {};
}
