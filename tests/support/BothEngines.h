#pragma once

#include "support/TestLedger.h"

#include <QObject>
#include <memory>
#include <vector>

// A test class whose every case runs twice, on the ledger file ("sqlite")
// and on the test server ("postgresql"); the server's run is skipped, saying
// why, when LEDGER_TEST_PG is not set.
class BothEngines : public QObject {
    Q_OBJECT
protected:
    Backend backend() const { return backend_; }
    bool onServer() const { return backend_ == Backend::Server; }
    // A ledger of this run's engine; see TestLedger.
    std::unique_ptr<TestLedger> ledger(const std::vector<Entry>& entries = {}, bool create = true) const
    {
        return std::make_unique<TestLedger>(entries, create, backend_);
    }

private slots:
    void initTestCase_data();
    void init();

private:
    Backend backend_ = Backend::File;
};
