/*
 * Maps costs to pixel columns and back by linear interpolation across the plot, and places the
 * target marker with it. CostX does not clamp, so DrawTargetMarker tests the column before it
 * draws the line; DrawReadoutLabel then brings the label back within the bounds even for a cost
 * off the axis.
 */
#include "charts/GraphReadout.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>

namespace orv {

int CostX(long double cost, const GraphScale& scale, const PlotArea& plot, long double extra) {
    const long double span = static_cast<long double>(scale.XEnd) - scale.XStart;
    // An axis without a span puts every cost at the left edge instead of dividing by zero.
    const long double fraction = span != 0 ? (cost - scale.XStart) / span : 0;
    return plot.X1() + RoundToInt(fraction * (plot.X2() - plot.X1()) + extra);
}

std::optional<double> CostAtX(int x, const GraphScale& scale, const PlotArea& plot) {
    const long double span = static_cast<long double>(scale.XEnd) - scale.XStart;
    if (plot.Width <= 0 || !(span > 0) || x < plot.X1() || x > plot.X2())
        return std::nullopt;
    return static_cast<double>(scale.XStart +
                               span * (x - plot.X1()) / static_cast<long double>(plot.Width));
}

void DrawReadoutLabel(QPainter& p, QPoint anchor, const QString& text, const QRect& bounds) {
    const QFontMetrics fm(p.font(), p.device());
    QRect box(0, 0, fm.horizontalAdvance(text) + 8, fm.height() + 4);
    box.moveTopLeft(anchor);
    // For a marker at x the anchor is x + 4, so the flipped box ends at x + 4 - 16, 12 pixels left
    // of the line.
    if (box.right() > bounds.right())
        box.moveRight(std::min(anchor.x() - 16, bounds.right()));
    // Tested after the right side, so that a label wider than `bounds` keeps its beginning in
    // view.
    if (box.left() < bounds.left())
        box.moveLeft(bounds.left());
    if (box.top() < bounds.top())
        box.moveTop(bounds.top());
    if (box.bottom() > bounds.bottom())
        box.moveBottom(bounds.bottom());
    p.fillRect(box, QColor(255, 255, 225));
    p.setPen(Qt::black);
    p.drawRect(box.adjusted(0, 0, -1, -1));
    p.drawText(box, Qt::AlignCenter, text);
}

void DrawTargetMarker(QPainter& p, double cost, const QString& label, const GraphScale& scale,
                      const PlotArea& plot, const QRect& bounds) {
    p.save();
    const int x = CostX(cost, scale, plot);
    if (x >= plot.X1() && x <= plot.X2()) {
        p.setPen(QPen(QColor(200, 0, 0), 2));
        p.drawLine(x, plot.Y1(), x, plot.Y2() - 1);
    }
    DrawReadoutLabel(p, QPoint(x + 4, plot.Y1() + 2), label, bounds);
    p.restore();
}

} // namespace orv
