// The graph printout: the histogram or the S curve the graph window shows,
// drawn by DrawGraph in printer measures with the window's axis scale, and a
// boxed summary of ten key figures, on the common page frame.
#pragma once

#include "printing/PageFrame.h"

#include "charts/DrawGraph.h"
#include "charts/DrawOverlay.h"
#include "charts/GraphLayout.h"
#include "simulation/ResultStore.h"
#include "simulation/SimulationResult.h"

#include <QString>

class QPainter;

namespace orv {

// "Overall  Cost  Distribution" or "Cumulative  Probability".
QString GraphPrintTitle(bool showingHistogram);

// The plot and measures DrawGraph gets on paper: plot top 3.6 in, height
// 4 in, left 1.65 in (histogram) or 2.65 in (S curve), right edge 7.6 in;
// 12-point labels, 18-point titles (13 for the S curve's probability
// title), 1-point outline, 1-pixel grid, title column 0.85 in.
GraphLayout PrintedGraphLayout(bool showingHistogram, const PageScale& scale);

// The scale the window last showed; when the window has not drawn yet the
// histogram's scale (and for the S curve its probability axis) is computed.
GraphScale PrintedGraphScale(const GraphState& window, const SimulationResult& result);

// The one-page printout of the graph in `window` on the painter's device.
// The summary's median, sum of likely costs and probability below it are
// computed from the totals in `store` and the estimate.  With two or more
// runs in `overlay` the graph is their overlay (DrawOverlay) on the scale
// the window showed it with.
void DrawGraphPage(QPainter& painter, const GraphState& window, const SimulationResult& result,
                   const ResultStore& store, const Estimate& estimate, const PrintContext& context,
                   const std::vector<OverlayRun>& overlay = {});

} // namespace orv
