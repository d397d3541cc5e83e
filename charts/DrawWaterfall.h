// The waterfall of a contingency breakdown: from the sum of likely costs up
// to the cost at a level through the three increments (estimating
// uncertainty, correlation, risk events), each a bar floating from where
// the one before ended, and the two totals as bars from the axis.  Draws on
// any QPainter: the statistics window's Breakdown page, its printout and the
// report.
#pragma once

#include "simulation/Breakdown.h"

#include <QColor>
#include <QRect>
#include <QString>

#include <functional>
#include <vector>

class QPainter;

namespace orv {

struct WaterfallBar {
    QString Label;
    double From = 0; // where the bar starts (a total's bar: its value, drawn from the axis)
    double To = 0;
    bool Total = false;
    QColor Colour;
    QString ValueText; // above the bar
};

struct WaterfallStyle {
    QString FontFamily = QStringLiteral("Arial");
    int FontHeight = 12; // text cell height in device pixels
    int PenWidth = 1;
    QColor LineColour{0, 0, 0};
    // A cost as shown: the axis labels and the totals' values.
    std::function<QString(double)> CostText;
};

// The five bars at the level kBreakdownLevels[level]: "Sum of likely costs",
// the three increments (their value with a sign) and "P80" (the level's
// name) for the last step's cost.
std::vector<WaterfallBar> WaterfallBarsOf(const ContingencyBreakdown& breakdown, std::size_t level,
                                          const WaterfallStyle& style);

// The cost axis of the chart: from below the lowest end of any bar (so that
// the totals' bars keep a body) to above the highest.
struct WaterfallAxis {
    double Low = 0;
    double High = 1;
    double Step = 1; // between the labelled grid lines
};
WaterfallAxis WaterfallAxisOf(const std::vector<WaterfallBar>& bars);

// The y of a cost in `plot` on `axis`.
int WaterfallY(double cost, const WaterfallAxis& axis, const QRect& plot);

// Draws the chart into `area`: cost labels and dotted grid lines on the
// left, the bars side by side with their values above and their labels
// below, a dotted line from each bar's end to the next one's start.  The
// painter's state is restored afterwards.
void DrawWaterfall(QPainter& painter, const QRect& area, const std::vector<WaterfallBar>& bars,
                   const WaterfallStyle& style);

} // namespace orv
