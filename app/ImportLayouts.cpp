/*
 * Keeps import choices in an INI file, one group for each header, and finds them again for a later
 * file with the same header. A group is named by a hash of the header's trimmed fields, so
 * remember and find meet through keyOf. The name alone does not settle a match: find reads the
 * start of the file again with the group's choices and takes them only when the header so read has
 * the same key. A group that does not read is passed over, while a failed write is raised.
 */
#include "app/ImportLayouts.h"

#include "import/CsvDecoder.h"
#include "platform/data/DataError.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QSettings>
#include <QStandardPaths>

namespace {

// The context of this file's texts in the translations.
struct Text {
    Q_DECLARE_TR_FUNCTIONS(ImportLayouts)
};

constexpr int kMostSkipped = 9999;  // as the dialog's control takes it

// Joined by spaces, as readLayout splits them again: columns 3 and 5 become "3 5", and no columns
// an empty string, which reads back as none.
QString columnList(const std::vector<int>& columns)
{
    QStringList out;
    for (const int c : columns)
        out << QString::number(c);
    return out.join(u' ');
}

// What a group of the file says, checked: the file is the user's to edit,
// and what does not read is left out.
std::optional<CsvImportChoices> readLayout(const QSettings& s)
{
    CsvImportChoices c;
    c.encoding = s.value(QStringLiteral("encoding")).toString();
    if (!csv::Decoder::knows(c.encoding))
        return std::nullopt;
    bool ok = false;
    const int delimiter = s.value(QStringLiteral("delimiter")).toInt(&ok);
    // The delimiter is stored as its character code, a semicolon as 59. It has to be one whole
    // UTF-16 unit, and not a quote or line break, which have their own meaning in CSV. A missing
    // key ends here too, as toInt then clears ok.
    if (!ok || delimiter <= 0 || delimiter > 0xFFFF || QChar::isSurrogate(char32_t(delimiter)) || delimiter == u'"' || delimiter == u'\n' ||
        delimiter == u'\r')
        return std::nullopt;
    c.delimiter = char16_t(delimiter);
    c.skip = s.value(QStringLiteral("skip")).toInt(&ok);
    if (!ok || c.skip < 0 || c.skip > kMostSkipped)
        return std::nullopt;
    // A word other than "comma" reads as point, and below one other than "apart" as signed, so
    // neither key can make the group unreadable.
    c.decimal = s.value(QStringLiteral("decimal")).toString() == QLatin1String("comma") ? csv::DecimalMark::Comma : csv::DecimalMark::Point;
    c.amountKind = s.value(QStringLiteral("amount-kind")).toString() == QLatin1String("apart") ? CsvImportChoices::Amount::Apart
                                                                                               : CsvImportChoices::Amount::Signed;
    // More lenient than the checks above: a column that is missing, not a number or below -1
    // becomes -1, which stands for none.
    const auto column = [&](const char* key) {
        bool read = false;
        const int n = s.value(QLatin1String(key), -1).toInt(&read);
        return read && n >= -1 ? n : -1;
    };
    c.amount = column("amount");
    c.income = column("income");
    c.outcome = column("outcome");
    c.negate = s.value(QStringLiteral("negate")).toBool();
    c.truncate = s.value(QStringLiteral("truncate")).toBool();
    // The order is kept and what is no column is dropped: "4 x 2" gives 4 and 2.
    for (const QString& part : s.value(QStringLiteral("name")).toString().split(u' ', Qt::SkipEmptyParts)) {
        const int n = part.toInt(&ok);
        if (ok && n >= 0)
            c.name.push_back(n);
    }
    return c;
}

// The choices of columns the header has, the others none.
CsvImportChoices fitted(CsvImportChoices c, const csv::Record& header)
{
    // Columns count from 0, so with 5 fields column 4 is the last that stays and column 5 becomes
    // none.
    const int width = int(header.fields.size());
    for (int* column : {&c.amount, &c.income, &c.outcome}) {
        if (*column >= width)
            *column = -1;
    }
    std::erase_if(c.name, [&](int n) { return n >= width; });
    return c;
}

// The header that a file starting with `start` has when read as `choices` say.
std::optional<csv::Record> headerAs(QByteArrayView start, const CsvImportChoices& choices)
{
    // A DataError here means only that these choices do not suit the file, and find goes on to its
    // next group.
    try {
        const QByteArray bytes = start.toByteArray();
        csv::BytesSource source(bytes);
        csv::Format format;
        format.encoding = choices.encoding;
        format.delimiter = choices.delimiter;
        format.skip = choices.skip;
        std::vector<csv::Record> records = csv::firstRecords(source, format, 1);
        if (records.empty())
            return std::nullopt;
        return std::move(records.front());
    } catch (const DataError&) {
        return std::nullopt;
    }
}

}  // namespace

