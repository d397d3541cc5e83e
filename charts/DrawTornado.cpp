/*
 * Turns a run's drivers into bars and draws them as rows of label, bar and value text around a
 * vertical zero line. TornadoBarsOf converts the entries, TornadoBarsShown decides how many rows
 * fit, and DrawTornado lays out the columns and scales the bars to the largest magnitude among
 * those shown. The bars are neither sorted nor filtered here, so the caller's order decides which
 * ones are left out when space is short.
 */
#include "charts/DrawTornado.h"

#include "core/Text.h"
#include "simulation/RunOutcome.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace orv {
namespace {

QString fixed(double value, int decimals, char separator) {
    QString text = QString::number(value, 'f', decimals);
    // QString::number writes a point whatever the locale, so the separator is swapped in
    // afterwards.
    if (separator != '.')
        text.replace(QLatin1Char('.'), QLatin1Char(separator));
    return text;
}

} // namespace

std::vector<TornadoBar> TornadoBarsOf(const std::vector<DriverEntry>& drivers) {
    std::vector<TornadoBar> bars;
    // QString::fromStdString expects UTF-8, hence the conversion first; without it accented
    // letters would be garbled.
    for (const DriverEntry& d : drivers)
        bars.push_back({QString::fromStdString(Cp1252ToUtf8(d.Description)), d.RankCorrelation,
                        d.ContributionToVariance, d.Kind == DriverKind::Event});
    return bars;
}

int TornadoBarsShown(int count, int height, const TornadoStyle& style) {
    // With rows of 16, a height of 100 holds 6: six bars all fit, but of ten only 5 are shown and
    // the sixth row goes to the note.
    const int rows = std::max(0, height / std::max(1, style.MinRowHeight));
    return count <= rows ? count : std::max(0, rows - 1);
}

QString TornadoValueText(const TornadoBar& bar, char decimalSeparator) {
    return fixed(bar.Value, 2, decimalSeparator) + QStringLiteral("  (") +
           fixed(bar.Share, 1, decimalSeparator) + QStringLiteral(" %)");
}

void DrawTornado(QPainter& painter, const QRect& area, const std::vector<TornadoBar>& bars,
                 const TornadoStyle& style) {
    painter.save();
    QFont font(style.FontFamily);
    // The pixel size is taken as three quarters of the cell height, 12 giving 9. Qt needs a size
    // above zero, hence the lower limit.
    font.setPixelSize(std::max(1, style.FontHeight * 3 / 4));
    painter.setFont(font);
    const QFontMetrics metrics(font);
    const int count = static_cast<int>(bars.size());
    const int shown = TornadoBarsShown(count, area.height(), style);
    // Counts the note's row too, so that it gets the same height as a bar. Three bars in 200
    // pixels would get 66 each, but are held to 32 when the smallest row is 16.
    const int rows = shown < count ? shown + 1 : std::max(1, shown);
    // Few bars keep rows of at most twice the smallest height, from the top.
    const int rowHeight =
        std::clamp(area.height() / std::max(1, rows), style.MinRowHeight, 2 * style.MinRowHeight);

    // Label column, bar column (its centre is 0), value column.
    const int labelWidth = area.width() * 3 / 10;
    // Measured on a sample text so that the values start in one column whatever their length.
    const int valueWidth = metrics.horizontalAdvance(QStringLiteral("-0.00  (100.0 %)")) + 8;
    const int barLeft = area.left() + labelWidth + 6;
    const int barWidth = std::max(2, area.width() - labelWidth - valueWidth - 12);
    const int centre = barLeft + barWidth / 2;
    const int half = barWidth / 2;
    // Half the bar column stands for the largest magnitude shown (at least 0.1).
    double largest = 0.1;
    for (int k = 0; k < shown; ++k)
        largest = std::max(largest, std::fabs(bars[static_cast<std::size_t>(k)].Value));
    largest = std::min(1.0, largest);

    for (int k = 0; k < shown; ++k) {
        const TornadoBar& bar = bars[static_cast<std::size_t>(k)];
        const int top = area.top() + k * rowHeight;
        const QRect labelCell(area.left(), top, labelWidth, rowHeight);
        painter.setPen(style.LineColour);
        painter.drawText(labelCell, Qt::AlignRight | Qt::AlignVCenter,
                         metrics.elidedText(bar.Label, Qt::ElideRight, labelWidth));
        // Signed length in pixels: a value of -0.3 with a largest of 0.6 and a half column of 80
        // gives -40. The clamp keeps a value beyond the scale inside the column.
        const int length =
            static_cast<int>(std::lround(std::clamp(bar.Value / largest, -1.0, 1.0) * half));
        const int inset = std::max(1, rowHeight / 6);
        // A negative bar ends on the pixel before the centre, a positive one starts on it. A
        // length that rounds to 0 still gets one pixel, to the right.
        const QRect barRect =
            length >= 0 ? QRect(centre, top + inset, std::max(1, length), rowHeight - 2 * inset)
                        : QRect(centre + length, top + inset, -length, rowHeight - 2 * inset);
        painter.fillRect(barRect, bar.Event ? style.EventColour : style.ItemColour);
        painter.drawText(QRect(barLeft + barWidth + 6, top, valueWidth, rowHeight),
                         Qt::AlignLeft | Qt::AlignVCenter,
                         TornadoValueText(bar, style.DecimalSeparator));
    }
    painter.setPen(style.LineColour);
    // Drawn after the bars so that they do not cover it, and one row long even when no bar is
    // shown.
    painter.drawLine(centre, area.top(), centre, area.top() + std::max(1, shown) * rowHeight);
    if (shown < count)
        painter.drawText(
            QRect(area.left(), area.top() + shown * rowHeight, area.width(), rowHeight),
            Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("... and %1 more").arg(count - shown));
    painter.restore();
}

} // namespace orv
