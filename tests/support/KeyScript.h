#pragma once

#include <QString>

class LedgerWindow;

// Plays a short script of user input on the window, steps separated by
// blanks: key names ("Tab", "S-Tab", "Enter", "Left", "Right", "Home", "End",
// "C-Home", "C-End", "Up", "Down", "PgUp", "PgDn", "Ins", "F2", "Esc",
// "A-Down", "A-Up", "C-Del", "C-Quote", "C-F"), "type:TEXT" and "click:ROW,COLUMN".
void play(LedgerWindow& window, const QString& script);
