#pragma once

// How the desktop knows the program.
namespace identity {

// The application's name. Qt on X11 gives it to every window as the class of
// WM_CLASS (the instance being the executable's name), and the desktop entry's
// StartupWMClass repeats it, so that the desktop matches a window started
// from its menu to the entry and its icon.
inline constexpr char kApplicationName[] = "Project1";
// The desktop entry, without ".desktop"; on Wayland the window's app id.
inline constexpr char kDesktopEntry[] = "org.cashledger.CashLedger";

// The name, the version and the desktop entry; before the application object
// is made, so that --help and --version know them.
void setBeforeStart();

// The program's icon for every window and box without one of its own (the
// boxes of a failed open come before the window); after the application
// object is made.
void setIcon();

}  // namespace identity
