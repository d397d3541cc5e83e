/*
 * Lays out one sheet from top to bottom: page frame, title, waterfall chart, table, wrapped note,
 * footer. Positions are page inches that the PageScale of the painter's device turns into pixels.
 * Chart and table are made separately from the same breakdown, and both format with the separators
 * of the print context.
 */
#include "printing/BreakdownPrintout.h"

#include "charts/DrawGraph.h"
#include "charts/DrawWaterfall.h"
#include "simulation/StatisticsText.h"

#include <QFont>
#include <QPainter>

#include <algorithm>

namespace orv {
namespace {

// Page inches: the chart, then the table's columns (label, then four values
// right-aligned at these edges).
constexpr long double kChartTop = 3.2L, kChartBottom = 6.0L;
constexpr long double kTableTop = 6.3L, kRowStep = 0.2L;
constexpr long double kLabelLeft = 0.9L;
constexpr long double kValueRight[] = {4.6L, 5.6L, 6.6L, 7.6L};
constexpr long double kTableBottom = 10.0L; // rows below it are left out

} // namespace

void DrawBreakdownPage(QPainter& painter, const ContingencyBreakdown& breakdown,
                       const PrintContext& context) {
    const PageScale scale = PageScaleOf(*painter.device());
    PrintCanvas canvas(painter, context.FontFamily);
    PrintPageTop(canvas, scale, 1, 1, context);
    PrintPageTitle(canvas, scale, scale.Row(2.55L), 24, QString::fromLatin1(kBreakdownTitle));

    WaterfallStyle style;
    style.FontFamily = context.FontFamily;
    style.FontHeight = scale.Points(9);
    style.PenWidth = std::max(scale.Points(1), 1);
    // Holds `context` by reference, so `style` must not be kept beyond this call.
    style.CostText = [&](double v) {
        return QString::fromStdString(TrimmedBlanks(CostText(v, context.NumberSeparators)));
    };
    // Width and height are differences of converted edges, so the chart ends on the very pixel
    // that its right or bottom inch converts to.
    DrawWaterfall(painter,
                  QRect(scale.Col(0.75L), scale.Row(kChartTop), scale.Col(7.8L) - scale.Col(0.75L),
                        scale.Row(kChartBottom) - scale.Row(kChartTop)),
                  WaterfallBarsOf(breakdown, kBreakdownP80, style), style);

    canvas.SetFontHeight(scale.Points(10));
    canvas.SetBold(true);
    int y = scale.Row(kTableTop);
    for (std::size_t c = 0; c < 4; ++c)
        canvas.TextRight(scale, kValueRight[c], y, QString::fromLatin1(kBreakdownColumns[c]));
    canvas.SetBold(false);
    const std::vector<BreakdownTextRow> rows =
        BreakdownTextRows(breakdown, context.NumberSeparators);
    for (std::size_t r = 0; r < rows.size(); ++r) {
        const BreakdownTextRow& row = rows[r];
        // Worked out afresh from the row number, so pixel rounding does not add up down the table.
        // Row 18 lies at 6.3 + 18 * 0.2 = 9.9 in; row 19 would lie at 10.1, past kTableBottom, and
        // ends the loop.
        y = scale.Row(kTableTop + kRowStep * static_cast<long double>(r + 1));
        if (y > scale.Row(kTableBottom))
            break;
        canvas.TextLeft(scale, kLabelLeft, y, QString::fromStdString(row.Label));
        for (std::size_t c = 0; c < 4; ++c)
            canvas.TextRight(scale, kValueRight[c], y, QString::fromStdString(row.Values[c]));
    }
    // The note needs word wrap in a box, so it is drawn on the painter itself; the painter's font
    // and pen are therefore changed when the footer follows.
    QFont noteFont(context.FontFamily);
    SetFontCellHeight(noteFont, context.FontFamily, scale.Points(8), painter.device());
    painter.setFont(noteFont);
    painter.setPen(Qt::black);
    painter.drawText(QRect(scale.Col(0.75L), scale.Row(10.05L), scale.Col(7.8L) - scale.Col(0.75L),
                           scale.Row(10.55L) - scale.Row(10.05L)),
                     Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
                     QString::fromLatin1(kBreakdownNote));
    PrintPageFooter(canvas, scale);
}

} // namespace orv
