/*
 * Converts between costs and pixel columns by linear interpolation over the plot's width.
 */
#include "charts/GraphReadout.h"

namespace orv {

int CostX(long double cost, const GraphScale& scale, const PlotArea& plot, long double extra) {
    const long double span = static_cast<long double>(scale.XEnd) - scale.XStart;
    // The fraction is not limited to 0 .. 1: a cost off the axis lands outside the plot. An axis
    // without a span puts every cost at the left edge.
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

} // namespace orv
