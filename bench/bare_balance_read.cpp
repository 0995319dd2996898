// The floor of "ledgerdb balance": a bare program over SQLite's C API that
// reads ID, Income, Outcome and Balance of every entry in ID order, each
// amount in whole cents straight from the value SQLite stores, and counts
// the balances that do not follow the rule. No checks, no messages.
#include <sqlite3.h>

#include <cinttypes>
#include <cmath>
#include <cstdint>
#include <cstdio>

namespace {

std::int64_t cents(sqlite3_stmt* s, int column)
{
    switch (sqlite3_column_type(s, column)) {
        case SQLITE_INTEGER:
            return sqlite3_column_int64(s, column) * 100;
        case SQLITE_FLOAT:
            return std::llround(sqlite3_column_double(s, column) * 100);
        default:
            return 0;
    }
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
        return 2;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(argv[1], &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK)
        return 1;
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(db, "SELECT ID, Income, Outcome, Balance FROM AList ORDER BY ID", -1, &s, nullptr);
    std::int64_t entries = 0, wrong = 0, balance = 0;
    while (sqlite3_step(s) == SQLITE_ROW) {
        ++entries;
        balance += cents(s, 1) - cents(s, 2);
        if (sqlite3_column_type(s, 3) == SQLITE_NULL || cents(s, 3) != balance)
            ++wrong;
    }
    sqlite3_finalize(s);
    sqlite3_close(db);
    std::printf("%" PRId64 " entries, %" PRId64 " wrong\n", entries, wrong);
    return 0;
}
