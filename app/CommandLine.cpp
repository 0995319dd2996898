/*
 * Turns the program's arguments into a CommandLine or a DataError that says what is wrong with
 * them. helpOrVersionText works on the raw arguments before an application object exists and
 * ignores what it does not know; readCommandLine is strict and refuses what the parser could not
 * place. Both set up their parser with describe, so they know the same options. In readCommandLine
 * the order of checks matters: unplaced arguments first, then a missing value, then the values
 * themselves.
 */
#include "app/CommandLine.h"

#include "platform/data/DataError.h"
#include "platform/data/EngineFactory.h"
#include "translations/Translations.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFileInfo>

namespace {

// The context of this file's texts in the translations.
struct Text {
    Q_DECLARE_TR_FUNCTIONS(CommandLine)
};

// The texts are translated when an Options is made and stay as they are, so one made before the
// translations are installed keeps the untranslated texts. An option with a value name, such as
// CONNECTION, takes a value; the others are plain switches.
struct Options {
    QCommandLineOption database{QStringLiteral("database"),
                                Text::tr("The ledger on a PostgreSQL server instead: a libpq connection "
                                         "string or service, e.g. \"service=ledger\". It never holds a "
                                         "password: keep that in ~/.pgpass, a service file or PGPASSWORD."),
                                Text::tr("CONNECTION")};
    QCommandLineOption newLedgerNotice{QStringLiteral("new-ledger-notice"),
                                       Text::tr("Say in a box that the ledger in the working directory was "
                                                "just made, and where it is (cash-ledger gives it the first "
                                                "time).")};
    QCommandLineOption importFile{
        QStringLiteral("import"),
        Text::tr("Open the import dialog for FILE over the window: a bank's or a spreadsheet's CSV file, or an old "
                 "ledger in a Microsoft Access file."),
        Text::tr("FILE")};
    QCommandLineOption help{{QStringLiteral("h"), QStringLiteral("help")}, Text::tr("Show this help and exit.")};
    QCommandLineOption version{{QStringLiteral("v"), QStringLiteral("version")}, Text::tr("Show the version and exit.")};
};

// The help lists the options in the order they are added here.
void describe(QCommandLineParser& parser, const Options& o)
{
    parser.setApplicationDescription(
        Text::tr("The cash ledger: shows the table \"AList\" of the ledger file LEDGERDB.MDB in the working\n"
                 "directory, or of a PostgreSQL server, in an editable grid. It never makes the file:\n"
                 "\"ledgerdb create\" does, and \"cash-ledger\" starts the program on the ledger in your\n"
                 "documents folder, making it the first time. Qt's own options (-platform, -style, ...)\n"
                 "are taken too. \"man Project1\" tells more."));
    // Qt's own options are single-dash words ("-platform xcb"); read so, an
    // unknown one is one name that can be shown as it was typed.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.addOption(o.database);
    parser.addOption(o.newLedgerNotice);
    parser.addOption(o.importFile);
    parser.addOption(o.help);
    parser.addOption(o.version);
}

// Used both when nothing follows --import and when its value is empty.
DataError importNeedsAFile()
{
    return DataError(Text::tr("--import needs the file to import, for example --import statement.csv."));
}

DataError databaseNeedsAValue()
{
    return DataError(
        Text::tr("--database needs the server's connection string or service, "
                 "for example --database \"service=ledger\"."));
}

// Where the argument the parser could not place stands: an unknown option
// `name` or the operand `operand`; -1 when neither is there.
qsizetype indexOfUnknownOption(const QStringList& arguments, const QString& name)
{
    // Argument 0 is the program's name, so the search starts at 1.
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        for (const QString& dashes : {QStringLiteral("-"), QStringLiteral("--")}) {
            // The parser gives the name without dashes or value, so "bogus" has to match "-bogus",
            // "--bogus" and "--bogus=1". Asking for the "=" keeps "--bogus2" from matching.
            const QString typed = dashes + name;
            if (arguments[i] == typed || arguments[i].startsWith(typed + u'='))
                return i;
        }
    }
    return -1;
}

