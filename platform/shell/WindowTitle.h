#pragma once

class QWidget;

// What the window manager is told of a window's title, beyond what QWidget
// says itself.
namespace windowtitle {

// Shows `window`'s title bar empty. Qt never hands an empty title to the
// window manager: it puts the application's name in its place, so a box with
// an empty caption would read "Project1". On X11 this writes the empty title
// over Qt's (_NET_WM_NAME; WM_NAME already holds the empty title); elsewhere
// Qt's title stays. Makes the native window if there is none yet.
void showEmpty(QWidget* window);

}  // namespace windowtitle
