/*
 * Draws how a contingency builds up: a total for the likely costs, floating bars for the
 * increments, and a closing total at the chosen level. WaterfallBarsOf lists the bars with their
 * costs and finished texts, WaterfallAxisOf fits a cost axis around them, and WaterfallY maps a
 * cost to a pixel row. DrawWaterfall uses that one mapping for grid, bars and connecting lines,
 * which keeps them aligned.
 */
#include "charts/DrawWaterfall.h"

#include "charts/DrawGraph.h"
#include "charts/GraphScale.h"
#include "simulation/StatisticsText.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace orv {
namespace {

const QColor kTotalColour{128, 128, 128};
const QColor kIncrementColours[kBreakdownSteps] = {{0, 0, 255}, {230, 120, 0}, {200, 0, 0}};

// The sign is written separately, so CostText gets only the magnitude.
QString signedText(double value, const WaterfallStyle& style) {
    return QString::fromLatin1(CostSign(value)) + style.CostText(std::fabs(value));
}

} // namespace

// The level indexes the increments, the step's levels and kBreakdownLevels alike, and is not
// checked here.
std::vector<WaterfallBar> WaterfallBarsOf(const ContingencyBreakdown& b, std::size_t level,
                                          const WaterfallStyle& style) {
    std::vector<WaterfallBar> bars;
    bars.push_back({QStringLiteral("Sum of likely costs"), b.SumOfLikelyCosts, b.SumOfLikelyCosts,
                    true, kTotalColour, style.CostText(b.SumOfLikelyCosts)});
    // The running cost at which the next increment starts. From 1000, increments of 50 and 200
    // give bars 1000 to 1050 and 1050 to 1250; a negative one runs downwards.
    double at = b.SumOfLikelyCosts;
    for (std::size_t i = 0; i < b.Increments.size(); ++i) {
        const double by = b.Increments[i].At[level];
        bars.push_back({QString::fromLatin1(IncrementName(b.Increments[i].Kind)), at, at + by,
                        false, kIncrementColours[i], signedText(by, style)});
        at += by;
    }
    // The closing total comes from the third step's own cost, not from the running sum.
    const double cost = b.Steps[2].Levels[level].Cost;
    bars.push_back({QStringLiteral("P%1").arg(kBreakdownLevels[level]), cost, cost, true,
                    kTotalColour, style.CostText(cost)});
    return bars;
}

WaterfallAxis WaterfallAxisOf(const std::vector<WaterfallBar>& bars) {
    double lo = 0, hi = 0;
    for (std::size_t i = 0; i < bars.size(); ++i) {
        const double a = std::min(bars[i].From, bars[i].To), z = std::max(bars[i].From, bars[i].To);
        // The first bar sets both ends, so the axis need not include zero.
        lo = i == 0 ? a : std::min(lo, a);
        hi = i == 0 ? z : std::max(hi, z);
    }
    double span = hi - lo;
    // Bars all at one cost would give a step of zero and a division by it. A hundredth of the
    // cost, at least 1, stands in: 50 for 5000.
    if (!(span > 0))
        span = std::max(std::fabs(hi) / 100, 1.0);
    WaterfallAxis axis;
    axis.Step = NiceStep(span / 3, StepRule::CostAxis);
    // Half the span below the lowest end, so the totals keep a body; one grid step above.
    axis.Low = std::floor((lo - span / 2) / axis.Step) * axis.Step;
    // For costs of 1000 to 1400 and a step of 100, Low is 800 and High 1400. As the highest cost
    // then lies on the edge, half a step is added, giving 1450.
    axis.High = std::ceil(hi / axis.Step) * axis.Step;
    if (axis.High <= hi)
        axis.High += axis.Step / 2;
    return axis;
}

int WaterfallY(double cost, const WaterfallAxis& axis, const QRect& plot) {
    // Needs High above Low. On an axis of 800 to 1450 in a plot 325 high, 1000 lies 200 / 650 of
    // the way, 100 pixels above the bottom.
    const double f = (cost - axis.Low) / (axis.High - axis.Low);
    return plot.bottom() - static_cast<int>(std::lround(f * plot.height()));
}

