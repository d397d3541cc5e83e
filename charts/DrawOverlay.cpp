/*
 * Draws several runs on one graph by letting DrawGraph put down the frame, grid, labels and first
 * run, then laying further curves or outlines and a legend over it. The runs share one GraphScale,
 * so a cost falls on the same column for each of them; OverlayScale builds it before anything is
 * drawn. A run's position in the vector picks its colour and dash, both for its line and for its
 * legend row. DisplayOverlay keeps the scale in the window's GraphState between paints, while
 * PaintOverlayPicture works out a fresh one. Each OverlayRun must point to a result that outlives
 * the call.
 */
#include "charts/DrawOverlay.h"

#include "charts/GraphImage.h"
#include "charts/GraphReadout.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QPen>
#include <QPolygon>

#include <algorithm>

namespace orv {
namespace {

// Blue first (the single graph's curve), then colours that stay apart on
// white and on paper.
const QColor kOverlayColours[kMaxOverlayRuns] = {
    {0, 0, 255},   {200, 0, 0},   {0, 130, 0}, {160, 0, 160},
    {230, 120, 0}, {0, 140, 150}, {0, 0, 0},   {120, 70, 20},
};
// Read with the same index as the colours. A dash that comes back later in the table meets another
// colour: entries 0 and 4 are both solid, but blue and orange.
const Qt::PenStyle kOverlayDashes[kMaxOverlayRuns] = {
    Qt::SolidLine, Qt::DashLine,       Qt::DashDotLine, Qt::DotLine,
    Qt::SolidLine, Qt::DashDotDotLine, Qt::DashLine,    Qt::DotLine,
};

// The S curve's points as DrawGraph puts them: the start at the lowest
// total, then the cumulative costs of 1 .. 100 %.
QPolygon curvePoints(const SimulationResult& r, const GraphScale& scale, const PlotArea& plot) {
    QPolygon points;
    // The start sits on the last pixel row inside the plot, Y2 - 1, because Y2 itself is already
    // outside it.
    points << QPoint(CostX(r.LowestTotal, scale, plot), plot.Y2() - 1);
    // Point k is k percent of the plot's height above Y2: in a plot 200 pixels high, k = 25 lies
    // 50 pixels up.
    for (int k = 1; k < kCumulativePoints; ++k)
        points << QPoint(CostX(r.CumulativeCosts[static_cast<std::size_t>(k)], scale, plot),
                         RoundToInt(plot.Y2() - static_cast<long double>(plot.Height) * k / 100));
    return points;
}

// The histogram's outline: along the top of each class's bar, as DrawGraph
// bounds the bars, from the bottom of the plot and back to it.
QPolygon histogramOutline(const SimulationResult& r, const GraphScale& scale,
                          const PlotArea& plot) {
    // Neighbouring classes join by a vertical step, since each adds its left and right top corners
    // in turn. A result without classes gives an empty polygon.
    QPolygon points;
    const int bottom = plot.Y2() - 1;
    for (int k = 1; k <= r.ClassCount; ++k) {
        const int left = CostX(r.LowestTotal + r.ClassWidth * (k - 1), scale, plot);
        const int right = CostX(r.LowestTotal + r.ClassWidth * k, scale, plot, 1);
        // With YTop 20 and a height of 300, a class of 5 % rises 75 pixels. The limit of Y2 - 2
        // keeps an empty class one pixel above the base line, so the outline never drops onto it
        // between bars.
        const int top = std::min(
            plot.Y2() - RoundToInt(r.PercentInClass(k) / scale.YTop * plot.Height), plot.Y2() - 2);
        if (k == 1)
            points << QPoint(left, bottom);
        points << QPoint(left, top) << QPoint(right, top);
        if (k == r.ClassCount)
            points << QPoint(right, bottom);
    }
    return points;
}

// Changes the canvas's font, pen and brush without putting them back; DrawOverlay's save and
// restore around the call does that. It must come after the curves so that its white box covers
// them.
void drawLegend(QPainter& canvas, bool showingHistogram, const std::vector<OverlayRun>& runs,
                const GraphLayout& layout, const QString& fontName) {
    const PlotArea& plot = layout.Plot;
    QFont font = canvas.font();
    SetFontCellHeight(font, fontName, std::max(layout.TickLabelHeight, 8), canvas.device());
    canvas.setFont(font);
    const QFontMetrics metrics(font, canvas.device());
    const int row = metrics.height();
    const int sample = 3 * row;
    const int gap = std::max(row / 3, 2);
    // Long names are cut short so the legend keeps within most of the plot's width.
    const int room = std::max(plot.Width * 7 / 10 - sample - 4 * gap, 4 * row);
    std::vector<QString> labels;
    int widest = 0;
    for (const OverlayRun& r : runs) {
        // The box is sized by the widest shortened label, not the full one. With a row of 15, a
        // gap of 5 and a plot 500 wide, a label may take 350 - 45 - 20 = 285 pixels.
        labels.push_back(metrics.elidedText(r.Label, Qt::ElideRight, room));
        widest = std::max(widest, metrics.horizontalAdvance(labels.back()));
    }
    const int width = gap + sample + gap + widest + gap;
    const int height = gap + row * static_cast<int>(runs.size()) + gap;
    // The S curve leaves the lower right free, the histogram's tails the upper right.
    const int top = showingHistogram ? plot.Y1() + gap : plot.Y2() - height - 2 * gap;
    const QRect box(plot.X2() - width - gap, top, width, height);
    canvas.setPen(QPen(Qt::black, layout.GridPenWidth));
    canvas.setBrush(Qt::white);
    canvas.drawRect(box);
    for (std::size_t i = 0; i < runs.size(); ++i) {
        const int y = box.top() + gap + row * static_cast<int>(i);
        // The same colour, dash and width as DrawOverlay gives run i, so the sample matches its
        // line. Both places have to change together.
        QPen pen(OverlayColour(static_cast<int>(i)), std::max(layout.OutlinePenWidth, 2));
        pen.setStyle(OverlayDash(static_cast<int>(i)));
        canvas.setPen(pen);
        canvas.drawLine(box.left() + gap, y + row / 2, box.left() + gap + sample, y + row / 2);
        canvas.setPen(Qt::black);
        canvas.drawText(QRect(box.left() + 2 * gap + sample, y, widest + gap, row),
                        Qt::AlignLeft | Qt::AlignVCenter, labels[i]);
    }
}

} // namespace

QColor OverlayColour(int i) {
    // A negative index counts as 0, as the remainder would otherwise be negative and turn into a
    // huge subscript. Index 9 gives entry 1.
    return kOverlayColours[static_cast<std::size_t>(std::max(i, 0) % kMaxOverlayRuns)];
}

Qt::PenStyle OverlayDash(int i) {
    return kOverlayDashes[static_cast<std::size_t>(std::max(i, 0) % kMaxOverlayRuns)];
}

GraphScale OverlayScale(const std::vector<OverlayRun>& runs) {
    if (runs.empty())
        return {};
    // A copy of the first result serves as a carrier for the combined extremes, leaving the
    // caller's data alone. Totals of 100 to 180 and 120 to 240 become 100 to 240.
    SimulationResult all = *runs.front().Result;
    double largest = 0;
    for (const OverlayRun& r : runs) {
        all.LowestTotal = std::min(all.LowestTotal, r.Result->LowestTotal);
        all.HighestTotal = std::max(all.HighestTotal, r.Result->HighestTotal);
        for (int k = 1; k <= r.Result->ClassCount; ++k)
            largest = std::max(largest, r.Result->PercentInClass(k));
    }
    // ComputeHistogramScale reads the classes for the percentage axis only.
    all.ClassCount = 1;
    // PercentInClass counts classes from 1, the array from 0, so this is the percentage of the
    // single class left.
    all.ClassPercents[0] = largest;
    return ComputeHistogramScale(all);
}

void DrawOverlay(QPainter& canvas, bool showingHistogram, const std::vector<OverlayRun>& runs,
                 const GraphScale& scale, const GraphLayout& layout, const QString& fontName,
                 const QColor& textBackground, const QColor& barFill, char decimalSeparator) {
    if (runs.empty())
        return;
    // Also a copy: the raised highest total and the cleared class count below must not reach the
    // run itself.
    SimulationResult first = *runs.front().Result;
    for (const OverlayRun& r : runs) // the unit caption suits every run
        first.HighestTotal = std::max(first.HighestTotal, r.Result->HighestTotal);
    // Compared histograms are all outlines: the frame, grid and labels come
    // without the first run's filled bars.
    if (showingHistogram && runs.size() >= 2)
        first.ClassCount = 0;
    DrawGraph(canvas, showingHistogram, first, scale, layout, fontName, textBackground, barFill,
              decimalSeparator);
    if (runs.size() < 2)
        return;
    canvas.save();
    canvas.setRenderHint(QPainter::Antialiasing, false);
    canvas.setBrush(Qt::NoBrush);
    // The S curve of run 0 is already drawn by DrawGraph, so the loop starts at 1; for histograms
    // its bars were held back and it needs an outline like the others.
    for (std::size_t i = showingHistogram ? 0 : 1; i < runs.size(); ++i) {
        // At least two pixels wide even where the layout's outline is thinner. Qt measures dash
        // patterns in pen widths, so this also lengthens the dashes.
        QPen pen(OverlayColour(static_cast<int>(i)), std::max(layout.OutlinePenWidth, 2));
        pen.setStyle(OverlayDash(static_cast<int>(i)));
        canvas.setPen(pen);
        const SimulationResult& r = *runs[i].Result;
        canvas.drawPolyline(showingHistogram ? histogramOutline(r, scale, layout.Plot)
                                             : curvePoints(r, scale, layout.Plot));
    }
    drawLegend(canvas, showingHistogram, runs, layout, fontName);
    canvas.restore();
}

void DisplayOverlay(QPainter& canvas, GraphState& state, const std::vector<OverlayRun>& runs,
                    const GraphLayout& layout, char decimalSeparator) {
    if (runs.empty())
        return;
    // The S curve branch alters the stored scale in place and does not look at the runs' totals,
    // so a histogram of the same runs has to be displayed before it.
    if (state.ShowingHistogram)
        state.Scale = OverlayScale(runs);
    else
        SetProbabilityScale(state.Scale);
    state.Plot = layout.Plot;
    // The same maximum as DrawOverlay hands to DrawGraph, so the recorded caption agrees with the
    // drawn one.
    double highest = runs.front().Result->HighestTotal;
    for (const OverlayRun& r : runs)
        highest = std::max(highest, r.Result->HighestTotal);
    state.UnitCaption = UnitDivisor(highest).Caption;
    DrawOverlay(canvas, state.ShowingHistogram, runs, state.Scale, layout, QStringLiteral("Arial"),
                kFaceColour, kBarFillColour, decimalSeparator);
}

void PaintOverlayPicture(QPainter& painter, const std::vector<OverlayRun>& runs,
                         bool showingHistogram, QSize size, const GraphPictureMarks& marks) {
    painter.save();
    const GraphLayout layout = BeginGraphPicture(painter, showingHistogram, size);
    // Computed from the runs each time, so a picture of the S curve needs no earlier histogram,
    // unlike DisplayOverlay.
    GraphScale scale = OverlayScale(runs);
    if (!showingHistogram)
        SetProbabilityScale(scale);
    DrawOverlay(painter, showingHistogram, runs, scale, layout, QStringLiteral("Arial"),
                kFaceColour, kBarFillColour, marks.DecimalSeparator);
    painter.restore();
}

} // namespace orv
