#include "support/TestLedger.h"

#include "ledger/LedgerSchema.h"
#include "platform/data/DataError.h"
#include "platform/data/SqliteEngine.h"

#include <QDir>
#include <QTest>
#include <sqlite3.h>

QString describe(const Entry& e)
{
    return QStringLiteral("{%1|%2|%3|%4|%5|%6}")
        .arg(e.id ? QString::number(*e.id) : QStringLiteral("-"), e.type, e.income, e.outcome, e.balance, e.name);
}

TestLedger::TestLedger(const std::vector<Entry>& entries, bool create)
{
    previous_ = QDir::currentPath();
    QDir::setCurrent(dir_.path());
    if (create) {
        ledger::create(path());
        add(entries);
    }
}

TestLedger::~TestLedger()
{
    QDir::setCurrent(previous_);
}

QString TestLedger::path() const
{
    return dir_.filePath(QStringLiteral("LEDGERDB.MDB"));
}

namespace {

QString sqlText(const QString& s, bool numeric)
{
    if (s.isEmpty())
        return QStringLiteral("NULL");
    if (numeric)
        return s;
    QString q = s;
    q.replace(u'\'', QStringLiteral("''"));
    return u'\'' + q + u'\'';
}

}  // namespace

void TestLedger::add(const std::vector<Entry>& entries)
{
    QStringList sql;
    for (const Entry& e : entries) {
        sql << QStringLiteral("INSERT INTO AList (ID, TypeName, Income, Outcome, Balance, ActName) VALUES (%1,%2,%3,%4,%5,%6);")
                   .arg(e.id ? QString::number(*e.id) : QStringLiteral("NULL"), sqlText(e.type, false),
                        sqlText(e.income, true), sqlText(e.outcome, true), sqlText(e.balance, true), sqlText(e.name, false));
    }
    exec(sql.join(u'\n'));
}

void TestLedger::exec(const QString& sql) const
{
    sqlite3* db = nullptr;
    sqlite3_open_v2(QFile::encodeName(path()).constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
    sqlite3_busy_timeout(db, 5000);
    char* error = nullptr;
    const int rc = sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &error);
    const QString message = error ? QString::fromUtf8(error) : QString();
    sqlite3_free(error);
    sqlite3_close(db);
    if (rc != SQLITE_OK)
        QTest::qFail(qPrintable(QStringLiteral("SQL failed: %1 (%2)").arg(message, sql)), __FILE__, __LINE__);
}

std::vector<Entry> TestLedger::rows() const
{
    std::vector<Entry> out;
    sqlite3* db = nullptr;
    sqlite3_open_v2(QFile::encodeName(path()).constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(db, "SELECT ID, TypeName, Income, Outcome, Balance, ActName FROM AList ORDER BY ID", -1, &stmt,
                       nullptr);
    auto text = [&](int c) {
        const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt, c));
        return p ? QString::fromUtf8(p) : QString();
    };
    while (stmt && sqlite3_step(stmt) == SQLITE_ROW)
        out.push_back(Entry{sqlite3_column_int64(stmt, 0), text(1), text(2), text(3), text(4), text(5)});
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return out;
}

std::vector<Entry> sampleEntries()
{
    return {
        {1, QStringLiteral("Income"), QStringLiteral("100"), {}, QStringLiteral("100"), QStringLiteral("Salary")},
        {2, QStringLiteral("Outcome"), {}, QStringLiteral("12.5"), QStringLiteral("87.5"), QStringLiteral("Lunch")},
        {3, QStringLiteral("Outcome"), {}, QStringLiteral("7.25"), QStringLiteral("80.25"), QStringLiteral("Bus")},
        {4, QStringLiteral("Income"), QStringLiteral("19.99"), {}, QStringLiteral("100.24"), QStringLiteral("Gift")},
    };
}
