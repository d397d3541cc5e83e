/*
 * Works out where a window opens so that its whole frame, not just its client area, lands on the
 * screen. PlaceOnOpener gathers the screen, the client size and the best frame margins it can
 * find, shrinks the size if needed and hands the lot to PlacedGeometry, which is plain arithmetic.
 * What comes back is a client rectangle, the form setGeometry() takes.
 */
#include "WindowPlacement.h"

#include <QApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <algorithm>

namespace orv::help {
namespace {

// Moves [start, start + length) by as little as needed into [low, high);
// when it does not fit, it starts at `low`.
int Into(int start, int length, int low, int high) {
    // The max comes last so that `low` wins: in [0, 100), start 90 with length 30 gives 70, while
    // start 10 with length 120 gives -20 and then 0.
    return std::max(low, std::min(start, high - length));
}

// Null margins mean "unknown": a widget has no window handle until its native window exists.
QMargins FrameOf(const QWidget* w) {
    const QWindow* handle = w ? w->windowHandle() : nullptr;
    return handle ? handle->frameMargins() : QMargins();
}

} // namespace

QRect PlacedGeometry(QSize size, const QMargins& frame, const QRect& opener,
                     const QRect& available) {
    const int frameWidth = size.width() + frame.left() + frame.right();
    const int frameHeight = size.height() + frame.top() + frame.bottom();
    const int left = Into(opener.x() + (opener.width() - frameWidth) / 2, frameWidth, available.x(),
                          available.x() + available.width());
    const int top = Into(opener.y() + (opener.height() - frameHeight) / 2, frameHeight,
                         available.y(), available.y() + available.height());
    return {left + frame.left(), top + frame.top(), size.width(), size.height()};
}

void PlaceOnOpener(QWidget* window, const QWidget* opener) {
    if (opener)
        opener = opener->window();
    QScreen* screen = opener ? opener->screen() : window->screen();
    if (!screen)
        screen = QApplication::primaryScreen();
    if (!screen)
        return;
    const QRect available = screen->availableGeometry();
    QMargins frame = FrameOf(window);
    if (frame.isNull() && opener)
        frame = FrameOf(opener);
    for (const QWidget* other : QApplication::topLevelWidgets()) {
        if (!frame.isNull())
            break;
        if (other != window && other->isVisible())
            frame = FrameOf(other);
    }
    QSize size = window->size();
    // A window whose minimum and maximum agree has a fixed size and keeps it. For others the
    // minimum is applied last, so it wins over the room on the screen.
    if (window->minimumSize() != window->maximumSize()) {
        const QSize room(available.width() - frame.left() - frame.right(),
                         available.height() - frame.top() - frame.bottom());
        size = size.boundedTo(room).expandedTo(window->minimumSize());
    }
    // The window's own frame margins, not frameGeometry(): a widget keeps
    // the frame it saw before the window manager framed it.
    const QRect openerFrame = opener ? opener->geometry().marginsAdded(FrameOf(opener)) : available;
    window->setGeometry(PlacedGeometry(size, frame, openerFrame, available));
}

} // namespace orv::help