ImportLayouts::ImportLayouts(QString path) : path_(std::move(path)) {}

QString ImportLayouts::defaultPath()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation))
        .filePath(QStringLiteral("cash-ledger/import-layouts.conf"));
}

QString ImportLayouts::keyOf(const csv::Record& header)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    for (const csv::Field& f : header.fields) {
        hash.addData(f.text.trimmed().toUtf8());
        // The mark after each field keeps the borders in the hash: without it "ab", "c" and "a",
        // "bc" would give the same key.
        hash.addData(QByteArrayView("\x1f", 1));
    }
    // 32 hex digits are 128 bits of the hash. A change to the trimming, the mark or this length
    // would leave the groups already stored unfound.
    return QString::fromLatin1(hash.result().toHex().left(32));
}

std::optional<CsvImportChoices> ImportLayouts::find(QByteArrayView start, const csv::Record& header) const
{
    if (header.fields.empty())
        return std::nullopt;
    QSettings s(path_, QSettings::IniFormat);
    const QString guessed = keyOf(header);
    if (s.childGroups().contains(guessed)) {
        s.beginGroup(guessed);
        const std::optional<CsvImportChoices> c = readLayout(s);
        s.endGroup();
        if (c) {
            if (const std::optional<csv::Record> own = headerAs(start, *c); own && keyOf(*own) == guessed)
                return fitted(*c, *own);
        }
    }
    // The guess may have split the line otherwise: read with a comma, "Date;Amount" is one field
    // and has another key than the two fields a stored semicolon gives. So each group is tried
    // with its own choices, and the first that fits wins. childGroups lists the top level only
    // while no group is open, hence the endGroup before.
    for (const QString& key : s.childGroups()) {
        s.beginGroup(key);
        const std::optional<CsvImportChoices> c = readLayout(s);
        s.endGroup();
        if (!c)
            continue;
        if (const std::optional<csv::Record> own = headerAs(start, *c); own && keyOf(*own) == key)
            return fitted(*c, *own);
    }
    return std::nullopt;
}

void ImportLayouts::remember(const csv::Record& header, const CsvImportChoices& c)
{
    QDir().mkpath(QFileInfo(path_).absolutePath());
    QSettings s(path_, QSettings::IniFormat);
    // A header seen before has the same group, so its old values are written over.
    s.beginGroup(keyOf(header));
    QStringList names;
    for (const csv::Field& f : header.fields)
        names << f.text.trimmed();
    s.setValue(QStringLiteral("header"), names.join(QStringLiteral(" | ")));
    s.setValue(QStringLiteral("encoding"), c.encoding);
    s.setValue(QStringLiteral("delimiter"), int(c.delimiter));
    s.setValue(QStringLiteral("skip"), c.skip);
    s.setValue(QStringLiteral("decimal"), c.decimal == csv::DecimalMark::Comma ? QStringLiteral("comma") : QStringLiteral("point"));
    s.setValue(QStringLiteral("amount-kind"),
               c.amountKind == CsvImportChoices::Amount::Apart ? QStringLiteral("apart") : QStringLiteral("signed"));
    s.setValue(QStringLiteral("amount"), c.amount);
    s.setValue(QStringLiteral("negate"), c.negate);
    s.setValue(QStringLiteral("income"), c.income);
    s.setValue(QStringLiteral("outcome"), c.outcome);
    s.setValue(QStringLiteral("name"), columnList(c.name));
    s.setValue(QStringLiteral("truncate"), c.truncate);
    s.endGroup();
    // Writes now, so that the status below tells of this write; otherwise the write could come
    // later and its failure pass unseen.
    s.sync();
    if (s.status() != QSettings::NoError)
        throw DataError(Text::tr("The choices for this kind of file could not be remembered in %1.").arg(QDir::toNativeSeparators(path_)));
}
