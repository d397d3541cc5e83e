/*
 * Supplies the pixel measures for drawing a graph and the rounding they share. ScreenGraphLayout
 * picks one of two fixed sets of plot measures, and ScaledGraphLayout multiplies the 96 PPI set
 * for pictures. LastDrawnPixel works on single lines and uses the same rounding.
 */
#include "charts/GraphLayout.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace orv {

// Converting a real that does not fit an int is undefined, so NaN (giving 0) and large values are
// dealt with before the cast. 2.5 gives 2 and 3.5 gives 4.
int RoundToInt(long double value) {
    constexpr long double limit = 1e9L;
    if (std::isnan(value))
        return 0;
    if (value > limit)
        return static_cast<int>(limit);
    if (value < -limit)
        return -static_cast<int>(limit);
    // The default floating-point rounding mode rounds halves to even.
    return static_cast<int>(std::nearbyint(value));
}

GraphLayout ScreenGraphLayout(bool showingHistogram, int pixelsPerInch) {
    const bool small = pixelsPerInch == 96;
    // A resolution of 0 or less would divide by zero; the platform never
    // reports one, but a caller's mistake must not crash the drawing.
    const long double ppi = pixelsPerInch > 0 ? pixelsPerInch : 96;
    GraphLayout layout;
    layout.Plot.Left = showingHistogram ? (small ? 80 : 100) : (small ? 180 : 225);
    layout.Plot.Top = small ? 50 : 62;
    layout.Plot.Height = small ? 270 : 338;
    layout.Plot.Width = showingHistogram ? (small ? 535 : 669) : (small ? 435 : 544);
    // The numerators are pixels times PPI: at 96 the tick labels get 1512 / 96 = 15.75, rounded to
    // 16.
    layout.TickLabelHeight = RoundToInt((small ? 1512 : 2376) / ppi);
    layout.CostTitleHeight = RoundToInt((small ? 2304 : 3600) / ppi);
    if (showingHistogram)
        layout.ProbabilityTitleHeight = RoundToInt((small ? 2304 : 3600) / ppi);
    else
        layout.ProbabilityTitleHeight = RoundToInt((small ? 1872 : 2952) / ppi);
    layout.ProbabilityTitleColumn = showingHistogram ? pixelsPerInch * 20 / 96 : 10;
    layout.OutlinePenWidth = 1;
    layout.GridPenWidth = 1;
    return layout;
}

GraphLayout ScaledGraphLayout(bool showingHistogram, double factor) {
    GraphLayout layout = ScreenGraphLayout(showingHistogram, 96);
    // Written as a negation so that NaN is caught as well; such a factor leaves the layout
    // unscaled.
    if (!(factor > 0) || !std::isfinite(factor))
        return layout;
    // Works on heights that are already rounded: a factor of 4 makes the tick labels 4 * 16 = 64
    // high, not 4 * 15.75 = 63.
    auto scaled = [factor](int value) {
        return RoundToInt(static_cast<long double>(value) * factor);
    };
    layout.Plot = {scaled(layout.Plot.Left), scaled(layout.Plot.Top), scaled(layout.Plot.Width),
                   scaled(layout.Plot.Height)};
    layout.TickLabelHeight = scaled(layout.TickLabelHeight);
    layout.CostTitleHeight = scaled(layout.CostTitleHeight);
    layout.ProbabilityTitleHeight = scaled(layout.ProbabilityTitleHeight);
    layout.ProbabilityTitleColumn = scaled(layout.ProbabilityTitleColumn);
    const int pen = std::max(1, scaled(1));
    layout.OutlinePenWidth = pen;
    layout.GridPenWidth = pen;
    return layout;
}

PixelPosition LastDrawnPixel(int x1, int y1, int x2, int y2) {
    const int dx = x2 - x1;
    const int dy = y2 - y1;
    int ex = x2;
    int ey = y2;
    // As the ends differ, the longer axis has a nonzero difference and the division is defined.
    // From (0, 0) to (10, 4), x steps back to 9 and y becomes Round(3.6) = 4.
    if (std::abs(dx) >= std::abs(dy)) {
        ex -= dx > 0 ? 1 : -1;
        ey = y1 + RoundToInt(static_cast<long double>(dy) * (ex - x1) / dx);
    } else {
        ey -= dy > 0 ? 1 : -1;
        ex = x1 + RoundToInt(static_cast<long double>(dx) * (ey - y1) / dy);
    }
    return {ex, ey};
}

} // namespace orv
