#pragma once

#include "app/ImportDialog.h"

#include <QString>
#include <cstdint>
#include <optional>

class DataSet;
class Engine;
class QWidget;

// What the window does with a file dropped on it, opened with it from a file
// manager or named by Project1 --import: a CSV file or an old Access ledger
// opens the import dialog over the window, which adds the entries it shows
// to the window's ledger in one transaction.
namespace fileimport {

enum class Kind { Csv, Access };

// The kind of the file at `path`, from its first bytes and its name. Raises
// a DataError that says why nothing can be imported from it: it is not
// there, is a folder, cannot be read, is empty, or is neither kind.
Kind kindOf(const QString& path);

// What the import dialog is told of the ledger on `engine`: the entries it
// holds, to find those a file brings again, and the balance before the
// first new entry where the ledger gives the new ones theirs.
ImportDialog::Ledger ledgerState(Engine& engine);

// Opens the import dialog for the file at `path` over `owner`, for the
// ledger `table` shows. The ledger is read and written through the table's
// own connection (so that the window does not take what it stored for
// another program's change) and as the table's own steps (so that the window
// goes on painting meanwhile). Returns, when entries were added, the ID from which on
// the ledger holds them (the lowest there is when they came into an empty
// ledger with their own IDs); nothing when the user cancelled or every
// entry was left out. Raises a DataError when the file or the ledger cannot
// be read.
std::optional<std::int64_t> run(QWidget* owner, DataSet& table, const QString& path);

}  // namespace fileimport
