/*
 * Holds a table of cursor moves for data-driven tests, each row giving a start cell, a key script
 * and the expected end cell, notifications, row count and dataset state. A test's data function
 * calls addCursorMoveColumns and then addCursorMoveRows; its test function calls fetchCursorMove
 * to get the current row as one struct. The column order and types, the values streamed into each
 * row and the names fetched must agree.
 */
#include "support/CursorMoves.h"

#include <QTest>

void addCursorMoveColumns()
{
    // QTest checks streamed values against these types in this order, so a column added here needs
    // a value in each row below.
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("startRow");
    QTest::addColumn<int>("startColumn");
    QTest::addColumn<QString>("script");
    QTest::addColumn<int>("endRow");
    QTest::addColumn<int>("endColumn");
    QTest::addColumn<QString>("notes");
    QTest::addColumn<int>("rowCount");
    QTest::addColumn<QString>("state");
}

void addCursorMoveRows()
{
    // Tab and Enter: the tab stops of the row, then the next row's first.
    QTest::newRow("Tab from ID") << 4 << 0 << 0 << "Tab" << 0 << 1 << "x0 e1" << 4 << "Browse";
    // From stop 1 the next stop is 3, so column 2 is passed without notifications of its own.
    QTest::newRow("Tab passes read-only Income") << 4 << 0 << 1 << "Tab" << 0 << 3 << "x1 e3" << 4 << "Browse";
    QTest::newRow("Enter acts as Tab") << 4 << 0 << 3 << "Enter" << 0 << 5 << "x3 e5" << 4 << "Browse";
    QTest::newRow("Tab past the last stop") << 4 << 1 << 5 << "Tab" << 2 << 1 << "x5 e1" << 4 << "Browse";
    QTest::newRow("Tab from a read-only column") << 4 << 0 << 4 << "Tab" << 0 << 5 << "x4 e5" << 4 << "Browse";
    // Four steps, four exit and enter pairs: 0 to 1, 1 to 3, 3 to 5, then 5 to column 1 of row 1.
    QTest::newRow("Tab along a row into the next")
        << 4 << 0 << 0 << "Tab Tab Tab Tab" << 1 << 1 << "x0 e1 x1 e3 x3 e5 x5 e1" << 4 << "Browse";
    QTest::newRow("Shift+Tab") << 4 << 0 << 5 << "S-Tab" << 0 << 3 << "x5 e3" << 4 << "Browse";
    QTest::newRow("Shift+Enter") << 4 << 0 << 3 << "S-Enter" << 0 << 1 << "x3 e1" << 4 << "Browse";
    QTest::newRow("Shift+Tab to the previous row") << 4 << 2 << 1 << "S-Tab" << 1 << 5 << "x1 e5" << 4 << "Browse";
    // No stop lies left of column 0, so the move goes to the last stop of the row above.
    QTest::newRow("Shift+Tab from ID") << 4 << 2 << 0 << "S-Tab" << 1 << 5 << "x0 e5" << 4 << "Browse";
    // With no row above, the move wraps to the last stop of the same row.
    QTest::newRow("Shift+Tab in the first row") << 4 << 0 << 1 << "S-Tab" << 0 << 5 << "x1 e5" << 4 << "Browse";
    // The new row at the end that was never edited.
    QTest::newRow("Tab in the last row appends") << 4 << 3 << 5 << "Tab" << 4 << 1 << "x5 e1" << 5 << "Insert";
    // The first Tab appends row 4 and enters column 1. The other three go through 3 and 5 and back
    // to 1 in that same row, so the count stays at 5 instead of growing to 6.
    QTest::newRow("Tab round an unedited new row")
        << 4 << 3 << 5 << "Tab Tab Tab Tab" << 4 << 1 << "x5 e1 x1 e3 x3 e5 x5 e1" << 5 << "Insert";
    // Going back from the first stop leaves the new row, which is dropped: the count is 4 again
    // and the state Browse.
    QTest::newRow("Shift+Tab drops an unedited new row") << 4 << 3 << 5 << "Tab S-Tab" << 3 << 5 << "x5 e1 x1 e5" << 4 << "Browse";
    // Down keeps column 3, so even the appended row brings no column notifications.
    QTest::newRow("Down from the last row appends") << 4 << 3 << 3 << "Down" << 4 << 3 << "" << 5 << "Insert";
    QTest::newRow("Down in an unedited new row") << 4 << 3 << 3 << "Down Down" << 4 << 3 << "" << 5 << "Insert";
    QTest::newRow("Up drops an unedited new row") << 4 << 3 << 3 << "Down Up" << 3 << 3 << "" << 4 << "Browse";
    QTest::newRow("Esc drops an unedited new row") << 4 << 3 << 3 << "Down Esc" << 3 << 3 << "" << 4 << "Browse";
    // The new row takes index 2 and pushes the old row 2 down to 3.
    QTest::newRow("Insert") << 4 << 2 << 3 << "Ins" << 2 << 3 << "" << 5 << "Insert";
    // Down leaves the new row for the old one at index 3; dropping the new row then brings the old
    // one back to index 2.
    QTest::newRow("Insert then leave unedited") << 4 << 2 << 3 << "Ins Down" << 2 << 3 << "" << 4 << "Browse";
    // A change of row alone raises nothing.
    QTest::newRow("Up and Down keep the column") << 4 << 1 << 3 << "Down Down Up" << 2 << 3 << "" << 4 << "Browse";
    QTest::newRow("Up at the first row") << 4 << 0 << 3 << "Up" << 0 << 3 << "" << 4 << "Browse";
    // With Ctrl, End and Home change the row and keep the column, hence the empty notes.
    QTest::newRow("Ctrl+End and Ctrl+Home") << 4 << 1 << 5 << "C-End" << 3 << 5 << "" << 4 << "Browse";
    QTest::newRow("Ctrl+Home") << 4 << 3 << 5 << "C-Home" << 0 << 5 << "" << 4 << "Browse";
    // Columns; a move to the column that is already current raises nothing.
    QTest::newRow("Left") << 4 << 0 << 3 << "Left" << 0 << 2 << "x3 e2" << 4 << "Browse";
    // The arrows stop at column 4, which Tab skips.
    QTest::newRow("Right") << 4 << 0 << 3 << "Right" << 0 << 4 << "x3 e4" << 4 << "Browse";
    QTest::newRow("Left at the first column") << 4 << 0 << 0 << "Left" << 0 << 0 << "" << 4 << "Browse";
    QTest::newRow("Right at the last column") << 4 << 0 << 5 << "Right" << 0 << 5 << "" << 4 << "Browse";
    // Home goes to column 0, not to the first tab stop.
    QTest::newRow("Home") << 4 << 1 << 3 << "Home" << 1 << 0 << "x3 e0" << 4 << "Browse";
    QTest::newRow("End") << 4 << 1 << 1 << "End" << 1 << 5 << "x1 e5" << 4 << "Browse";
    QTest::newRow("Home at the first column") << 4 << 1 << 0 << "Home" << 1 << 0 << "" << 4 << "Browse";
    QTest::newRow("End at the last column") << 4 << 1 << 5 << "End" << 1 << 5 << "" << 4 << "Browse";
}

CursorMove fetchCursorMove()
{
    // QFETCH finds a column by the variable's name and checks its type, so these names must match
    // addCursorMoveColumns.
    QFETCH(int, rows);
    QFETCH(int, startRow);
    QFETCH(int, startColumn);
    QFETCH(QString, script);
    QFETCH(int, endRow);
    QFETCH(int, endColumn);
    QFETCH(QString, notes);
    QFETCH(int, rowCount);
    QFETCH(QString, state);
    // Filled by position: the order must be that of CursorMove's members.
    return {rows, startRow, startColumn, script, endRow, endColumn, notes, rowCount, state};
}

QString stateName(DataSet::State s)
{
    // Spelled as in the table's state column. With no default label, a compiler can warn about a
    // state added to the enum but not here.
    switch (s) {
        case DataSet::State::Inactive:
            return QStringLiteral("Inactive");
        case DataSet::State::Browse:
            return QStringLiteral("Browse");
        case DataSet::State::Edit:
            return QStringLiteral("Edit");
        case DataSet::State::Insert:
            return QStringLiteral("Insert");
    }
    return {};
}
