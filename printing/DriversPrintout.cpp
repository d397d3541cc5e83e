/*
 * Puts the tornado chart of the given bars on a single sheet: frame, title, a line of explanation,
 * the chart itself and the footer.
 */
#include "printing/DriversPrintout.h"

#include <QPainter>

namespace orv {

void DrawDriversPage(QPainter& painter, const std::vector<TornadoBar>& bars,
                     const PrintContext& context) {
    const PageScale scale = PageScaleOf(*painter.device());
    PrintCanvas canvas(painter, context.FontFamily);
    PrintPageTop(canvas, scale, 1, 1, context);
    PrintPageTitle(canvas, scale, scale.Row(2.55L), 24, QString::fromLatin1(kDriversTitle));
    canvas.SetFontHeight(scale.Points(10));
    canvas.TextLeft(scale, 0.75L, scale.Row(3.15L),
                    QStringLiteral("Rank correlation of each item and event with the total cost "
                                   "(its share of the variance in brackets)"));
    // DrawTornado works on the painter, not on the canvas, so the font family and sizes reach it
    // through the style.
    TornadoStyle style;
    style.FontFamily = context.FontFamily;
    style.FontHeight = scale.Points(10);
    style.MinRowHeight = scale.Points(14);
    style.DecimalSeparator = context.NumberSeparators.Decimal;
    // Width and height are differences of rounded edges, so the chart area ends on the same pixel
    // column as the heading box.
    const QRect area(scale.Col(0.75L), scale.Row(3.5L), scale.Col(7.8L) - scale.Col(0.75L),
                     scale.Row(10.3L) - scale.Row(3.5L));
    DrawTornado(painter, area, bars, style);
    PrintPageFooter(canvas, scale);
}

} // namespace orv
