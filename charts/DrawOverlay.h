// Several runs on one graph: the S curves (or the histograms, outlined) of
// runs compared, each in its own colour and dash, with a legend.  The graph
// window's overlay, its printout and copy, and orv-cli compare's picture
// draw it here.
#pragma once

#include "charts/DrawGraph.h"
#include "charts/GraphImage.h"

#include "simulation/SimulationResult.h"

#include <QSize>
#include <QString>

#include <vector>

class QPainter;

namespace orv {

inline constexpr int kMaxOverlayRuns = 8;

struct OverlayRun {
    const SimulationResult* Result = nullptr;
    QString Label; // the legend's text
};

// Run i's colour and dash (i from 0; the first is the single graph's blue,
// solid); both repeat after kMaxOverlayRuns.
QColor OverlayColour(int i);
Qt::PenStyle OverlayDash(int i);

// One cost axis and one percentage axis for every run: the histogram scale
// of the lowest and highest total of them all and the largest class
// percentage of them all (SetProbabilityScale turns it into the S curve's).
// Nothing to scale without runs: the default scale.
GraphScale OverlayScale(const std::vector<OverlayRun>& runs);

// The graph of runs[0] as DrawGraph draws it (frame, grid, titles, labels,
// its curve; the unit caption for the highest total of all runs), then the
// curve of every further run, or with two runs or more every run's
// histogram as an outline (the first's bars left out), in its colour and dash, then the legend in a corner of the plot where the
// graph leaves room (lower right for the S curve, upper right for the
// histogram).
void DrawOverlay(QPainter& canvas, bool showingHistogram, const std::vector<OverlayRun>& runs,
                 const GraphScale& scale, const GraphLayout& layout, const QString& fontName,
                 const QColor& textBackground, const QColor& barFill,
                 char decimalSeparator = '.');

// One display of the overlay in the graph window's state, as DisplayGraph
// is one of a single run: the histogram takes OverlayScale afresh, the S
// curve turns the last one to the probability axis; the plot and the unit
// caption are recorded, and the runs drawn with the screen's font and colours.
void DisplayOverlay(QPainter& canvas, GraphState& state, const std::vector<OverlayRun>& runs,
                    const GraphLayout& layout, char decimalSeparator = '.');

// The picture orv-cli compare writes and the graph window copies: the title
// and the overlay on the face colour, laid out as PaintGraphPicture lays out
// one run (the marks' decimal separator; the target marker belongs to one run
// and is left out).
void PaintOverlayPicture(QPainter& painter, const std::vector<OverlayRun>& runs,
                         bool showingHistogram, QSize size, const GraphPictureMarks& marks = {});

} // namespace orv
