/*
 * Computes where a window opens, centred on its opener or beside it, and keeps its frame on the
 * screen. Place gathers the screen, the frame margins and the opener's rectangle from live
 * widgets; PlacedBeside and PlacedGeometry do the arithmetic on plain rectangles. Both work with
 * the outer frame and return the client rectangle that setGeometry expects.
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
    // With low 0 and high 1000, start 900 and length 300 give 700. Length 1200 gives -200 and then
    // low, so max must be applied last.
    return std::max(low, std::min(start, high - length));
}

// Empty margins mean "not known": a null widget, or one that has no native window yet.
QMargins FrameOf(const QWidget* w) {
    const QWindow* handle = w ? w->windowHandle() : nullptr;
    return handle ? handle->frameMargins() : QMargins();
}

long long OverlapArea(const QRect& a, const QRect& b) {
    const QRect both = a.intersected(b);
    return both.isEmpty() ? 0 : static_cast<long long>(both.width()) * both.height();
}

enum class Placement { Centred, Beside };

void Place(QWidget* window, const QWidget* opener, Placement placement) {
    // The opener may be a control inside a window; its top-level window is what counts.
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
    // Last resort for the frame: the first visible window that has margins.
    for (const QWidget* other : QApplication::topLevelWidgets()) {
        if (!frame.isNull())
            break;
        if (other != window && other->isVisible())
            frame = FrameOf(other);
    }
    QSize size = window->size();
    // Equal minimum and maximum mean a fixed size, which is left alone. Otherwise the minimum is
    // applied after the screen limit and wins over it.
    if (window->minimumSize() != window->maximumSize()) {
        const QSize room(available.width() - frame.left() - frame.right(),
                         available.height() - frame.top() - frame.bottom());
        size = size.boundedTo(room).expandedTo(window->minimumSize());
    }
    // The window's own frame margins, not frameGeometry(): a widget keeps
    // the frame it saw before the window manager framed it.
    const QRect openerFrame = opener ? opener->geometry().marginsAdded(FrameOf(opener)) : available;
    // Without an opener, Beside also centres, on the available area.
    window->setGeometry(placement == Placement::Beside && opener
                            ? PlacedBeside(size, frame, openerFrame, available)
                            : PlacedGeometry(size, frame, openerFrame, available));
}

} // namespace

QRect PlacedBeside(QSize size, const QMargins& frame, const QRect& opener,
                   const QRect& available) {
    const int w = size.width() + frame.left() + frame.right();
    const int h = size.height() + frame.top() + frame.bottom();
    // Added up by hand because QRect::right() is one less than x plus width.
    const int right = available.x() + available.width();
    const int bottom = available.y() + available.height();
    // Frame positions in order of preference: the four sides, then the screen's corners and
    // edges nearest the opener, for when no side has room.
    const QPoint wanted[] = {
        {opener.x() + opener.width(), opener.y()}, {opener.x() - w, opener.y()},
        {opener.x(), opener.y() + opener.height()}, {opener.x(), opener.y() - h},
        {right - w, opener.y()},                    {available.x(), opener.y()},
        {opener.x(), bottom - h},                   {opener.x(), available.y()},
        {right - w, bottom - h},                    {available.x(), bottom - h},
        {right - w, available.y()},                 {available.x(), available.y()},
    };
    QRect best;
    // -1 marks that no position has been tried. The strict comparison below keeps the earlier of
    // two equal ones.
    long long bestOverlap = -1;
    for (const QPoint& p : wanted) {
        // Each position is moved onto the screen before its overlap is measured. On a screen 1000
        // wide, a 400-wide frame wanted at 800 is tried at 600, where it may cover the opener.
        const QRect placed(Into(p.x(), w, available.x(), right), Into(p.y(), h, available.y(), bottom),
                           w, h);
        const long long overlap = OverlapArea(placed, opener);
        if (bestOverlap < 0 || overlap < bestOverlap) {
            best = placed;
            bestOverlap = overlap;
        }
    }
    return {best.x() + frame.left(), best.y() + frame.top(), size.width(), size.height()};
}

// An opener at (100, 100) of 600 by 400 and a 200 by 100 window with a 30-high title bar give a
// frame 130 high at (300, 235), so the client rectangle starts at (300, 265).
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
    Place(window, opener, Placement::Centred);
}

void PlaceBesideOpener(QWidget* window, const QWidget* opener) {
    Place(window, opener, Placement::Beside);
}

} // namespace orv::help
