#pragma once

#include "ledger/LedgerFile.h"

#include <QString>
#include <memory>

namespace tool {

// A new ledger that gets its name only once it is complete. It is made under
// a temporary name in the same folder and renamed by publish(), which never
// replaces a file; until then, or when publish() is never called, no file of
// that name exists and the temporary one is removed again.
class NewLedger {
public:
    // Refuses, with a DataError, when `path` exists.
    explicit NewLedger(const QString& path);
    ~NewLedger();
    NewLedger(const NewLedger&) = delete;
    NewLedger& operator=(const NewLedger&) = delete;

    ledger::LedgerFile& file() { return *file_; }
    // Closes the ledger and gives it its name.
    void publish();

private:
    void discard();

    QString path_;
    QString temporary_;
    std::unique_ptr<ledger::LedgerFile> file_;
    bool published_ = false;
};

}  // namespace tool