qsizetype indexOfOperand(const QStringList& arguments, const QString& operand)
{
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        // The word after --database or --import is that option's value, not an operand. In
        // "--import a.csv a.csv" the first a.csv is passed over and index 3 is returned.
        if (arguments[i] == operand && arguments[i - 1] != QLatin1String("--database") && arguments[i - 1] != QLatin1String("--import"))
            return i;
    }
    return -1;
}

}  // namespace

CommandLine readCommandLine(const QStringList& arguments)
{
    const Options o;
    QCommandLineParser parser;
    describe(parser, o);
    // An operand does not make parse fail, and an unknown option fails it just as a missing value
    // does. The result is therefore looked at after the search for unplaced arguments.
    const bool parsed = parser.parse(arguments);

    // Ends as the lowest index noted, so the message names the first wrong argument as typed. For
    // "Project1 extra --bogus" the options note 2, then the operands note 1, and "extra" is
    // reported.
    qsizetype unknown = -1;
    auto note = [&](qsizetype i) {
        if (i >= 0 && (unknown < 0 || i < unknown))
            unknown = i;
    };
    for (const QString& name : parser.unknownOptionNames())
        note(indexOfUnknownOption(arguments, name));
    for (const QString& operand : parser.positionalArguments())
        note(indexOfOperand(arguments, operand));
    if (unknown >= 0) {
        // An argument that mentions a password is shown by its place, counted with the program's
        // name as 0: the first one typed is "number 1".
        const QString& a = arguments[unknown];
        // Not repeated when it might hold a password.
        const QString shown = a.contains(QLatin1String("password"), Qt::CaseInsensitive) ? Text::tr("number %1").arg(unknown)
                                                                                         : QStringLiteral("\"%1\"").arg(a);
        throw DataError(Text::tr("Unknown command-line argument %1. The program takes --database followed "
                                 "by a server's connection string or service, and --import followed by a file "
                                 "to import; \"Project1 --help\" tells more.")
                            .arg(shown));
    }
    if (!parsed) {  // what is left: --database or --import at the end, with nothing after it
        // ParseAsLongOptions lets "-import" stand for "--import", so both spellings are looked
        // for.
        if (arguments.endsWith(QStringLiteral("--import")) || arguments.endsWith(QStringLiteral("-import")))
            throw importNeedsAFile();
        throw databaseNeedsAValue();
    }

    CommandLine line;
    line.newLedgerNotice = parser.isSet(o.newLedgerNotice);
    // The last --database wins, but each value given goes through both checks. Without one,
    // line.where keeps its default.
    for (const QString& value : parser.values(o.database)) {
        if (value.trimmed().isEmpty())
            throw databaseNeedsAValue();
        line.where = DatabaseLocation::atServer(value);
        checkLocation(line.where);
    }
    const QStringList files = parser.values(o.importFile);
    if (files.size() > 1)
        throw DataError(Text::tr("--import takes one file; drop more on the window to import them one after another."));
    if (!files.isEmpty()) {
        // "--import=" passes the parser with an empty value.
        if (files.front().isEmpty())
            throw importNeedsAFile();
        // Made absolute now, so a later change of working directory cannot point it at another
        // file. Whether the file exists is not checked here.
        line.importFile = QFileInfo(files.front()).absoluteFilePath();
    }
    return line;
}

// argc is taken by reference because QCoreApplication keeps a reference to it. An empty result
// means that neither option was given; with both, the help wins.
std::optional<QString> helpOrVersionText(int& argc, char** argv)
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    const Options o;
    QCommandLineParser parser;
    describe(parser, o);
    (void)parser.parse(arguments);  // Qt's own options are unknown here, and that is fine
    if (parser.isSet(o.help)) {
        // The usage line names the program as it was started, which the
        // parser takes from an application object; this one needs no
        // display. The texts are made again once it speaks the user's
        // language.
        QCoreApplication core(argc, argv);
        translations::install();
        const Options translated;
        QCommandLineParser helpParser;
        describe(helpParser, translated);
        return helpParser.helpText();
    }
    // Both are static and need no application object, but they return what
    // identity::setBeforeStart set, so that has to run earlier.
    if (parser.isSet(o.version))
        return QStringLiteral("%1 %2\n").arg(QCoreApplication::applicationName(), QCoreApplication::applicationVersion());
    return std::nullopt;
}