void DrawWaterfall(QPainter& painter, const QRect& area, const std::vector<WaterfallBar>& bars,
                   const WaterfallStyle& style) {
    if (bars.empty())
        return;
    painter.save();
    QFont font = painter.font();
    SetFontCellHeight(font, style.FontFamily, style.FontHeight, painter.device());
    font.setBold(false);
    painter.setFont(font);
    const QFontMetrics metrics(font, painter.device());
    const int row = metrics.height();
    const WaterfallAxis axis = WaterfallAxisOf(bars);

    int labelWidth = 0;
    // Runs at least as far as the grid loop below, so the column is wide enough for each label
    // drawn there.
    for (double v = axis.Low; v <= axis.High + axis.Step / 2; v += axis.Step)
        labelWidth = std::max(labelWidth, metrics.horizontalAdvance(style.CostText(v)));
    // Leaves a row and a quarter above for the value texts and two and a quarter below for labels
    // wrapped onto two lines.
    const QRect plot(area.left() + labelWidth + row / 2, area.top() + row + row / 4,
                     area.width() - labelWidth - row / 2, area.height() - 3 * row - row / 2);

    QPen grid(style.LineColour, style.PenWidth, Qt::DotLine);
    // The hundredth of a step allows for rounding that builds up in v, which could otherwise drop
    // the top line.
    for (double v = axis.Low; v <= axis.High + axis.Step / 100; v += axis.Step) {
        const int y = WaterfallY(v, axis, plot);
        painter.setPen(grid);
        painter.drawLine(plot.left(), y, plot.right(), y);
        painter.setPen(style.LineColour);
        painter.drawText(QRect(area.left(), y - row / 2, labelWidth, row),
                         Qt::AlignRight | Qt::AlignVCenter, style.CostText(v));
    }
    painter.setPen(QPen(style.LineColour, style.PenWidth));
    painter.drawLine(plot.bottomLeft(), plot.bottomRight());

    // A slot of 80 holds a bar of 48 with 16 free on either side.
    const int slot = plot.width() / static_cast<int>(bars.size());
    const int barWidth = slot * 3 / 5;
    for (std::size_t i = 0; i < bars.size(); ++i) {
        const WaterfallBar& bar = bars[i];
        const int left = plot.left() + static_cast<int>(i) * slot + (slot - barWidth) / 2;
        // Totals stand on the plot's bottom. Increments float between their two ends, whichever is
        // higher, so a decrease is drawn like an increase.
        const int top = WaterfallY(bar.Total ? bar.To : std::max(bar.From, bar.To), axis, plot);
        const int bottom =
            bar.Total ? plot.bottom() : WaterfallY(std::min(bar.From, bar.To), axis, plot);
        painter.setPen(QPen(style.LineColour, style.PenWidth));
        painter.setBrush(bar.Colour);
        // An increment of zero keeps a height of one and stays visible.
        painter.drawRect(QRect(left, top, barWidth, std::max(bottom - top, 1)));
        painter.setBrush(Qt::NoBrush);
        // A fifth of the slot is added on both sides, which centres the text over the whole slot;
        // longer texts may run over.
        painter.drawText(QRect(left - slot / 5, top - row - row / 8, barWidth + 2 * slot / 5, row),
                         Qt::AlignHCenter | Qt::AlignBottom | Qt::TextDontClip, bar.ValueText);
        painter.drawText(
            QRect(plot.left() + static_cast<int>(i) * slot, plot.bottom() + row / 4, slot, 2 * row),
            Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, bar.Label);
        if (i + 1 < bars.size()) { // where the next bar takes over
            // Spans the space between the bars at the cost where this one ends, so a decrease is
            // joined at its lower edge.
            const int y = WaterfallY(bar.To, axis, plot);
            painter.setPen(grid);
            painter.drawLine(left + barWidth, y, left + slot, y);
        }
    }
    painter.restore();
}

} // namespace orv
