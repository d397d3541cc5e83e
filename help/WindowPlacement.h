// Where a window opens: a dialog centred on the window that opened it, the help
// window beside it; either wholly on the screen, its title bar included.
#pragma once

#include <QMargins>
#include <QRect>
#include <QSize>

class QWidget;

namespace orv::help {

// The client rectangle for a window of client `size` inside the window
// manager's `frame`: the frame centred on `opener` (a frame rectangle), then
// moved as little as needed to lie within `available`.  A frame larger than
// `available` keeps its top-left corner, and so its title bar, on screen.
QRect PlacedGeometry(QSize size, const QMargins& frame, const QRect& opener,
                     const QRect& available);

// The client rectangle for a window that should leave `opener` in sight: beside
// it (right, else left, else below, else above; aligned with its top or left
// edge) where the screen has room, else wherever on `available` it covers the
// least of `opener`, the earlier of those sides winning a tie.
QRect PlacedBeside(QSize size, const QMargins& frame, const QRect& opener,
                   const QRect& available);

// Places `window` before it is shown: centred on `opener` (on the screen when
// there is none) and wholly on the opener's screen.  A resizable window larger
// than the screen is made smaller.  Before a window is first shown its frame
// is not known yet; the opener's frame (or another window's) stands in.
void PlaceOnOpener(QWidget* window, const QWidget* opener);
// The same, beside `opener` as PlacedBeside says.
void PlaceBesideOpener(QWidget* window, const QWidget* opener);

} // namespace orv::help
