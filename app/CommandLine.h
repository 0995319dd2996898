#pragma once

#include "ledger/LedgerSchema.h"

#include <QString>
#include <QStringList>
#include <optional>

// What Project1 is told on its command line:
//
//   Project1                            the file LEDGERDB.MDB in the working directory
//   Project1 --database CONNECTION      the ledger on a PostgreSQL server, named by a
//                                       libpq connection string or service
//                                       ("service=ledger"); --database=CONNECTION too
//   Project1 --new-ledger-notice        says in a box that the ledger in the working
//                                       directory was just made (the launcher
//                                       cash-ledger gives it the first time)
//   Project1 --import FILE              opens the import dialog for a CSV file or an
//                                       old Access ledger over the window (the
//                                       launcher gives it for a file opened with it)
//   Project1 --help | --version         answered on the standard output
//
// Qt's own options (-platform, -style, ...) are taken by the application
// object before readCommandLine sees the arguments.
struct CommandLine {
    ledger::Location where;
    bool newLedgerNotice = false;
    // The file to import, with the whole path of the working directory it was named in.
    std::optional<QString> importFile;
};

// Raises a DataError for anything else, and for a connection string that
// holds a password.
CommandLine readCommandLine(const QStringList& arguments);

// The text that --help or --version asks for, when one of them is among the
// program's raw arguments (Qt's own options still in them). Made before the
// application object, so that neither needs a display.
std::optional<QString> helpOrVersionText(int& argc, char** argv);
