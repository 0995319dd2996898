#pragma once

class QWidget;

// Tells the user, in a box over `owner`, that the ledger LEDGERDB.MDB in the
// working directory was just made and where it is (Project1 --new-ledger-notice,
// which the launcher cash-ledger gives when it made the ledger).
void showNewLedgerNotice(QWidget* owner);
