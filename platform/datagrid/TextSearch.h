#pragma once

#include <QString>
#include <QStringView>
#include <string_view>
#include <vector>

class DataSet;

enum class SearchMatch { Anywhere, WholeField, StartOfField };
enum class SearchDirection { Up, Down, All };

struct SearchRequest {
    QString text;
    int scope = -1;  // a column index, or -1 for every column
    SearchMatch match = SearchMatch::Anywhere;
    SearchDirection direction = SearchDirection::All;
    bool caseSensitive = false;
    // Fuzzy: full-width and half-width forms count as the same character
    // ("１２.５" finds "12.5", "Ｉｎｃｏｍｅ" finds "Income") and blanks are ignored.
    bool fuzzy = true;
};

// Decides whether a cell's text matches what is searched for.
class TextMatcher {
public:
    TextMatcher(const QString& needle, SearchMatch match, bool caseSensitive, bool fuzzy);
    bool matches(QStringView text) const;
    // The same for UTF-8 text, compared without conversion unless the text
    // holds characters that normalizing would change.
    bool matchesUtf8(std::string_view text) const;
    // False when no number's text ("-12.5") can match, so numbers need no look.
    bool canMatchNumbers() const { return canMatchNumbers_; }

private:
    QString normalize(QStringView text) const;
    bool compare(QStringView haystack) const;
    bool compareBytes(std::string_view haystack) const;

    QString needle_;
    QByteArray needleUtf8_;  // the normalized needle
    bool canMatchNumbers_ = true;
    SearchMatch match_;
    bool caseSensitive_;
    bool fuzzy_;
};

struct CellPosition {
    int row = -1;
    int column = -1;  // index into the columns given to findCell
};

// Searches the rows the data set holds (fetch the rest first), cell by cell,
// in the order of `fields` (field
// indexes of the columns as shown, -1 for a column without a field), starting
// next to `from` and going in `direction`; All goes down to the end, then on
// from the top up to and including `from`.
CellPosition findCell(const DataSet& dataSet, const std::vector<int>& fields, CellPosition from, SearchDirection direction,
                      const TextMatcher& matcher);
