// Drawing the histogram and the S curve of a run on any QPainter: the graph
// window's canvas, a printer page or an image.
#pragma once

#include "charts/GraphLayout.h"
#include "charts/GraphScale.h"

#include <QColor>
#include <QString>

#include <string>

class QFont;
class QPaintDevice;
class QPainter;

namespace orv {

// Stand-ins for the classic button-face and button-text colours.
inline const QColor kFaceColour{192, 192, 192};
inline const QColor kButtonTextColour{0, 0, 0};
// The screen's bar fill and the colour of the bars' outline and the curve.
inline const QColor kBarFillColour{255, 255, 0};
inline const QColor kCurveColour{0, 0, 255};

// Titles the graph window shows above each graph.
inline constexpr const char* kHistogramTitle = "Overall  Cost  Distribution";
inline constexpr const char* kSCurveTitle = "Cumulative Probability";

// Draws the histogram (showingHistogram) or the S curve of `data` into `plot`
// with `scale`: the white framed plot, the dotted grid with its ticks below
// the frame, the axis titles, the labels, then the bars or the curve.
// Coordinates follow the classic canvas rules: a rectangle (x1, y1, x2, y2)
// covers the pixels x1..x2-1 and y1..y2-1, a line leaves out its end pixel,
// and a text's top-left cell corner is placed at its position.  Text is
// regular whatever the painter's font (only the S curve's probability title
// is bold); the painter's state is restored afterwards.  Heights are text cell heights in pixels of
// the painter's device.
void DrawGraph(QPainter& canvas, bool showingHistogram, const SimulationResult& data,
               const GraphScale& scale, const PlotArea& plot, const QString& fontName,
               const QColor& textBackground, const QColor& barFill, int tickLabelHeight,
               int costTitleHeight, int probabilityTitleHeight, int outlinePenWidth,
               int gridPenWidth, int probabilityTitleColumn, char decimalSeparator = '.');

// The same with the measures of `layout`.
void DrawGraph(QPainter& canvas, bool showingHistogram, const SimulationResult& data,
               const GraphScale& scale, const GraphLayout& layout, const QString& fontName,
               const QColor& textBackground, const QColor& barFill, char decimalSeparator = '.');

// What the graph window keeps between paints: the kind shown, the scale,
// the plot and the unit caption last used.
struct GraphState {
    bool ShowingHistogram = true;
    GraphScale Scale;
    PlotArea Plot;
    std::string UnitCaption;
};

// One display of the graph in `state`: the histogram computes its scale
// afresh, the S curve switches the last scale to the probability axis (so
// the histogram must have been displayed first, as the window always does);
// then the plot of `layout` is recorded and the graph drawn with "Arial" on
// the face colour with the screen's yellow bars.
void DisplayGraph(QPainter& canvas, GraphState& state, const SimulationResult& data,
                  const GraphLayout& layout, char decimalSeparator = '.');

// Sets `font` to `family` at the pixel size whose text cell (ascent plus
// descent) on `device` comes nearest `cellHeight` pixels.
void SetFontCellHeight(QFont& font, const QString& family, int cellHeight,
                       const QPaintDevice* device);

} // namespace orv
