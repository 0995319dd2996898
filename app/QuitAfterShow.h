#pragma once

#include <QString>
#include <optional>

class TForm1;

// For the tests that run the program itself (tests/tst_launcher.cpp), never
// for users: with the environment variable LEDGER_TEST_QUIT_AFTER_SHOW set,
// every box is written to the standard output instead of shown, and once the
// window is shown the program writes what it shows and quits.
namespace quitaftershow {

// Whether the variable is set; if so, boxes are written from now on.
bool start();

// Writes the window's working directory, rows and name, and the file it was
// to import (which it does not), and quits as soon as the event loop runs.
void quitWhenShown(TForm1& form, const std::optional<QString>& importFile = std::nullopt);

}  // namespace quitaftershow
