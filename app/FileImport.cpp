#include "app/FileImport.h"

#include "app/AccessImportPanel.h"
#include "app/CsvImportPanel.h"
#include "app/ImportDialog.h"
#include "app/ImportProblems.h"
#include "import/CsvEntryReader.h"
#include "import/EntryImport.h"
#include "import/JetEntries.h"
#include "ledger/BalanceKeeping.h"
#include "ledger/LedgerFile.h"
#include "platform/data/DataError.h"
#include "platform/data/DataSet.h"
#include "platform/shell/Application.h"
#include "platform/shell/Dialogs.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>

#include <limits>

namespace {

// The context of this file's texts in the translations.
struct Text {
    Q_DECLARE_TR_FUNCTIONS(FileImport)
};

QString shownPath(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

// Whether `start` is the start of a Jet (Access 97 to 2003) or ACE file.
bool isJetFile(const QByteArray& start)
{
    return start.size() >= 19 && (start.mid(4, 15) == "Standard Jet DB" || start.mid(4, 15) == "Standard ACE DB");
}

// What the window says of an import done: into an empty ledger the entries
// came with the file's balances; when they do not follow the rule, the
// ledger no longer keeps its balance. Returns the first ID of the entries
// added (the lowest there is when they kept their IDs).
std::optional<std::int64_t> done(const imports::Imported& imported, QWidget* dialog)
{
    if (imported.entries == 0)
        return std::nullopt;
    if (imported.wrongBalances.value_or(0) > 0) {
        dialogs::Box box;
        box.owner = dialog;
        box.title = Application::title();
        box.text = imported.balanceTooLarge
                       ? Text::tr(
                             "The running balance of the entries would be more than an amount can hold (99999999.99 either "
                             "way), so the balances were stored as the file gives them and the ledger does not keep its "
                             "balance itself.")
                       : Text::tr(
                             "The balances of %n entries do not follow the running balance, so they were stored as the file "
                             "gives them and the ledger does not keep its balance itself; \"ledgerdb balance --keep\" "
                             "corrects them and makes it do so.",
                             nullptr, int(*imported.wrongBalances));
        box.icon = dialogs::Icon::Information;
        dialogs::show(box);
    }
    if (imported.keptIds)
        return std::numeric_limits<std::int64_t>::min();
    return imported.ids ? std::optional(imported.ids->first) : std::nullopt;
}

imports::Duplicates duplicatesOf(const std::set<std::int64_t>& ticked)
{
    imports::Duplicates duplicates;
    duplicates.keepLine = [&ticked](std::int64_t line) { return ticked.count(line) > 0; };
    return duplicates;
}

// The CSV file's entries added to the ledger, as the dialog shows them.
std::optional<std::int64_t> importCsv(DataSet& table, CsvImportPanel& panel, const std::set<std::int64_t>& ticked)
{
    imports::Imported imported;
    const csv::ImportOptions options = panel.options();
    try {
        table.writeOnConnection([&](Engine& engine) {
            ledger::LedgerFile file(engine);
            const std::unique_ptr<csv::Source> source = panel.open();
            csv::EntryReader reader(*source, options, [&panel] { return panel.open(); });
            imports::CsvEntries entries(reader);
            imported = imports::addToLedger(entries, file, duplicatesOf(ticked));
        });
    } catch (const csv::ContentError& e) {
        throw DataError(Text::tr("%1\nNothing was imported.").arg(panel.problemText(e)));
    }
    return done(imported, panel.window());
}

// The Access table's rows added to the ledger, as the dialog shows them.
std::optional<std::int64_t> importAccess(DataSet& table, AccessImportPanel& panel, const std::set<std::int64_t>& ticked)
{
    imports::Imported imported;
    try {
        table.writeOnConnection([&](Engine& engine) {
            ledger::LedgerFile file(engine);
            imports::JetEntries entries(panel.rows());
            imported = imports::addToLedger(entries, file, duplicatesOf(ticked));
        });
    } catch (const csv::ContentError& e) {
        throw DataError(Text::tr("%1\nNothing was imported.").arg(panel.problemText(e)));
    }
    return done(imported, panel.window());
}

}  // namespace

namespace fileimport {

Kind kindOf(const QString& path)
{
    const QFileInfo info(path);
    if (!info.exists())
        throw DataError(Text::tr("There is no file \"%1\" to import.").arg(shownPath(path)));
    if (info.isDir())
        throw DataError(Text::tr("\"%1\" is a folder; a CSV file or an Access database can be imported.").arg(shownPath(path)));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw DataError(Text::tr("Cannot read \"%1\": %2.").arg(shownPath(path), file.errorString()));
    const QByteArray start = file.read(64);
    if (start.isEmpty())
        throw DataError(Text::tr("\"%1\" is empty: there is nothing to import.").arg(shownPath(path)));
    if (isJetFile(start))
        return Kind::Access;
    const QMimeType type = QMimeDatabase().mimeTypeForFile(info);
    if (type.inherits(QStringLiteral("text/plain")) || type.inherits(QStringLiteral("text/csv")))
        return Kind::Csv;
    throw DataError(Text::tr("\"%1\" is neither a CSV file nor an Access database (it is %2); the window imports those two kinds.")
                        .arg(shownPath(path), type.comment()));
}

ImportDialog::Ledger ledgerState(Engine& engine)
{
    ImportDialog::Ledger state;
    ledger::LedgerFile file(engine);
    // Into an empty ledger the entries come with the balances the file
    // gives; a ledger with entries that keeps its balance gives the new
    // ones theirs, from the last entry's as the database holds it now.
    const std::optional<std::int64_t> lastId = file.highestId();
    if (!lastId)
        return state;
    state.known = csv::KnownEntries::of(file);
    if (ledger::keepsBalance(file)) {
        std::int64_t last = 0;
        file.forEachEntry(KeyRange::only(*lastId), {ledger::kBalance}, [&last](const ledger::EntryRow& row) {
            const Value& balance = row.amount(ledger::kBalance);
            last = balance.null ? 0 : balance.number;
        });
        state.balance = last;
    }
    return state;
}

std::optional<std::int64_t> run(QWidget* owner, DataSet& table, const QString& path)
{
    const Kind kind = kindOf(path);
    ImportDialog::Ledger state;
    table.runOnConnection([&state](Engine& engine) { state = ledgerState(engine); });
    ImportPanel* panel = nullptr;
    try {
        if (kind == Kind::Access)
            panel = new AccessImportPanel(path);
        else
            panel = new CsvImportPanel(path, ImportLayouts());
    } catch (const csv::ContentError& e) {
        // A file with nothing to show: said with its name.
        throw DataError(Text::tr("\"%1\": %2").arg(shownPath(path), importproblems::text(e)));
    }
    ImportDialog dialog(
        QFileInfo(path).fileName(), panel, std::move(state),
        [&table, kind](ImportPanel& p, const std::set<std::int64_t>& ticked) {
            if (kind == Kind::Access)
                return importAccess(table, static_cast<AccessImportPanel&>(p), ticked);
            return importCsv(table, static_cast<CsvImportPanel&>(p), ticked);
        },
        owner);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.firstImported();
}

}  // namespace fileimport
