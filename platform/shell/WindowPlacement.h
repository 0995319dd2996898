#pragma once

#include <QRect>
#include <QSize>

class QWidget;

// Keeps a window wholly on its screen.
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

}  // namespace placement
