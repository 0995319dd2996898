#include "tools/CsvTransfer.h"

#include "ledger/BalanceKeeping.h"
#include "ledger/LedgerFile.h"
#include "ledger/LedgerSchema.h"
#include "ledger/NewLedger.h"
#include "platform/data/DataError.h"
#include "platform/data/Field.h"
#include "tools/Csv.h"
#include "tools/CsvImportOptions.h"
#include "tools/EntryTable.h"
#include "tools/Keeping.h"

#include <QFile>
#include <QFileInfo>

#include <cstdio>
#include <map>

namespace tool {

namespace {

using ledger::EntryValues;

// A text as written to CSV: no value is nothing, an empty text is "".
void addText(std::vector<QString>& fields, std::vector<bool>& quoteEmpty, const Value& v)
{
    fields.push_back(v.null ? QString() : v.text);
    quoteEmpty.push_back(!v.null);
}

QByteArray toCsv(const std::vector<EntryValues>& entries)
{
    std::vector<QString> header;
    for (int f = 0; f < ledger::kFieldCount; ++f)
        header.push_back(ledger::fieldName(f));
    QByteArray out = csv::formatRecord(header);
    for (const EntryValues& e : entries) {
        std::vector<QString> fields;
        std::vector<bool> quoteEmpty;
        fields.push_back(QString::number(e[ledger::kId].number));
        quoteEmpty.push_back(false);
        addText(fields, quoteEmpty, e[ledger::kTypeName]);
        for (int f : {ledger::kIncome, ledger::kOutcome, ledger::kBalance}) {
            fields.push_back(ledger::amountText(e[std::size_t(f)]));
            quoteEmpty.push_back(false);
        }
        addText(fields, quoteEmpty, e[ledger::kActName]);
        out += csv::formatRecord(fields, quoteEmpty);
    }
    return out;
}

// Writes a new file whole or not at all; never over an existing one.
void writeNewFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
        if (QFileInfo::exists(path))
            throw DataError(QStringLiteral("\"%1\" already exists; it was left as it is.").arg(shown(path)));
        throw DataError(QStringLiteral("Cannot create \"%1\": %2.").arg(shown(path), file.errorString()));
    }
    if (file.write(bytes) != bytes.size() || !file.flush()) {
        const QString why = file.errorString();
        file.close();
        file.remove();
        throw DataError(QStringLiteral("Writing \"%1\" failed: %2. The file was removed again.").arg(shown(path), why));
    }
    file.close();
}

int runExport(const Arguments& args)
{
    ledger::LedgerFile file(ledgerOperand(args, 0));
    const std::vector<EntryValues> entries = file.read();
    const QByteArray out = toCsv(entries);
    if (const auto output = args.value("--output"); output && *output != QLatin1String("-")) {
        writeNewFile(*output, out);
        say(QStringLiteral("Exported %1 of %2 to %3\n").arg(counted(qint64(entries.size()), "entry", "entries"), file.name(), shown(*output)));
    } else {
        writeOut(out);
    }
    return kOk;
}

// One CSV record checked by the window's fields, with the line it came from.
using Row = CsvEntry;

