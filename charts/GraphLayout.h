// Where a graph goes on its canvas and the measures it is drawn with.
#pragma once

namespace orv {

// The plot rectangle in pixels of the target canvas.  P1 = (Left, Top) is the
// top-left corner, P2 = (Left + Width, Top + Height) the bottom-right one.
struct PlotArea {
    int Left = 0;
    int Top = 0;
    int Width = 0;
    int Height = 0;

    int X1() const { return Left; }
    int Y1() const { return Top; }
    int X2() const { return Left + Width; }
    int Y2() const { return Top + Height; }
};

// Everything DrawGraph needs besides the data, the scale, the font name and
// the colours.  Heights are text cell heights in pixels.
struct GraphLayout {
    PlotArea Plot;
    int TickLabelHeight = 0;
    int CostTitleHeight = 0;
    int ProbabilityTitleHeight = 0;
    int ProbabilityTitleColumn = 0; // x of the probability-axis title
    int OutlinePenWidth = 1;        // frame, bars and curve
    int GridPenWidth = 1;
};

// The graph window's layout for a screen of `pixelsPerInch` logical
// resolution: exactly 96 selects the small layout, any other value the large
// one; the font heights follow the resolution itself.
GraphLayout ScreenGraphLayout(bool showingHistogram, int pixelsPerInch);

// The small screen layout with every measure multiplied by `factor` (pen
// widths at least 1), for pictures of other sizes than the window's.
GraphLayout ScaledGraphLayout(bool showingHistogram, double factor);

// Round to the nearest integer, exact halves to the even neighbour; values
// beyond +-1e9 are held there.
int RoundToInt(long double value);

// A line from (x1, y1) to (x2, y2) on a classic canvas leaves out its end
// pixel: the last pixel it draws, one step back along the longer axis.
// Precondition: the two ends differ.
struct PixelPosition {
    int X;
    int Y;
};
PixelPosition LastDrawnPixel(int x1, int y1, int x2, int y2);

} // namespace orv
