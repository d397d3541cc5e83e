#include "../printing/RecordingDevice.h"
#include "GuiApplication.h"

#include "charts/DrawGraph.h"
#include "charts/GraphImage.h"
#include "charts/GraphLayout.h"
#include "charts/GraphScale.h"
#include "core/Real6.h"
#include "simulation/Analysis.h"
#include "simulation/ResultStore.h"

#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <optional>

// fontconfig keeps a small allocation from its initialisation until exit;
// it is not ours to free.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig\n";
}

namespace orv {
namespace {

class DrawGraphTest : public testing::Test {
protected:
    // The drawing needs no display.
    static void SetUpTestSuite() { test::EnsureGuiApplication(); }
};

const QColor kTextGreen{0, 160, 0};

bool IsBlack(QRgb c) {
    return qRed(c) < 60 && qGreen(c) < 60 && qBlue(c) < 60;
}
bool IsBlue(QRgb c) {
    return qRed(c) < 60 && qGreen(c) < 60 && qBlue(c) > 200;
}
bool IsWhite(QRgb c) {
    return qRed(c) > 240 && qGreen(c) > 240 && qBlue(c) > 240;
}
bool IsYellow(QRgb c) {
    return qRed(c) > 240 && qGreen(c) > 240 && qBlue(c) < 40;
}
bool IsFace(QRgb c) {
    return c == kFaceColour.rgb();
}
bool IsGreen(QRgb c) {
    return c == kTextGreen.rgb();
}
bool IsDark(QRgb c) {
    return qGray(c) < 128;
}

// Histogram data on the axis 1000 to 2000 (step 100, percentages 0 to 12 in
// steps of 2): nine classes of 100 whose bounds fall on half pixels, so the
// rounding of the bar edges shows.
SimulationResult HistogramData() {
    SimulationResult data;
    data.ClassCount = 9;
    data.LowestTotal = 1000;
    data.HighestTotal = 1900;
    data.ClassWidth = 100;
    // Class j is element j - 1.
    data.ClassPercents[0] = 10; // class 1, the tallest: 225 of 270 pixels
    data.ClassPercents[1] = 0;  // class 2 is empty
    data.ClassPercents[2] = 5;  // class 3: 112.5 pixels, the half goes to the even 112
    for (int k = 4; k <= 9; ++k)
        data.ClassPercents[k - 1] = 2;
    return data;
}

// S-curve data: totals from 1050 to 1850 on the axis 1000 to 1900.
SimulationResult SCurveData() {
    SimulationResult data;
    data.ClassCount = 10;
    data.LowestTotal = 1050;
    data.HighestTotal = 1850;
    data.ClassWidth = 80;
    for (int k = 1; k <= 10; ++k)
        data.ClassPercents[k - 1] = 10;
    for (int k = 0; k <= 100; ++k)
        data.CumulativeCosts[k] = 1050 + 8 * k;
    return data;
}

QImage Draw(bool histogram, const SimulationResult& data, int ppi = 96,
            const QColor& textBackground = kFaceColour, const QFont& painterFont = QFont()) {
    GraphScale scale = ComputeHistogramScale(data);
    if (!histogram)
        SetProbabilityScale(scale);
    QImage image(900, 520, QImage::Format_RGB32);
    image.fill(kFaceColour);
    QPainter painter(&image);
    painter.setFont(painterFont);
    DrawGraph(painter, histogram, data, scale, ScreenGraphLayout(histogram, ppi),
              QStringLiteral("Arial"), textBackground, kBarFillColour);
    painter.end();
    return image;
}

TEST_F(DrawGraphTest, FrameCoversTheCornersOfThePlotAreaAtBothResolutions) {
    for (const bool histogram : {true, false}) {
        for (const int ppi : {96, 120}) {
            SCOPED_TRACE(testing::Message() << ppi << (histogram ? " histogram" : " S curve"));
            const QImage image = Draw(histogram, histogram ? HistogramData() : SCurveData(), ppi);
            const PlotArea plot = ScreenGraphLayout(histogram, ppi).Plot;
            const int x1 = plot.X1(), y1 = plot.Y1(), x2 = plot.X2(), y2 = plot.Y2();
            // The rectangle P1-P2 covers x1..x2-1 and y1..y2-1.
            EXPECT_TRUE(IsBlack(image.pixel(x1 + 5, y1)));
            EXPECT_TRUE(IsBlack(image.pixel(x2 - 1, y1)));
            EXPECT_TRUE(IsBlack(image.pixel(x2 - 1, y2 - 1)));
            EXPECT_TRUE(IsBlack(image.pixel(x1, y1 + 5)));
            EXPECT_TRUE(IsBlack(image.pixel(x2 - 1, y1 + 7)));
            EXPECT_TRUE(IsFace(image.pixel(x2, y1 + 7)));
            EXPECT_TRUE(IsFace(image.pixel(x2, y2 - 1)));
            EXPECT_TRUE(IsFace(image.pixel(x1 + 5, y1 - 1)));
            EXPECT_TRUE(IsFace(image.pixel(x2 - 1, y2)));
            EXPECT_TRUE(IsFace(image.pixel(x1 - 1, y1 + 5)));
            EXPECT_TRUE(IsWhite(image.pixel(x2 - 2, y1 + 1)));
        }
    }
}

TEST_F(DrawGraphTest, BarEdgesRoundHalvesToEvenAndEmptyClassesStayVisible) {
    const QImage image = Draw(true, HistogramData());
    // Plot 80..615 by 50..320; a class is 53.5 pixels wide, 12 % is 270 pixels.
    // Class 1: left 80, right 80 + Round(54.5) = 134, so its right outline is
    // column 133 and column 134 is free above class 2's flat bar.
    EXPECT_TRUE(IsBlue(image.pixel(80, 200)));
    EXPECT_TRUE(IsBlue(image.pixel(133, 200)));
    EXPECT_TRUE(IsWhite(image.pixel(134, 200)));
    EXPECT_TRUE(IsYellow(image.pixel(100, 200)));
    // Its top at 320 - Round(225) = 95, its bottom outline on row 318 above
    // the frame's last row 319.
    EXPECT_TRUE(IsBlue(image.pixel(100, 95)));
    EXPECT_TRUE(IsWhite(image.pixel(100, 94)));
    EXPECT_TRUE(IsBlue(image.pixel(100, 318)));
    EXPECT_TRUE(IsBlack(image.pixel(100, 319)));
    // Class 2 is empty: a one-row bar on row 318 from 134 to 187.
    for (const int x : {134, 150, 187}) {
        EXPECT_TRUE(IsBlue(image.pixel(x, 318))) << x;
        EXPECT_TRUE(IsWhite(image.pixel(x + (x == 187 ? -1 : 0), 317))) << x;
    }
    // Class 3: left 80 + Round(107) = 187, top 320 - Round(112.5) = 208.
    EXPECT_TRUE(IsBlue(image.pixel(200, 208)));
    EXPECT_TRUE(IsWhite(image.pixel(200, 207)));
    EXPECT_TRUE(IsBlue(image.pixel(187, 250)));
    // Class 4 starts at 80 + Round(160.5) = 240, over class 3's right edge 241.
    EXPECT_TRUE(IsBlue(image.pixel(240, 290)));
    EXPECT_TRUE(IsYellow(image.pixel(241, 290)));
    EXPECT_TRUE(IsBlue(image.pixel(241, 250)));
    EXPECT_TRUE(IsBlue(image.pixel(250, 275))); // top of a 2 % bar: 320 - 45
    EXPECT_TRUE(IsWhite(image.pixel(250, 274)));
}

TEST_F(DrawGraphTest, GridLinesAndTicksLieOnTheirPositions) {
    const QImage image = Draw(true, HistogramData());
    // Ten cost intervals: x[i] = 80 + i * 535 div 10; ticks run dotted from
    // row 324 upwards.
    const int xs[] = {133, 187, 240, 294, 347, 401, 454, 508, 561};
    for (const int x : xs) {
        SCOPED_TRACE(x);
        EXPECT_TRUE(IsBlack(image.pixel(x, 324)));
        EXPECT_TRUE(IsFace(image.pixel(x, 323)));
        EXPECT_TRUE(IsBlack(image.pixel(x, 322)));
        EXPECT_TRUE(IsBlack(image.pixel(x, 320)));
        EXPECT_TRUE(IsFace(image.pixel(x - 1, 324)));
        EXPECT_TRUE(IsFace(image.pixel(x + 1, 324)));
    }
    EXPECT_TRUE(IsFace(image.pixel(80, 324))); // no tick under the frame's sides
    EXPECT_TRUE(IsFace(image.pixel(615, 324)));
    // The last inner vertical line inside the plot, right of every bar.
    EXPECT_TRUE(IsBlack(image.pixel(561, 200)));
    EXPECT_TRUE(IsWhite(image.pixel(561, 201)));
    // Six percentage intervals: y[i] = 320 - i * 270 div 6, dotted from x = 80.
    for (const int y : {275, 230, 185, 140, 95}) {
        SCOPED_TRACE(y);
        EXPECT_TRUE(IsBlack(image.pixel(590, y)));
        EXPECT_TRUE(IsWhite(image.pixel(591, y)));
        EXPECT_TRUE(IsWhite(image.pixel(590, y + 1)));
        EXPECT_TRUE(IsWhite(image.pixel(590, y - 1)));
        EXPECT_TRUE(IsBlack(image.pixel(612, y))); // last dot before x2 - 1
    }
}

TEST_F(DrawGraphTest, SCurveRunsFromTheLowestToTheHighestTotalWithItsTicks) {
    const QImage image = Draw(false, SCurveData());
    // Plot 180..615 by 50..320, costs 1000 to 1900 over 435 pixels.
    // Start at x0 = 180 + Round(24.17) = 204: tick rows 317..321.
    EXPECT_TRUE(IsBlue(image.pixel(204, 317)));
    EXPECT_TRUE(IsBlue(image.pixel(204, 321)));
    EXPECT_TRUE(IsFace(image.pixel(204, 322)));
    EXPECT_FALSE(IsBlue(image.pixel(204, 316)));
    EXPECT_FALSE(IsBlue(image.pixel(203, 319)));
    // Point 1 at (180 + Round(28.03), Round(317.3)) = (208, 317).
    EXPECT_TRUE(IsBlue(image.pixel(208, 317)));
    // Point 50 at (180 + Round(217.5), 185) = (398, 185).
    EXPECT_TRUE(IsBlue(image.pixel(398, 185)));
    EXPECT_FALSE(IsBlue(image.pixel(398, 190)));
    // Point 99 at (587, 53); point 100 at (591, 50) with the end tick on rows 48..52.
    EXPECT_TRUE(IsBlue(image.pixel(587, 53)));
    EXPECT_TRUE(IsBlue(image.pixel(591, 48)));
    EXPECT_TRUE(IsBlue(image.pixel(591, 52)));
    EXPECT_FALSE(IsBlue(image.pixel(591, 47)));
    EXPECT_FALSE(IsBlue(image.pixel(591, 54)));
    EXPECT_FALSE(IsBlue(image.pixel(592, 50)));
    // Ten probability intervals of 27 rows.
    for (int i = 1; i < 10; ++i)
        EXPECT_TRUE(IsBlack(image.pixel(610, 320 - 27 * i))) << i;
}

TEST_F(DrawGraphTest, TextCellsSitAtTheirPositions) {
    const QImage image = Draw(true, HistogramData(), 96, kTextGreen);
    // Cost labels: cells of 16 rows from y2 + 270 div 54 = 325, centred on the ticks.
    EXPECT_TRUE(IsGreen(image.pixel(347, 325)) || IsDark(image.pixel(347, 325)));
    EXPECT_FALSE(IsGreen(image.pixel(347, 324)));
    int left = 347, right = 347;
    while (!IsFace(image.pixel(left - 1, 325)))
        --left;
    while (!IsFace(image.pixel(right + 1, 325)))
        ++right;
    EXPECT_LE(std::abs((left + right) / 2 - 347), 1) << left << " " << right;
    int bottom = 325;
    while (!IsFace(image.pixel(left, bottom + 1)))
        ++bottom;
    EXPECT_EQ(bottom - 325 + 1, 16);
    // Percentage labels end at x1 - 270 div 107 = 78, centred on their lines.
    for (const int y : {275, 230, 185, 50}) {
        SCOPED_TRACE(y);
        EXPECT_TRUE(IsGreen(image.pixel(77, y)) || IsDark(image.pixel(77, y)));
        EXPECT_TRUE(IsFace(image.pixel(78, y)));
        EXPECT_TRUE(IsFace(image.pixel(77, y - 9)));
        EXPECT_FALSE(IsFace(image.pixel(77, y - 8)));
        EXPECT_FALSE(IsFace(image.pixel(77, y + 7)));
        EXPECT_TRUE(IsFace(image.pixel(77, y + 8)));
    }
    // The cost title, 24 rows from y2 + 270 div 11 = 344, centred under the plot.
    left = 347;
    while (!IsFace(image.pixel(left - 1, 344)))
        --left;
    right = 347;
    while (!IsFace(image.pixel(right + 1, 344)))
        ++right;
    EXPECT_LE(std::abs((left + right) / 2 - 347), 1) << left << " " << right;
    EXPECT_FALSE(IsFace(image.pixel(347, 367)));
    EXPECT_TRUE(IsFace(image.pixel(347, 368)));
    EXPECT_TRUE(IsFace(image.pixel(347, 343)));
    // "PROBABILITY %" down the column at x = 20, one cell every 270 div 13 = 20 rows.
    for (int k = 0; k < 13; ++k)
        EXPECT_FALSE(IsFace(image.pixel(20, 50 + 20 * k))) << k;
    EXPECT_TRUE(IsFace(image.pixel(20, 49)));
}

// On a canvas the window's size the last cost label, centred on the plot's
// right edge 17 pixels from the canvas's, would be cut (the labels are at
// least five characters): it ends at the edge instead.  The other labels
// stay centred on their grid lines.
TEST_F(DrawGraphTest, CostLabelsStayWhollyOnTheCanvas) {
    const struct {
        double Lowest, Highest;
        const char* Last; // the last label
    } cases[] = {{1000, 1900, "2.000"},
                 {500, 2480, "2.500"},
                 {1.0e14, 2.15e14, "2.20e+5"},
                 {4.0e9, 4.5e9, "4.600"}};
    for (const bool histogram : {true, false})
        for (const auto& c : cases) {
            SCOPED_TRACE(testing::Message() << c.Last << (histogram ? " histogram" : " S curve"));
            SimulationResult data = HistogramData();
            data.LowestTotal = c.Lowest;
            data.HighestTotal = c.Highest;
            data.ClassWidth = (c.Highest - c.Lowest) / data.ClassCount;
            for (int k = 0; k <= 100; ++k)
                data.CumulativeCosts[k] = c.Lowest + (c.Highest - c.Lowest) * k / 100;
            GraphScale scale = ComputeHistogramScale(data);
            if (!histogram)
                SetProbabilityScale(scale);
            const GraphLayout layout = ScreenGraphLayout(histogram, 96);
            test::RecordingDevice canvas(632, 453, 96);
            QPainter painter(&canvas);
            DrawGraph(painter, histogram, data, scale, layout, QStringLiteral("Arial"), kFaceColour,
                      kBarFillColour);
            painter.end();

            const std::vector<std::string> labels = CostAxisLabels(scale, data.HighestTotal);
            ASSERT_EQ(labels.back(), c.Last);
            const int n = scale.XIntervals;
            const PlotArea& plot = layout.Plot;
            for (int i = 0; i <= n; ++i) {
                SCOPED_TRACE(labels[i]);
                const auto t = canvas.Find(QString::fromStdString(labels[i]));
                ASSERT_TRUE(t);
                const int width = canvas.Right(*t) - canvas.Left(*t);
                const int x = plot.X1() + i * (plot.X2() - plot.X1()) / n;
                if (i < n) {
                    EXPECT_EQ(canvas.Left(*t), x - width / 2);
                } else { // centred on x = 615 each would end at 633 or beyond
                    EXPECT_GT(x - width / 2 + width, 632);
                    EXPECT_EQ(canvas.Right(*t), 632);
                }
            }
            for (const auto& t : canvas.Records().Texts) {
                SCOPED_TRACE(t.Text.toStdString());
                EXPECT_GE(canvas.Left(t), 0);
                EXPECT_LE(canvas.Right(t), 632);
            }
        }
}

TEST_F(DrawGraphTest, SCurveProbabilityTitleIsFiveLinesAtTheColumn) {
    const QImage image = Draw(false, SCurveData(), 96, kTextGreen);
    // Lines every 27 rows from 50 + 3 * 27, left-aligned at x = 10, cells of 20 rows.
    for (int i = 0; i < 5; ++i) {
        const int y = 50 + (3 + i) * 27;
        SCOPED_TRACE(i);
        EXPECT_FALSE(IsFace(image.pixel(10, y)));
        EXPECT_TRUE(IsFace(image.pixel(9, y)));
        EXPECT_FALSE(IsFace(image.pixel(10, y + 19)));
        EXPECT_TRUE(IsFace(image.pixel(10, y + 20)));
    }
    EXPECT_TRUE(IsFace(image.pixel(10, 50 + 3 * 27 - 1)));
}

// A window's font (the graph window's is bold "System") must not reach the
// graph's text.
TEST_F(DrawGraphTest, TextIsRegularWhateverThePaintersFont) {
    QFont bold(QStringLiteral("System"));
    bold.setPixelSize(13);
    bold.setBold(true);
    bold.setItalic(true);
    for (const bool histogram : {true, false}) {
        SCOPED_TRACE(histogram ? "histogram" : "S curve");
        const SimulationResult data = histogram ? HistogramData() : SCurveData();
        EXPECT_EQ(Draw(histogram, data, 96, kFaceColour, bold), Draw(histogram, data));
    }
}

// Where a logical pixel is not a whole number of device pixels, every 1-pixel
// line is the same whole number of device pixels wide wherever it falls.
TEST_F(DrawGraphTest, PensAreEvenOnAScaledScreen) {
    const SimulationResult data = HistogramData();
    const GraphScale scale = ComputeHistogramScale(data);
    const PlotArea plot = ScreenGraphLayout(true, 96).Plot;
    for (const double ratio : {1.25, 1.5, 1.875}) {
        SCOPED_TRACE(ratio);
        QImage image(int(900 * ratio), int(520 * ratio), QImage::Format_RGB32);
        image.setDevicePixelRatio(ratio);
        image.fill(kFaceColour);
        QPainter painter(&image);
        DrawGraph(painter, true, data, scale, ScreenGraphLayout(true, 96), QStringLiteral("Arial"),
                  kFaceColour, kBarFillColour);
        painter.end();
        // The widths of the dark runs across the plot above the bars (the
        // frame's sides and the dotted vertical grid) and down its right end
        // beyond the last bar (the frame's top and bottom and the dotted
        // horizontal grid); two neighbouring rows and columns, to meet the
        // dots of the grid.
        std::vector<int> widths;
        auto runs = [&](int from, int to, auto dark) {
            int run = 0;
            for (int i = from; i <= to; ++i) {
                if (dark(i)) {
                    ++run;
                } else if (run > 0) {
                    widths.push_back(run);
                    run = 0;
                }
            }
        };
        for (const int d : {10, 11}) {
            const int row = int((plot.Y1() + d) * ratio);
            const int column = int((plot.X2() - d + 7) * ratio);
            runs(int(plot.X1() * ratio) - 2, int(plot.X2() * ratio) + 2,
                 [&](int x) { return IsDark(image.pixel(x, row)); });
            runs(int(plot.Y1() * ratio) - 2, int(plot.Y2() * ratio) + 2,
                 [&](int y) { return IsDark(image.pixel(column, y)); });
        }
        ASSERT_GT(widths.size(), 6u);
        for (const int w : widths)
            EXPECT_EQ(w, widths.front());
    }
}

TEST_F(DrawGraphTest, PrinterMeasuresWidenTheOutline) {
    // A printer-like canvas: 1-point outline of 8 pixels, 1-pixel grid.
    const SimulationResult data = HistogramData();
    const GraphScale scale = ComputeHistogramScale(data);
    QImage image(2400, 2000, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    const PlotArea plot{500, 600, 1600, 1000};
    DrawGraph(painter, true, data, scale, plot, QStringLiteral("Arial"), Qt::white, kFaceColour, 50,
              75, 75, 8, 1, 200);
    painter.end();
    int black = 0;
    for (int x = 480; x < 520; ++x)
        black += IsBlack(image.pixel(x, 620)) ? 1 : 0;
    EXPECT_GE(black, 7);
    EXPECT_LE(black, 9);
    // The bars are filled with the face colour, the grid stays one pixel wide.
    EXPECT_EQ(image.pixel(540, 1500), kFaceColour.rgb());
    const int gridX = 500 + 1600 / 10; // first inner vertical line
    EXPECT_TRUE(IsWhite(image.pixel(gridX - 1, 650)) && IsWhite(image.pixel(gridX + 1, 650)));
    EXPECT_TRUE(IsBlack(image.pixel(gridX, 650)) || IsBlack(image.pixel(gridX, 651)));
}

TEST_F(DrawGraphTest, DisplaysSwapBetweenTheHistogramAndTheSCurveOnOneCostAxis) {
    const SimulationResult data = HistogramData();
    QImage image(900, 520, QImage::Format_RGB32);
    image.fill(kFaceColour);
    QPainter painter(&image);
    GraphState state;
    DisplayGraph(painter, state, data, ScreenGraphLayout(true, 120));
    EXPECT_EQ(state.Scale.YTop, 12);
    EXPECT_EQ(state.Plot.Left, 100);
    EXPECT_EQ(state.UnitCaption, "  (thousands)");
    const GraphScale histogram = state.Scale;

    state.ShowingHistogram = false;
    DisplayGraph(painter, state, data, ScreenGraphLayout(false, 96));
    EXPECT_EQ(state.Scale.YStep, 10);
    EXPECT_EQ(state.Scale.YIntervals, 10);
    EXPECT_EQ(state.Scale.XStart, histogram.XStart);
    EXPECT_EQ(state.Scale.XEnd, histogram.XEnd);
    EXPECT_EQ(state.Plot.Left, 180);

    state.ShowingHistogram = true;
    DisplayGraph(painter, state, data, ScreenGraphLayout(true, 96));
    EXPECT_EQ(state.Scale.YStep, histogram.YStep);
    EXPECT_EQ(state.Scale.YTop, 12);
    painter.end();
    EXPECT_TRUE(IsYellow(image.pixel(100, 200))); // the last display drew the bars
}

TEST_F(DrawGraphTest, AnalysedRunDrawsEveryClassAndTheWholeCurve) {
    // 100 evenly spread totals from 1000 to 1900 in 10 classes of 10 % each.
    ResultStore store;
    for (int k = 0; k < 100; ++k)
        store.SetTotal(k, RoundReal6(1000 + 900.0L * k / 99));
    SimulationResult result;
    AnalyzeResults(store, 100, 10, result);
    const GraphScale scale = ComputeHistogramScale(result);
    EXPECT_EQ(scale.YMax, 10);
    EXPECT_EQ(scale.YTop, 12);

    const QImage histogram = Draw(true, result);
    // Class 10 runs from 80 + Round(433.35) = 513 to 80 + Round(482.5) - 1 = 561.
    EXPECT_TRUE(IsBlue(histogram.pixel(513, 200)));
    EXPECT_TRUE(IsYellow(histogram.pixel(540, 200)));
    EXPECT_TRUE(IsBlue(histogram.pixel(561, 200)));
    EXPECT_TRUE(IsWhite(histogram.pixel(563, 200)));
    EXPECT_TRUE(IsBlue(histogram.pixel(540, 95))); // 10 % of 12: 225 pixels high

    const QImage curve = Draw(false, result);
    // From x0 = 180 to the highest total at 180 + Round(391.5) = 572.
    EXPECT_TRUE(IsBlue(curve.pixel(180, 317)));
    EXPECT_TRUE(IsBlue(curve.pixel(184, 317))); // the 1 % point, 1009.09
    EXPECT_TRUE(IsBlue(curve.pixel(572, 48)));
    EXPECT_FALSE(IsBlue(curve.pixel(573, 48)));
    EXPECT_FALSE(IsBlue(curve.pixel(571, 48)));
}

TEST_F(DrawGraphTest, FontCellHeightsMatchTheRequest) {
    QImage image(10, 10, QImage::Format_RGB32);
    for (int height = 10; height <= 120; height += 7) {
        QFont font;
        SetFontCellHeight(font, QStringLiteral("Arial"), height, &image);
        EXPECT_LE(std::abs(QFontMetrics(font, &image).height() - height), 1) << height;
    }
}

TEST_F(DrawGraphTest, RenderedPicturesScaleTheWindowLayout) {
    const SimulationResult data = HistogramData();
    const QImage normal = RenderGraphImage(data, true);
    ASSERT_EQ(normal.size(), QSize(kGraphImageWidth, kGraphImageHeight));
    EXPECT_TRUE(IsBlack(normal.pixel(80, 50)));
    EXPECT_TRUE(IsFace(normal.pixel(79, 50)));
    EXPECT_TRUE(IsBlack(normal.pixel(614, 319)));
    // The title in blue across the top.
    bool blueTitle = false;
    for (int x = 100; x < 530 && !blueTitle; ++x)
        for (int y = 8; y < 41 && !blueTitle; ++y)
            blueTitle = IsBlue(normal.pixel(x, y));
    EXPECT_TRUE(blueTitle);

    // Twice the size: the S curve's frame starts at (360, 100).
    const QImage doubled = RenderGraphImage(SCurveData(), false, {1264, 752});
    ASSERT_EQ(doubled.size(), QSize(1264, 752));
    EXPECT_TRUE(IsBlack(doubled.pixel(360, 200)));
    EXPECT_TRUE(IsFace(doubled.pixel(356, 200)));
    EXPECT_TRUE(IsWhite(doubled.pixel(366, 200)));
    // A wider picture keeps the proportions and centres the graph.
    const QImage wide = RenderGraphImage(data, true, {1264, 376});
    EXPECT_TRUE(IsBlack(wide.pixel(316 + 80, 60)));
    EXPECT_TRUE(IsFace(wide.pixel(316 + 79, 60)));

    EXPECT_TRUE(RenderGraphImage(data, true, {0, 100}).isNull());
    EXPECT_TRUE(RenderGraphImage(data, true, {100, kGraphImageMaxSide + 1}).isNull());
}

TEST(ParseGraphImageSizeTest, AcceptsWidthByHeight) {
    EXPECT_EQ(ParseGraphImageSize("800x600"), (ImageSize{800, 600}));
    EXPECT_EQ(ParseGraphImageSize(" 632 X 376 "), (ImageSize{632, 376}));
    EXPECT_EQ(ParseGraphImageSize("1x10000"), (ImageSize{1, 10000}));
    for (const char* bad : {"", "800", "800x", "x600", "0x600", "-5x600", "800x10001", "800x600x2",
                            "$20x600", "8.5x600", "800*600"})
        EXPECT_EQ(ParseGraphImageSize(bad), std::nullopt) << bad;
}

} // namespace
} // namespace orv
