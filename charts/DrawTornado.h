// The tornado chart of the drivers: one horizontal bar per item or event,
// largest first, from a centre line to the left for a negative rank
// correlation and to the right for a positive one, labelled with the
// description on the left and the correlation and its share of the
// variance on the right.  Draws on any QPainter: the statistics window's
// Drivers page, a printed page or an image.
#pragma once

#include <QColor>
#include <QRect>
#include <QString>

#include <vector>

class QPainter;

namespace orv {
struct DriverEntry;
}

namespace orv {

struct TornadoBar {
    QString Label;      // the description
    double Value = 0;   // rank correlation, -1 .. 1
    double Share = 0;   // contribution to variance, percent
    bool Event = false; // an event's bar is drawn in its own colour
};

struct TornadoStyle {
    QString FontFamily = QStringLiteral("Arial");
    int FontHeight = 12;   // text cell height in device pixels
    int MinRowHeight = 16; // rows are never thinner: the bars that do not fit are left out
    QColor ItemColour{0, 0, 255};
    QColor EventColour{200, 0, 0};
    QColor LineColour{0, 0, 0};
    char DecimalSeparator = '.';
};

// The bars of a run's drivers, in their order (descriptions are stored
// Windows-1252 texts).
std::vector<TornadoBar> TornadoBarsOf(const std::vector<DriverEntry>& drivers);

// How many of `count` bars fit in `height` pixels at the style's smallest
// row (one row is kept for the note naming the bars left out).
int TornadoBarsShown(int count, int height, const TornadoStyle& style);

// "0.93  (56.4 %)" with the style's decimal separator.
QString TornadoValueText(const TornadoBar& bar, char decimalSeparator);

// Draws the bars in their order into `area`, half the bar column standing
// for the largest magnitude shown (at least 0.1); when not all fit, the last
// row says "... and N more".  The painter's state is restored afterwards.
void DrawTornado(QPainter& painter, const QRect& area, const std::vector<TornadoBar>& bars,
                 const TornadoStyle& style);

} // namespace orv
