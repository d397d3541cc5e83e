#include "charts/DrawGraph.h"
#include "charts/GraphReadout.h"

#include "core/Numbers.h"
#include "core/Real6.h"

#include <QFont>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QPaintDevice>
#include <QPainter>
#include <QPolygon>
#include <QRect>
#include <QTransform>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace orv {

void SetFontCellHeight(QFont& font, const QString& family, int cellHeight,
                       const QPaintDevice* device) {
    font.setFamily(family);
    if (cellHeight < 1)
        cellHeight = 1;
    QFont reference = font;
    reference.setPixelSize(1000);
    const qreal ratio = QFontMetricsF(reference, device).height() / 1000;
    int size = ratio > 0 ? std::max(1, RoundToInt(cellHeight / ratio)) : cellHeight;
    // Hinting rounds ascent and descent separately; take the neighbour whose
    // cell is closer when the first guess misses.
    int best = size;
    int bestMiss = 1 << 30;
    for (int candidate : {size, size - 1, size + 1}) {
        if (candidate < 1)
            continue;
        QFont trial = font;
        trial.setPixelSize(candidate);
        const int miss = std::abs(QFontMetrics(trial, device).height() - cellHeight);
        if (miss < bestMiss) {
            best = candidate;
            bestMiss = miss;
        }
    }
    font.setPixelSize(best);
}

namespace {

// The painter with the canvas rules the graph's coordinates are written for.
class Canvas {
public:
    Canvas(QPainter& painter, const QString& fontName) : painter_(painter), fontName_(fontName) {}

    void SetPen(const QColor& colour, int width, bool dotted) {
        width_ = std::max(1, width);
        dotted_ = dotted;
        QPen pen(colour, width_, Qt::SolidLine, width_ > 1 ? Qt::RoundCap : Qt::SquareCap,
                 width_ > 1 ? Qt::RoundJoin : Qt::MiterJoin);
        if (dotted && width_ > 1) {
            pen.setStyle(Qt::CustomDashLine);
            pen.setDashPattern({1, 1});
            pen.setCapStyle(Qt::FlatCap);
        }
        // Where a logical pixel is a fraction of device pixels (a scaled
        // screen), a pen of one logical pixel covers 1 or 2 device pixels by
        // where it falls; a cosmetic pen of whole device pixels is even.
        if (const qreal ratio = painter_.device()->devicePixelRatio(); ratio != 1) {
            pen.setCosmetic(true);
            pen.setWidthF(std::max<qreal>(1, std::round(width_ * ratio)));
        }
        painter_.setPen(pen);
    }
    void SetBrush(const QColor& colour) { painter_.setBrush(QBrush(colour, Qt::SolidPattern)); }

    // Covers x1..x2-1 and y1..y2-1, outline and fill together.
    void Rectangle(int x1, int y1, int x2, int y2) {
        if (x2 <= x1 || y2 <= y1)
            return;
        painter_.drawRect(QRect(x1, y1, x2 - x1 - 1, y2 - y1 - 1));
    }

    // From (x1, y1) up to but not including (x2, y2).
    void Line(int x1, int y1, int x2, int y2) {
        if (x1 == x2 && y1 == y2)
            return;
        if (width_ > 1) {
            painter_.drawLine(x1, y1, x2, y2);
            return;
        }
        const int dx = x2 - x1;
        const int dy = y2 - y1;
        if (dotted_ && (dx == 0 || dy == 0)) {
            // Every other pixel, beginning with the first.
            const int length = std::max(std::abs(dx), std::abs(dy));
            const int sx = dx > 0 ? 1 : dx < 0 ? -1 : 0;
            const int sy = dy > 0 ? 1 : dy < 0 ? -1 : 0;
            for (int i = 0; i < length; i += 2)
                painter_.drawPoint(x1 + i * sx, y1 + i * sy);
            return;
        }
        // Step back one pixel along the longer axis and draw both ends.
        const auto [ex, ey] = LastDrawnPixel(x1, y1, x2, y2);
        if (ex != x1 || ey != y1)
            painter_.drawLine(x1, y1, ex, ey);
        else
            painter_.drawPoint(x1, y1);
    }

    void Polyline(const std::vector<QPoint>& points) {
        if (width_ > 1) {
            painter_.drawPolyline(points.data(), static_cast<int>(points.size()));
            return;
        }
        for (std::size_t i = 1; i < points.size(); ++i)
            Line(points[i - 1].x(), points[i - 1].y(), points[i].x(), points[i].y());
    }

