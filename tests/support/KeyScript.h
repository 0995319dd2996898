#pragma once

#include <QString>
#include <Qt>
#include <optional>

class LedgerWindow;

// A key name of a script ("Tab", "S-Tab", "Enter", "S-Enter", "Left",
// "Right", "Home", "End", "C-Home", "C-End", "Up", "Down", "PgUp", "PgDn",
// "Ins", "F2", "Esc", "A-Down", "A-Up", "C-Del", "C-Quote", "C-F", "F5",
// "C-Z", "C-Y", "C-S-Z") as the key
// and modifiers it stands for; nothing for an unknown name.
struct KeyStroke {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
};
std::optional<KeyStroke> keyNamed(const QString& name);

// Plays a short script of user input on the window, steps separated by
// blanks: key names, "type:TEXT", "click:ROW,COLUMN" and
// "dclick:ROW,COLUMN" (a double click).
void play(LedgerWindow& window, const QString& script);
