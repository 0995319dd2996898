#pragma once

#include <QString>
#include <QTemporaryDir>
#include <memory>
#include <optional>
#include <vector>

class SqliteEngine;

// One ledger entry as a test writes or reads it; amounts as decimal text.
struct Entry {
    std::optional<qint64> id;
    QString type;
    QString income;
    QString outcome;
    QString balance;
    QString name;
    friend bool operator==(const Entry&, const Entry&) = default;
};

QString describe(const Entry& e);

// A ledger file "LEDGERDB.MDB" in a temporary folder of its own, which becomes
// the working directory while the object lives.
class TestLedger {
public:
    explicit TestLedger(const std::vector<Entry>& entries = {}, bool create = true);
    ~TestLedger();

    QString dir() const { return dir_.path(); }
    QString path() const;

    void add(const std::vector<Entry>& entries);
    // What the file holds now, read by a connection of its own.
    std::vector<Entry> rows() const;
    // Runs SQL on a connection of its own, as another program would.
    void exec(const QString& sql) const;

private:
    QTemporaryDir dir_;
    QString previous_;
};

// A few entries of both kinds.
std::vector<Entry> sampleEntries();