    // Text is regular unless asked: the painter's font (a window's bold font)
    // plays no part.
    void SetFont(int cellHeight, bool bold = false) {
        font_.setBold(bold);
        SetFontCellHeight(font_, fontName_, cellHeight, painter_.device());
        painter_.setFont(font_);
        // The cell is the requested height even where the font's own cell
        // comes out a pixel off.
        cellHeight_ = std::max(1, cellHeight);
    }
    int TextWidth(const QString& text) const {
        return painter_.fontMetrics().horizontalAdvance(text);
    }
    int TextHeight() const { return cellHeight_; }

    // The text with its cell filled in the background colour, top-left at (x, y).
    void TextOut(int x, int y, const QString& text, const QColor& colour,
                 const QColor& background) {
        const QRect cell(x, y, TextWidth(text), TextHeight());
        painter_.fillRect(cell, background);
        painter_.setPen(QPen(colour));
        painter_.drawText(
            cell, Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip | Qt::TextSingleLine, text);
    }

private:
    QPainter& painter_;
    QString fontName_;
    QFont font_;
    int width_ = 1;
    int cellHeight_ = 1;
    bool dotted_ = false; // one-pixel dotted lines are drawn point by point
};

// The painter's whole device in the painter's coordinates.
QRect CanvasEdges(const QPainter& painter) {
    const QPaintDevice* device = painter.device();
    const QRect pixels(0, 0, device->width(), device->height());
    bool invertible = false;
    const QTransform toCanvas = painter.combinedTransform().inverted(&invertible);
    return invertible ? toCanvas.mapRect(pixels) : pixels;
}

} // namespace

