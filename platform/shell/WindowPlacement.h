#pragma once

class QScreen;
class QWidget;

// What the window manager is told about a top-level window, beyond what
// QWidget says itself.
namespace windowplacement {

// Shows `window`'s title bar empty. Qt never hands an empty title to the
// window manager: it puts the application's name in its place, so a box with
// an empty caption would read "Project1". On X11 this writes the empty title
// over Qt's (_NET_WM_NAME; WM_NAME already holds the empty title); elsewhere
// Qt's title stays. Makes the native window if there is none yet.
void showEmptyTitle(QWidget* window);

// Centres `window` on `screen`'s available area as the user sees it, frame
// and title bar included. Before the window is first framed its frame is taken
// to be that of its owner's window (the same window manager frames both); once
// the real frame is known the window is centred again if it differs.
void centreOnScreen(QWidget* window, const QScreen* screen);

}  // namespace windowplacement
