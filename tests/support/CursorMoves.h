#pragma once

#include "platform/data/DataSet.h"
#include "support/TestLedger.h"

#include <QString>
#include <vector>

// Moves of the grid's cursor by key, over the ledger's designed columns (tab
// stops 1 TypeName, 3 Outcome, 5 ActName), with the column notifications
// recorded as "x1" (column-exit raised in column 1) and "e3" (column-enter in
// column 3). The window makes them, and so does the cursor alone.
//
// Adds the columns of such a QTest table: rows (4: the sample entries;
// otherwise that many numbered ones), startRow, startColumn, script, endRow,
// endColumn, notes, rowCount, state.
void addCursorMoveColumns();
// Adds the rows that need no more than the cursor: no cell editor, no mouse,
// no screen's height.
void addCursorMoveRows();

// One row of such a table, fetched in the test function.
struct CursorMove {
    int rows;
    int startRow;
    int startColumn;
    QString script;
    int endRow;
    int endColumn;
    QString notes;
    int rowCount;
    QString state;

    std::vector<Entry> entries() const { return rows == 4 ? sampleEntries() : manyEntries(rows); }
};
CursorMove fetchCursorMove();

QString stateName(DataSet::State s);