void DrawGraph(QPainter& painter, bool showingHistogram, const SimulationResult& data,
               const GraphScale& scale, const PlotArea& plot, const QString& fontName,
               const QColor& textBackground, const QColor& barFill, int tickLabelHeight,
               int costTitleHeight, int probabilityTitleHeight, int outlinePenWidth,
               int gridPenWidth, int probabilityTitleColumn, char decimalSeparator) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    Canvas canvas(painter, fontName);
    const int x1 = plot.X1();
    const int y1 = plot.Y1();
    const int x2 = plot.X2();
    const int y2 = plot.Y2();
    const int n = std::max<int>(1, scale.XIntervals);
    const int m = std::max<int>(1, scale.YIntervals);

    // The white plot with its black frame.
    canvas.SetPen(Qt::black, outlinePenWidth, false);
    canvas.SetBrush(Qt::white);
    canvas.Rectangle(x1, y1, x2, y2);

    // Dotted grid; the vertical lines reach 4 pixels below the frame as ticks.
    canvas.SetPen(Qt::black, gridPenWidth, true);
    std::vector<int> xs(n + 1);
    xs[0] = x1;
    xs[n] = x2;
    for (int i = 1; i < n; ++i) {
        xs[i] = x1 + i * (x2 - x1) / n;
        canvas.Line(xs[i], y2 + 4, xs[i], y1);
    }
    std::vector<int> ys(m + 1);
    ys[0] = y2;
    ys[m] = y1;
    for (int i = 1; i < m; ++i) {
        ys[i] = y2 - i * (y2 - y1) / m;
        canvas.Line(x1, ys[i], x2 - 1, ys[i]);
    }

    canvas.SetPen(Qt::black, outlinePenWidth, false);

    // Cost-axis title, centred under the plot.
    canvas.SetFont(costTitleHeight);
    const QString costTitle = QString::fromStdString(CostAxisTitle(data.HighestTotal));
    canvas.TextOut(x1 + ((x2 - x1) - canvas.TextWidth(costTitle)) / 2, y2 + plot.Height / 11,
                   costTitle, kButtonTextColour, textBackground);

    // Cost labels centred under the grid lines.  A label that would run past
    // an edge of the canvas (the last one past the window's right edge) is
    // moved inwards to end at the edge, so it is never cut; a label whose
    // grid line lies outside the canvas stays where it is.
    canvas.SetFont(tickLabelHeight);
    const QRect edges = CanvasEdges(painter);
    const std::vector<std::string> costLabels = CostAxisLabels(scale, data.HighestTotal, decimalSeparator);
    for (int i = 0; i <= n; ++i) {
        const QString text = QString::fromStdString(costLabels[i]);
        const int width = canvas.TextWidth(text);
        int left = xs[i] - width / 2;
        if (edges.left() <= xs[i] && xs[i] <= edges.right())
            left = std::max(edges.left(), std::min(left, edges.right() + 1 - width));
        canvas.TextOut(left, y2 + plot.Height / 54, text, kButtonTextColour, textBackground);
    }

    const std::vector<std::string> percentLabels = ProbabilityAxisLabels(scale, decimalSeparator);
    if (showingHistogram) {
        // "PROBABILITY %" down the title column, one character per line.
        canvas.SetFont(probabilityTitleHeight);
        const QString title = QStringLiteral("PROBABILITY %");
        for (int k = 1; k <= title.size(); ++k) {
            const QString character = title.mid(k - 1, 1);
            canvas.TextOut(probabilityTitleColumn - canvas.TextWidth(character) / 2,
                           y1 + (k - 1) * (plot.Height / 13), character, kButtonTextColour,
                           textBackground);
        }
        canvas.SetFont(tickLabelHeight);
        for (int i = 0; i <= m; ++i) {
            const QString text = QString::fromStdString(percentLabels[i]);
            canvas.TextOut(x1 - plot.Height / 107 - canvas.TextWidth(text),
                           ys[i] - canvas.TextHeight() / 2, text, kButtonTextColour,
                           textBackground);
        }

        // Bars; every bar keeps at least one row above the frame.
        canvas.SetPen(kCurveColour, outlinePenWidth, false);
        canvas.SetBrush(barFill);
        const int classes = std::clamp<int>(data.ClassCount, 0, kMaxClasses);
        const long double yTop = scale.YTop;
        for (int k = 1; k <= classes; ++k) {
            const long double lower = static_cast<long double>(data.LowestTotal) +
                                      static_cast<long double>(data.ClassWidth) * (k - 1);
            const long double upper = static_cast<long double>(data.LowestTotal) +
                                      static_cast<long double>(data.ClassWidth) * k;
            const int left = CostX(lower, scale, plot);
            const int right = CostX(upper, scale, plot, 1);
            const long double share = yTop != 0 ? data.PercentInClass(k) / yTop : 0;
            int top = y2 - RoundToInt(share * (y2 - y1));
            if (top > y2 - 2)
                top = y2 - 2;
            canvas.Rectangle(left, top, right, y2 - 1);
        }
    } else {
        // The probability title as five bold lines.
        canvas.SetFont(probabilityTitleHeight, true);
        const int s = plot.Height / 10;
        const char* lines[] = {"PROBABILITY", "OF BEING", "LESS THAN", "INDICATED", "COST"};
        for (int i = 0; i < 5; ++i)
            canvas.TextOut(probabilityTitleColumn, y1 + (3 + i) * s, QString::fromLatin1(lines[i]),
                           kButtonTextColour, textBackground);
        canvas.SetFont(tickLabelHeight);
        const int blank = canvas.TextWidth(QStringLiteral(" "));
        for (int i = 0; i <= m; ++i) {
            const QString text = QString::fromStdString(percentLabels[i]);
            canvas.TextOut(x1 - blank - canvas.TextWidth(text), ys[i] - canvas.TextHeight() / 2,
                           text, kButtonTextColour, textBackground);
        }

        // The curve from the lowest total through the 100 percentiles.
        canvas.SetPen(kCurveColour, outlinePenWidth, false);
        const int x0 = CostX(data.LowestTotal, scale, plot);
        canvas.Line(x0, y2 - 3, x0, y2 + 2);
        std::vector<QPoint> points;
        points.reserve(101);
        points.emplace_back(x0, y2 - 1);
        for (int k = 1; k <= 100; ++k) {
            const int x = CostX(data.CumulativeCosts[k], scale, plot);
            const int y = RoundToInt(y2 - static_cast<long double>(y2 - y1) * k / 100);
            points.emplace_back(x, y);
        }
        canvas.Polyline(points);
        const int x100 = points.back().x();
        canvas.Line(x100, y1 - 2, x100, y1 + 3);
    }
    painter.restore();
}

void DrawGraph(QPainter& canvas, bool showingHistogram, const SimulationResult& data,
               const GraphScale& scale, const GraphLayout& layout, const QString& fontName,
               const QColor& textBackground, const QColor& barFill, char decimalSeparator) {
    DrawGraph(canvas, showingHistogram, data, scale, layout.Plot, fontName, textBackground, barFill,
              layout.TickLabelHeight, layout.CostTitleHeight, layout.ProbabilityTitleHeight,
              layout.OutlinePenWidth, layout.GridPenWidth, layout.ProbabilityTitleColumn,
              decimalSeparator);
}

void DisplayGraph(QPainter& canvas, GraphState& state, const SimulationResult& data,
                  const GraphLayout& layout, char decimalSeparator) {
    if (state.ShowingHistogram)
        state.Scale = ComputeHistogramScale(data);
    else
        SetProbabilityScale(state.Scale);
    state.Plot = layout.Plot;
    state.UnitCaption = UnitDivisor(data.HighestTotal).Caption;
    DrawGraph(canvas, state.ShowingHistogram, data, state.Scale, layout, QStringLiteral("Arial"),
              kFaceColour, kBarFillColour, decimalSeparator);
}

} // namespace orv
