// Between the graph's cost axis and the pixels of its plot, both ways: where
// DrawGraph puts a cost, and which cost lies under a pixel column (the
// graph window's readout and target marker).
#pragma once

#include "charts/GraphLayout.h"
#include "charts/GraphScale.h"

#include <QRect>
#include <QString>

#include <optional>

class QPainter;

namespace orv {

// The x of a cost on the axis from scale.XStart (plot.X1()) to scale.XEnd
// (plot.X2()): X1 + Round(fraction * width + extra).
int CostX(long double cost, const GraphScale& scale, const PlotArea& plot, long double extra = 0);

// The cost under pixel column x: XStart + (x - X1) / width * (XEnd - XStart);
// nothing outside X1 .. X2 or before the plot has a width and the scale a span.
std::optional<double> CostAtX(int x, const GraphScale& scale, const PlotArea& plot);

// A label in a pale box with a thin frame, its top left at `anchor`, moved
// inside `bounds` (to the left of the anchor where it would pass the right).
void DrawReadoutLabel(QPainter& painter, QPoint anchor, const QString& text, const QRect& bounds);

// The target marker at `cost`: a red line down the plot (where the cost lies
// on the axis) and `label` beside its top, kept within `bounds`.  The window
// draws it over its graph, and the pictures copied and saved draw it into
// theirs.
void DrawTargetMarker(QPainter& painter, double cost, const QString& label,
                      const GraphScale& scale, const PlotArea& plot, const QRect& bounds);

} // namespace orv
