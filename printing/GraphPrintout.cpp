/*
 * Prints the graph window's current view on one page, with a boxed table of key figures under it.
 * The window's state decides between histogram and S curve, and that choice runs through title,
 * layout and axis scale. The graph is drawn either from the single result or from a set of
 * overlaid runs, but the figures in the box come from the single result, its store and the
 * estimate in both cases.
 */
#include "printing/GraphPrintout.h"

#include "printing/StatisticsPrintout.h"
#include "simulation/Statistics.h"

#include <QPainter>

namespace orv {

QString GraphPrintTitle(bool showingHistogram) {
    return showingHistogram ? QStringLiteral("Overall  Cost  Distribution")
                            : QStringLiteral("Cumulative  Probability");
}

GraphLayout PrintedGraphLayout(bool showingHistogram, const PageScale& scale) {
    GraphLayout l;
    l.Plot.Top = scale.Row(3.6L);
    l.Plot.Height = scale.Row(4.0L);
    l.Plot.Left = scale.Col(showingHistogram ? 1.65L : 2.65L);
    // The width follows from the left edge, so both kinds of graph end at 7.6 in: the histogram is
    // 5.95 in wide, the S curve 4.95 in, its left edge lying 1 in further right.
    l.Plot.Width = scale.Col(7.6L) - l.Plot.Left;
    l.TickLabelHeight = scale.Points(12);
    l.CostTitleHeight = scale.Points(18);
    l.ProbabilityTitleHeight = scale.Points(showingHistogram ? 18 : 13);
    l.ProbabilityTitleColumn = scale.Col(0.85L);
    l.OutlinePenWidth = scale.Points(1);
    l.GridPenWidth = 1;
    return l;
}

GraphScale PrintedGraphScale(const GraphState& window, const SimulationResult& result) {
    // Steps above zero and a cost range that is not empty mark a scale as usable; otherwise one is
    // computed from the result.
    if (window.Scale.XStep > 0 && window.Scale.XEnd > window.Scale.XStart && window.Scale.YStep > 0)
        return window.Scale;
    GraphScale s = ComputeHistogramScale(result);
    if (!window.ShowingHistogram)
        SetProbabilityScale(s);
    return s;
}

void DrawGraphPage(QPainter& painter, const GraphState& window, const SimulationResult& result,
                   const ResultStore& store, const Estimate& estimate,
                   const PrintContext& context, const std::vector<OverlayRun>& overlay) {
    const bool histogram = window.ShowingHistogram;
    const PageScale scale = PageScaleOf(*painter.device());
    PrintCanvas canvas(painter, context.FontFamily);
    PrintPageTop(canvas, scale, 1, 1, context);

    PrintPageTitle(canvas, scale, scale.Row(3.1L), 24, GraphPrintTitle(histogram));

    const GraphLayout layout = PrintedGraphLayout(histogram, scale);
    // One run alone is not an overlay and takes the ordinary path below. Inside this block `scale`
    // means the axis scale and hides the page scale of the same name, so page measures such as
    // `layout` must be worked out before it.
    if (overlay.size() >= 2) {
        // The window's scale when it has drawn the overlay, else the overlay's own.
        GraphScale scale = window.Scale;
        // The same test as in PrintedGraphScale, but the fallback is computed from the overlaid
        // runs instead of the single result.
        if (!(scale.XStep > 0 && scale.XEnd > scale.XStart && scale.YStep > 0)) {
            scale = OverlayScale(overlay);
            if (!histogram)
                SetProbabilityScale(scale);
        }
        DrawOverlay(painter, histogram, overlay, scale, layout, context.FontFamily, Qt::white,
                    kFaceColour, context.NumberSeparators.Decimal);
    } else {
        DrawGraph(painter, histogram, result, PrintedGraphScale(window, result), layout,
                  context.FontFamily, Qt::white, kFaceColour, context.NumberSeparators.Decimal);
    }

    // The summary box.
    canvas.SetFontHeight(scale.Points(10));
    canvas.SetPen(scale.Points(1), Qt::SolidLine, Qt::black);
    canvas.SetBrush(Qt::white, BrushStyle::Clear);
    // The box runs from 9.1 to 10.36 in. The five rows begin 0.1 in below its top and are 0.225 in
    // apart, so the last starts at 10.1 in and has 0.26 in left for its 10-point text.
    const int top = scale.Row(9.1L);
    const int bottom = top + scale.Row(1.26L);
    canvas.Rectangle(scale.Col(1.5L), top, scale.Col(7.05L), bottom);
    canvas.Line(scale.Col(kPageCentre), top, scale.Col(kPageCentre), bottom);

    const Separators sep = context.NumberSeparators;
    const std::uint16_t n = result.IterationsRun;
    // With no iterations run the store is not consulted, and median and probability print as 0.
    const double median = n > 0 ? MedianCost(store, n) : 0;
    const double slc = SumOfLikelyCosts(estimate);
    const double below = n > 0 ? ProbabilityBelow(store, n, slc) : 0;
    const struct {
        const char* LeftCaption;
        QString LeftValue;
        const char* RightCaption;
        QString RightValue;
    } rows[5] = {
        {"Lowest Cost :", TrimmedCostText(result.LowestTotal, sep),
         "Standard Deviation :", TrimmedCostText(result.StandardDeviation, sep)},
        {"Highest Cost :", TrimmedCostText(result.HighestTotal, sep),
         "Kurtosis :", TrimmedMomentText(result.Kurtosis, sep)},
        {"Mean Cost :", TrimmedCostText(result.Mean, sep),
         "Skewness :", TrimmedMomentText(result.Skewness, sep)},
        {"Median Cost :", TrimmedCostText(median, sep),
         "Sum of Likely Costs :", TrimmedCostText(slc, sep)},
        {"Iterations :", TrimmedCostText(n, sep),
         "Prob. of being < SLC :", ProbabilityPercentText(below, sep.Decimal)},
    };
    int y = top + scale.Row(0.1L);
    // Each step adds the same number of pixels, which keeps the rows evenly spaced.
    for (int i = 0; i < 5; ++i) {
        if (i > 0)
            y += scale.Row(0.225L);
        // Captions are bold and values regular, so bold has to be set again for each row. Text
        // keeps 0.15 in from the sides of the box (1.5 and 7.05 in) and from its middle at 4.275
        // in.
        canvas.SetBold(true);
        canvas.TextLeft(scale, 1.65L, y, QString::fromLatin1(rows[i].LeftCaption));
        canvas.TextLeft(scale, 4.425L, y, QString::fromLatin1(rows[i].RightCaption));
        canvas.SetRegular();
        canvas.TextRight(scale, 4.125L, y, rows[i].LeftValue);
        canvas.TextRight(scale, 6.9L, y, rows[i].RightValue);
    }

    PrintPageFooter(canvas, scale);
}

} // namespace orv