std::vector<Row> readEntries(const QByteArray& bytes, const ledger::EntryFields& fields, const CsvImportOptions& options)
{
    const std::vector<csv::Record> records = csv::parse(bytes, options.format);
    if (records.empty())
        throw DataError(QStringLiteral("the file is empty; it needs at least a header of the six fields"));
    const CsvEntryMap map(records.front(), options.map, fields);

    std::vector<Row> rows;
    std::map<std::int64_t, int> lineOfId;
    for (std::size_t r = 1; r < records.size(); ++r) {
        const csv::Record& record = records[r];
        Row row{map.entry(record), record.line};
        if (const Value& id = row.values[ledger::kId]; !id.null) {
            const auto [it, added] = lineOfId.emplace(id.number, record.line);
            if (!added)
                throw DataError(QStringLiteral("line %1: the ID %2 is already on line %3").arg(record.line).arg(id.number).arg(it->second));
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

QByteArray readInput(const QString& path)
{
    QFile file;
    if (path == QLatin1String("-")) {
        if (!file.open(stdin, QIODevice::ReadOnly))
            throw DataError(QStringLiteral("Cannot read the standard input."));
    } else {
        file.setFileName(path);
        if (QFileInfo(path).isDir())
            throw DataError(QStringLiteral("\"%1\" is a folder, not a file.").arg(shown(path)));
        if (!file.open(QIODevice::ReadOnly))
            throw DataError(QStringLiteral("Cannot read \"%1\": %2.").arg(shown(path), file.errorString()));
    }
    return file.readAll();
}

// Stores the rows in the ledger's transaction, the table locked; the
// ledger's own count must grow by as many. Keeps their IDs when asked (the
// database then numbers later entries past them), else the database numbers
// them.
std::pair<std::int64_t, std::int64_t> store(ledger::LedgerFile& file, const std::vector<Row>& rows, bool keepIds)
{
    std::int64_t first = 0, last = 0;
    file.engine().inTransaction([&] {
        const std::int64_t before = file.entryCount();
        for (const Row& row : rows) {
            EntryValues values = row.values;
            if (!keepIds)
                values[ledger::kId] = Value{};
            std::int64_t id = 0;
            try {
                id = file.insert(values);
            } catch (const DataError& e) {
                throw DataError(QStringLiteral("line %1: %2").arg(row.line).arg(e.message()));
            }
            if (&row == &rows.front())
                first = id;
            last = id;
        }
        const std::int64_t after = file.entryCount();
        if (after - before != std::int64_t(rows.size()))
            throw DataError(QStringLiteral("the ledger holds %1 more entries after the import, not %2").arg(after - before).arg(rows.size()));
        if (keepIds)
            file.engine().continueNumbering(file.table());
    });
    return {first, last};
}

int runImportCsv(const Arguments& args)
{
    const QString input = args.operand(0);
    const ledger::Location where = ledgerOperand(args, 1);
    const QString from = input == QLatin1String("-") ? QStringLiteral("the standard input") : shown(input);
    const QString nothing = QStringLiteral(" Nothing was imported.");
    const CsvImportOptions options = csvImportOptions(args);
    const QByteArray bytes = readInput(input);
    const ledger::EntryFields fields;
    std::vector<Row> rows;
    try {
        rows = readEntries(bytes, fields, options);
    } catch (const DataError& e) {
        throw DataError(QStringLiteral("%1: %2.%3").arg(from, e.message(), nothing));
    }
    if (options.dryRun) {
        constexpr std::size_t kShown = 10;
        say(entryTable(rows, kShown));
        say(QStringLiteral("%1 read from %2%3; nothing was written (--dry-run)\n")
                .arg(counted(qint64(rows.size()), "entry", "entries"), from,
                     rows.size() > kShown ? QStringLiteral(", the first %1 shown above").arg(kShown) : QString()));
        return kOk;
    }
    try {
        if (!ledger::exists(where)) {
            ledger::NewLedger ledger(where);
            store(ledger.file(), rows, true);
            ledger.publish();
            say(QStringLiteral("Imported %1 from %2 into the new ledger %3, keeping their IDs\n")
                    .arg(counted(qint64(rows.size()), "entry", "entries"), from, ledger.name()));
            if (ledger.wrongBalances() > 0)
                say(notKeptNote(ledger.wrongBalances(), args.operand(1, ledger::kFileName)));
            return kOk;
        }
        ledger::LedgerFile file(where);
        bool keepIds = false;
        std::pair<std::int64_t, std::int64_t> ids;
        std::int64_t wrongBalances = 0;
        file.engine().inTransaction([&] {
            file.engine().lockTable(file.table());
            keepIds = file.entryCount() == 0;
            // Into an empty ledger the entries come with their balances, as
            // into a new one; a ledger with entries that keeps its balance
            // gives the new ones theirs.
            std::optional<ledger::KeepingPause> keeping;
            if (keepIds)
                keeping.emplace(file);
            ids = store(file, rows, keepIds);
            if (keeping)
                wrongBalances = keeping->resume();
        });
        if (rows.empty())
            say(QStringLiteral("%1 holds no entries; %2 was left as it is\n").arg(from, file.name()));
        else if (keepIds)
            say(QStringLiteral("Imported %1 from %2 into the empty ledger %3, keeping their IDs\n")
                    .arg(counted(qint64(rows.size()), "entry", "entries"), from, file.name()));
        if (wrongBalances > 0)
            say(notKeptNote(wrongBalances, args.operand(1, ledger::kFileName)));
        else
            say(QStringLiteral("Added %1 from %2 to %3 with the new IDs %4 to %5\n")
                    .arg(counted(qint64(rows.size()), "entry", "entries"), from, file.name())
                    .arg(ids.first)
                    .arg(ids.second));
    } catch (const DataError& e) {
        QString message = e.message();
        if (message.startsWith(QLatin1String("line ")))
            message = from + QStringLiteral(": ") + message;
        if (!message.endsWith(u'.'))
            message += u'.';
        throw DataError(message + nothing);
    }
    return kOk;
}

}  // namespace

const Command kExportCommand{
    "export",
    "export [LEDGER] [--output FILE]",
    "write a ledger's entries as CSV",
    "Writes every entry of LEDGER (default: LEDGERDB.MDB in the working directory)\n"
    "in ID order as CSV (RFC 4180, UTF-8, CRLF line ends) to the standard output,\n"
    "or to FILE. The first line names the six fields: ID,TypeName,Income,Outcome,\n"
    "Balance,ActName. Amounts are plain decimals with a point and two decimals\n"
    "(1234.50); a text holding a comma, a quote or a line break is quoted; an\n"
    "empty field is no value, \"\" an empty text. The ledger is only read.\n"
    "\n"
    "Options:\n"
    "  --output FILE   write to FILE, which must not exist yet (\"-\" is the\n"
    "                  standard output)\n"
    "  -h, --help      show this help and exit\n"
    "\n"
    "A stored amount that is not an exact amount of at most two decimals stops\n"
    "the export, naming the entry's ID; nothing is written then.\n",
    {{"--output", true}},
    0,
    1,
    runExport,
};

const Command kImportCsvCommand{
    "import-csv",
    "import-csv FILE [LEDGER] [--columns FIELD=COLUMN,...]\n"
    "                [--amount COLUMN [--negate]] [--name COLUMNS] [--truncate]\n"
    "                [--decimal point|comma] [--delimiter D] [--encoding NAME]\n"
    "                [--skip N] [--dry-run]",
    "add the entries of a CSV file to a ledger",
    "Reads the entries of the CSV file FILE (\"-\" for the standard input) into\n"
    "LEDGER (default: LEDGERDB.MDB in the working directory): a file as \"ledgerdb\n"
    "export\" writes them, or a bank's or a spreadsheet's, read with the options\n"
    "below. CRLF and LF line ends and a byte order mark are accepted.\n"
    "\n"
    "Into a ledger that does not exist yet (no file; on a server, no table), or\n"
    "one without entries, the entries keep their IDs (an empty ID is numbered by\n"
    "the database, and later entries are numbered past the highest). To a ledger\n"
    "that has entries they are added with new IDs from the database.\n"
    "\n"
    "Into a new or empty ledger the balances come as they are in FILE; the new\n"
    "ledger, or an empty one that kept its balance, keeps its balance itself\n"
    "(see \"ledgerdb help balance\") when they all follow the rule, and the tool\n"
    "says when they do not. Entries added to a ledger that keeps its balance get\n"
    "their balances from it.\n"
    "\n"
    "Every value is checked as the window checks what is typed: texts of at most\n"
    "50 characters, amounts of at most 8 digits before the point and 2 after.\n"
    "A bad line is reported with its number and the reason, and then nothing of\n"
    "the file is imported: all entries are stored in one transaction.\n"
    "\n"
    "The first line (after --skip) is the header. Without --columns, --amount or\n"
    "--name it must name the six fields in any order, and nothing else. With\n"
    "them, each field takes the column named for it, else the column named as\n"
    "the field, else it stays empty; other columns are left out, and texts lose\n"
    "the blanks at their ends, runs of blanks inside becoming one.\n"
    "\n"
    "Options:\n"
    "  --columns FIELD=COLUMN,...\n"
    "                  the columns that give the ledger's fields, by their name\n"
    "                  in the header (without regard to case) or their number\n"
    "                  from 1, e.g. --columns Balance=Saldo,ActName=4; FIELD=\n"
    "                  with no column leaves the field empty\n"
    "  --amount COLUMN one signed amount: positive or zero goes into Income with\n"
    "                  TypeName \"Income\", negative into Outcome without its sign\n"
    "                  with TypeName \"Outcome\"\n"
    "  --negate        the amount of --amount is positive for money going out\n"
    "  --name COLUMNS  the columns, separated by blanks, whose texts are joined\n"
    "                  by a blank into ActName, e.g. --name \"Date Memo\" (a name\n"
    "                  holding blanks in double quotes); empty ones are left out\n"
    "  --truncate      cut texts longer than 50 characters to 50 instead of\n"
    "                  refusing their line\n"
    "  --decimal point|comma\n"
    "                  the decimal mark of amounts (default: point); the other\n"
    "                  mark may separate thousands: 1,234.50 or 1.234,50\n"
    "  --delimiter D   what separates the fields: comma (default), semicolon,\n"
    "                  tab, any other one character, or auto for whichever of\n"
    "                  comma, semicolon and tab the header holds most of\n"
    "  --encoding NAME the file's encoding when it starts without a byte order\n"
    "                  mark: UTF-8 (default), windows-1252, GB18030, UTF-16LE,\n"
    "                  ISO-8859-15 or any other that ICU converts (UTF-16 itself\n"
    "                  needs the mark, which decides whatever NAME says)\n"
    "  --skip N        skip the first N lines, empty ones too: what a bank\n"
    "                  writes above the header; lines are still counted from\n"
    "                  the file's first\n"
    "  --dry-run       show the first 10 entries as they would be stored and\n"
    "                  how many there are; write nothing\n"
    "  -h, --help      show this help and exit\n"
    "\n"
    "Example, a German bank's file with six lines of account details:\n"
    "  ledgerdb import-csv umsaetze.csv --skip 6 --delimiter semicolon\n"
    "      --decimal comma --encoding windows-1252 --amount Betrag\n"
    "      --name \"Buchungstag Verwendungszweck\" --truncate\n",
    {{"--columns", true}, {"--amount", true}, {"--negate", false}, {"--name", true}, {"--truncate", false},
     {"--decimal", true}, {"--delimiter", true}, {"--encoding", true}, {"--skip", true}, {"--dry-run", false}},
    1,
    2,
    runImportCsv,
};

}  // namespace tool
