#pragma once

#include <QRect>
#include <QSize>

class QScreen;
class QWidget;

// Where top-level windows go on their screen, as the user sees them: with
// the window manager's frame and title bar. move() places the frame's corner.
namespace placement {

// Where a window's frame `frame` goes on a screen whose free area is
// `available`: where it is when it fits; otherwise moved just enough to be
// whole, and no larger than the area when it is larger.
QRect wholeWithin(const QRect& frame, const QRect& available);

// Moves the top-level `window`, not yet shown, as wholeWithin says for the
// screen at its place (the primary screen when none is there), and shrinks it
// on a screen smaller than it. Before the window manager has framed the
// window its frame is not known: `frame` is what the frame adds to the size.
void keepWhole(QWidget& window, const QSize& frame);

// Centres `window` on `screen`'s available area, frame included. Before the
// window is first framed its frame is taken to be that of its owner's window
// (the same window manager frames both); once the real frame is known the
// window is centred again if it differs.
void centreOnScreen(QWidget* window, const QScreen* screen);

}  // namespace placement
