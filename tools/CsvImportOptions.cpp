/*
 * Converts between the words of a command line and the settings of a CSV import, in both
 * directions. csvImportOptions() reads the arguments and refuses bad values and options that
 * contradict each other; optionArguments() turns settings back into words, and shellLine() quotes
 * such words for a shell. The two directions must agree: delimiterOf() has to accept the names
 * csv::delimiterName() gives, and columnList() has to split what is joined for --name. A keyword
 * or quoting rule changed on one side needs the same change on the other.
 */
#include "tools/CsvImportOptions.h"

#include "import/CsvDecoder.h"
#include "tools/ColumnNames.h"

#include <QCoreApplication>

#include <algorithm>

namespace {

// The context of this file's texts in the translations.
struct Text {
    Q_DECLARE_TR_FUNCTIONS(CsvImportOptions)
};

}  // namespace

namespace tool {

namespace {

char16_t delimiterOf(const QString& given)
{
    const QString name = given.toLower();
    if (name == QLatin1String("auto"))
        return csv::kDetect;
    if (name == QLatin1String("comma"))
        return u',';
    if (name == QLatin1String("semicolon"))
        return u';';
    if (name == QLatin1String("tab") || name == QLatin1String("\\t"))
        return u'\t';
    // Tests the text as given, not its lower-case form, so a letter used as delimiter keeps its
    // case. size() counts UTF-16 units, so a character that needs two of them is refused. Quotes
    // and line breaks are excluded because csv::parse() gives them a meaning of their own.
    if (given.size() == 1 && given != QLatin1String("\"") && given != QLatin1String("\n") && given != QLatin1String("\r"))
        return given.front().unicode();
    throw UsageError(Text::tr("--delimiter: \"%1\" is none of auto, comma, semicolon, tab or one character "
                              "other than a quote")
                         .arg(given));
}

csv::DecimalMark decimalOf(const QString& given)
{
    const QString name = given.toLower();
    if (name == QLatin1String("point") || name == QLatin1String("."))
        return csv::DecimalMark::Point;
    if (name == QLatin1String("comma") || name == QLatin1String(","))
        return csv::DecimalMark::Comma;
    throw UsageError(Text::tr("--decimal: \"%1\" is neither point nor comma").arg(given));
}

}  // namespace

// Gives only the options that differ from the defaults, so settings left alone yield an empty
// list. Each option and its value are separate, unquoted words; quoting for a shell is left to
// shellLine().
QStringList optionArguments(const csv::ImportOptions& options)
{
    QStringList args;
    // A default-built Format supplies the values to compare with, so a changed default needs no
    // change here.
    const csv::Format plain;
    if (options.format.encoding.compare(plain.encoding, Qt::CaseInsensitive) != 0)
        args << QStringLiteral("--encoding") << options.format.encoding;
    // Has to come before the general case: delimiterName() has no word for kDetect and would
    // return a null character as text.
    if (options.format.delimiter == csv::kDetect)
        args << QStringLiteral("--delimiter") << QStringLiteral("auto");
    else if (options.format.delimiter != plain.delimiter)
        args << QStringLiteral("--delimiter") << csv::delimiterName(options.format.delimiter);
    if (options.format.skip != plain.skip)
        args << QStringLiteral("--skip") << QString::number(options.format.skip);
    const csv::EntryMapOptions& map = options.map;
    if (map.decimal == csv::DecimalMark::Comma)
        args << QStringLiteral("--decimal") << QStringLiteral("comma");
    QStringList columns;
    for (int f = 0; f < ledger::kFieldCount; ++f) {
        if (const std::optional<QString>& column = map.columns[std::size_t(f)])
            columns << ledger::fieldName(f) + u'=' + *column;
    }
    if (!columns.isEmpty())
        args << QStringLiteral("--columns") << columns.join(u',');
    if (map.amount)
        args << QStringLiteral("--amount") << *map.amount;
    if (map.negate)
        args << QStringLiteral("--negate");
    if (!map.name.isEmpty()) {
        QStringList parts;
        for (const QString& part : map.name)
            parts << (std::any_of(part.begin(), part.end(), [](QChar c) { return c.isSpace(); }) ? u'"' + part + u'"' : part);
        args << QStringLiteral("--name") << parts.join(u' ');
    }
    if (map.truncate)
        args << QStringLiteral("--truncate");
    if (options.skipIncomplete)
        args << QStringLiteral("--skip-incomplete");
    return args;
}

// Quotes for a POSIX shell. A single quote cannot stand inside single quotes, so it closes them,
// adds an escaped quote and opens them again: it's becomes 'it'\''s'. An empty word becomes '', as
// it would otherwise vanish from the line.
QString shellLine(const QStringList& words)
{
    QStringList quoted;
    for (const QString& word : words) {
        // Shells split and expand at ASCII characters only.
        const bool plain = !word.isEmpty() && std::all_of(word.begin(), word.end(), [](QChar c) {
            // Beyond ASCII, letters, digits and combining marks stay bare and other characters,
            // such as a no-break space, bring quotes. Within ASCII, what is not a letter, a digit
            // or in this list does so, a blank, $ and * among them.
            return c.unicode() >= 0x80 ? c.isLetterOrNumber() || c.isMark()
                                       : c.isLetterOrNumber() || QStringView(u"@%+=:,./_-").contains(c);
        });
        quoted << (plain ? word : u'\'' + QString(word).replace(u'\'', QLatin1String("'\\''")) + u'\'');
    }
    return quoted.join(u' ');
}

// Splits at blanks outside quotes. Quotes only switch splitting off and on and are dropped from
// the result, so they may also open in the middle of a word, and a name cannot contain one.
QStringList columnList(const QString& text)
{
    QStringList columns;
    QString current;
    // any records that a word has begun, even one with no characters yet. It keeps a run of blanks
    // from adding empty names, while "" still counts as one.
    bool quoted = false, any = false;
    for (const QChar c : text) {
        if (c == u'"') {
            quoted = !quoted;
            any = true;
        } else if (!quoted && c.isSpace()) {
            if (any)
                columns << current;
            current.clear();
            any = false;
        } else {
            current += c;
            any = true;
        }
    }
    if (quoted)
        throw UsageError(Text::tr("--name: a quote is never closed in \"%1\"").arg(text));
    // The last word has no blank after it to end it, so it is added here.
    if (any)
        columns << current;
    return columns;
}

CsvImportOptions csvImportOptions(const Arguments& args)
{
    CsvImportOptions options;
    if (const auto encoding = args.value("--encoding")) {
        // Checked up front so that an unknown name is wrong usage with a hint at the help, and not
        // the DataError a Decoder would raise later.
        if (!csv::Decoder::knows(*encoding))
            throw UsageError(Text::tr("--encoding: \"%1\" is not an encoding known here (e.g. UTF-8, windows-1252, "
                                      "GB18030, UTF-16)")
                                 .arg(*encoding));
        options.format.encoding = encoding->trimmed();
    }
    if (const auto delimiter = args.value("--delimiter"))
        options.format.delimiter = delimiterOf(*delimiter);
    if (const auto skip = args.value("--skip")) {
        bool ok = false;
        options.format.skip = skip->toInt(&ok);
        // toInt() reports text and overflow through ok, but reads -1 without complaint, hence the
        // second test.
        if (!ok || options.format.skip < 0)
            throw UsageError(Text::tr("--skip: \"%1\" is not a number of lines").arg(*skip));
    }

    csv::EntryMapOptions& map = options.map;
    if (const auto decimal = args.value("--decimal"))
        map.decimal = decimalOf(*decimal);
    // Runs without --columns too, on an empty text. The checks for --amount and --name look into
    // map.columns, so this has to come before them.
    map.columns = parseColumnNames(args.value("--columns").value_or(QString()));
    if (const auto amount = args.value("--amount")) {
        if (amount->trimmed().isEmpty())
            throw UsageError(Text::tr("--amount: name a column"));
        map.amount = amount->trimmed();
        // These three fields are all derived from the one amount column, so a column of their own
        // would compete with it. The remaining fields can still be named in --columns alongside
        // --amount.
        for (int f : {ledger::kTypeName, ledger::kIncome, ledger::kOutcome}) {
            if (map.columns[std::size_t(f)])
                throw UsageError(Text::tr("--amount fills TypeName, Income and Outcome; --columns names %1 too").arg(ledger::fieldName(f)));
        }
    }
    map.negate = args.has("--negate");
    // Can be tested only after --amount has been read.
    if (map.negate && !map.amount)
        throw UsageError(Text::tr("--negate turns the amount of --amount; name its column"));
    if (const auto name = args.value("--name")) {
        map.name = columnList(*name);
        // A value of nothing but blanks passes columnList() without an error and ends up here as
        // an empty list.
        if (map.name.isEmpty())
            throw UsageError(Text::tr("--name: name at least one column"));
        if (map.columns[ledger::kActName])
            throw UsageError(Text::tr("--name fills ActName; --columns names it too"));
    }
    map.truncate = args.has("--truncate");
    options.skipIncomplete = args.has("--skip-incomplete");
    // Is read here only: optionArguments() gives no word for it, so settings turned back into a
    // command line do not carry it.
    options.dryRun = args.has("--dry-run");
    return options;
}

}  // namespace tool
