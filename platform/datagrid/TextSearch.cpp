#include "platform/datagrid/TextSearch.h"

#include "platform/data/DataSet.h"
#include "platform/data/Decimal.h"
#include "platform/data/Field.h"

namespace {

char asciiLower(char c)
{
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

bool isAsciiSpace(char c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// Decodes one UTF-8 sequence at text[i]; returns its length, 0 when broken.
int decodeUtf8(std::string_view text, std::size_t i, char32_t& cp)
{
    const auto b = static_cast<unsigned char>(text[i]);
    int len = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 0;
    if (len == 0 || i + std::size_t(len) > text.size())
        return 0;
    cp = b & (0x7F >> len);
    for (int k = 1; k < len; ++k) {
        const auto c = static_cast<unsigned char>(text[i + std::size_t(k)]);
        if ((c & 0xC0) != 0x80)
            return 0;
        cp = (cp << 6) | (c & 0x3F);
    }
    return len;
}

// A character that normalizing leaves as it is: no decomposition, no other
// case, not a blank, and nothing that composes with the character before it
// (a combining mark, or a Hangul jamo that joins a syllable).
bool isInert(char32_t cp)
{
    if (QChar::decompositionTag(cp) != QChar::NoDecomposition || QChar::toCaseFolded(cp) != cp || QChar::isSpace(cp))
        return false;
    if (QChar::combiningClass(cp) != 0)
        return false;
    const QChar::Category c = QChar::category(cp);
    if (c == QChar::Mark_NonSpacing || c == QChar::Mark_SpacingCombining || c == QChar::Mark_Enclosing)
        return false;
    const bool jamo = (cp >= 0x1100 && cp <= 0x11FF) || (cp >= 0xA960 && cp <= 0xA97F) || (cp >= 0xD7B0 && cp <= 0xD7FF);
    return !jamo;
}

}  // namespace

TextMatcher::TextMatcher(const QString& needle, SearchMatch match, bool caseSensitive, bool fuzzy)
    : match_(match), caseSensitive_(caseSensitive), fuzzy_(fuzzy)
{
    needle_ = normalize(needle);
    needleUtf8_ = needle_.toUtf8();
    for (char c : std::as_const(needleUtf8_)) {
        if (!(c >= '0' && c <= '9') && c != '.' && c != '-')
            canMatchNumbers_ = false;
    }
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
    // Qt's views say a null text does not start with an empty one.
    if (needle_.isEmpty())
        return match_ != SearchMatch::WholeField || haystack.isEmpty();
    switch (match_) {
        case SearchMatch::Anywhere:
            return haystack.contains(needle_);
        case SearchMatch::WholeField:
            return haystack == needle_;
        case SearchMatch::StartOfField:
            return haystack.startsWith(needle_);
    }
    return false;
}

bool TextMatcher::matches(QStringView text) const
{
    return compare(normalize(text));
}

bool TextMatcher::compareBytes(std::string_view haystack) const
{
    const std::string_view needle(needleUtf8_.constData(), std::size_t(needleUtf8_.size()));
    switch (match_) {
        case SearchMatch::WholeField:
            return haystack == needle;
        case SearchMatch::StartOfField:
            return haystack.substr(0, needle.size()) == needle;
        case SearchMatch::Anywhere:
            return haystack.find(needle) != std::string_view::npos;
    }
    return false;
}

bool TextMatcher::matchesUtf8(std::string_view text) const
{
    // Normalize into a buffer of bytes as long as every character is plain
    // ASCII (lowered and blanks dropped as asked) or left as it is by
    // normalizing; UTF-8 keeps a substring search of bytes exact.
    char buffer[512];
    if (text.size() <= sizeof buffer) {
        std::size_t n = 0;
        bool plain = true;
        for (std::size_t i = 0; i < text.size() && plain;) {
            const char c = text[i];
            if (static_cast<unsigned char>(c) < 0x80) {
                if (!(fuzzy_ && isAsciiSpace(c)))
                    buffer[n++] = caseSensitive_ ? c : asciiLower(c);
                ++i;
                continue;
            }
            char32_t cp = 0;
            const int len = decodeUtf8(text, i, cp);
            // Only a fuzzy or case-blind search changes characters; a plain one compares them as they are.
            if (len == 0 || ((fuzzy_ || !caseSensitive_) && !isInert(cp))) {
                plain = false;
                break;
            }
            for (int k = 0; k < len; ++k)
                buffer[n++] = text[i + std::size_t(k)];
            i += std::size_t(len);
        }
        if (plain)
            return compareBytes(std::string_view(buffer, n));
    }
    return matches(QString::fromUtf8(text.data(), qsizetype(text.size())));
}

CellPosition findCell(const DataSet& dataSet, const std::vector<int>& fields, CellPosition from, SearchDirection direction,
                      const TextMatcher& matcher)
{
    const int rows = dataSet.rowsHeld();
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
            return matcher.matches(dataSet.displayText(row, f));
        const Field& field = *allFields[std::size_t(f)];
        if (store.type(f) == RowStore::Type::Text)
            return matcher.matchesUtf8(store.text(f, row));
        if (!matcher.canMatchNumbers())
            return false;
        // The number as the grid shows it, so that what is seen is found.
        char buf[32];
        const auto* amount = field.valueType() == ValueType::Decimal ? static_cast<const DecimalField*>(&field) : nullptr;
        const int len = amount ? decimal::formatTo(store.number(f, row), amount->scale(), buf,
                                                   amount->displaysAllDecimals() ? decimal::Decimals::All : decimal::Decimals::Needed)
                               : std::snprintf(buf, sizeof buf, "%lld", static_cast<long long>(store.number(f, row)));
        return matcher.matchesUtf8(std::string_view(buf, std::size_t(len)));
    };

    const long long total = static_cast<long long>(rows) * columns;
    const long long start = static_cast<long long>(std::max(from.row, 0)) * columns + std::max(from.column, 0);
    const int step = direction == SearchDirection::Up ? -1 : 1;
    // Up and Down stop at the ends; All wraps round and ends on the start cell.
    const long long count = direction == SearchDirection::All ? total : direction == SearchDirection::Down ? total - 1 - start : start;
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
