/*
 * Checks the drawing of several S curves in one graph by painting made-up runs into an image and
 * reading pixels back. Curve() builds runs whose costs rise evenly, so the place of a percentage
 * point follows from the scale and the plot area, and ColourNear() then looks for the run's colour
 * there. The last test compares the colours and dash patterns themselves, without drawing.
 */
#include "GuiApplication.h"

#include "charts/DrawOverlay.h"
#include "charts/GraphLayout.h"
#include "charts/GraphReadout.h"
#include "charts/GraphScale.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace orv {
namespace {

class DrawOverlayTest : public testing::Test {
protected:
    static void SetUpTestSuite() { test::EnsureGuiApplication(); }
};

// An S curve from `low` rising by `step` a percent, ten equal classes.
SimulationResult Curve(double low, double step) {
    SimulationResult r;
    r.ClassCount = 10;
    r.LowestTotal = low;
    r.HighestTotal = low + 100 * step;
    r.ClassWidth = 10 * step;
    for (int k = 1; k <= 10; ++k)
        r.ClassPercents[static_cast<std::size_t>(k - 1)] = 10;
    // 101 points, both ends included: Curve(1000, 8) runs from 1000 to 1800 and holds 1400 at 50
    // %.
    for (int k = 0; k <= 100; ++k)
        r.CumulativeCosts[static_cast<std::size_t>(k)] = low + step * k;
    return r;
}

// Whether a pixel within `radius` of (x, y) has colour `c`.
bool ColourNear(const QImage& image, int x, int y, const QColor& c, int radius = 2) {
    // The match is exact, so a blended edge pixel doesn't count; radius 2 looks at up to 25
    // pixels.
    for (int dx = -radius; dx <= radius; ++dx)
        for (int dy = -radius; dy <= radius; ++dy)
            if (image.pixelColor(x + dx, y + dy) == c)
                return true;
    return false;
}

TEST_F(DrawOverlayTest, OneScaleForAllRunsAndEachCurveInItsColour) {
    const SimulationResult a = Curve(1000, 8), b = Curve(1300, 10);
    const std::vector<OverlayRun> runs = {{&a, QStringLiteral("base")},
                                          {&b, QStringLiteral("revised")}};
    GraphScale scale = OverlayScale(runs);
    // The axis takes in both: 1000 .. 2300.
    EXPECT_LE(scale.XStart, 1000);
    EXPECT_GE(scale.XEnd, 2300);
    SetProbabilityScale(scale);
    const GraphLayout layout = ScreenGraphLayout(false, 96);
    QImage image(632, 376, QImage::Format_RGB32);
    image.fill(kFaceColour);
    {
        // The block ends the painter before the image is read.
        QPainter painter(&image);
        DrawOverlay(painter, false, runs, scale, layout, QStringLiteral("Arial"), kFaceColour,
                    kBarFillColour);
    }
    const PlotArea& plot = layout.Plot;
    for (int k : {20, 50, 70}) {
        SCOPED_TRACE(k);
        // Rows count downwards: with the plot's bottom at 320 and a height of 270, 20 % lies on
        // row 266.
        const int y = plot.Y2() - plot.Height * k / 100;
        EXPECT_TRUE(ColourNear(image,
                               CostX(a.CumulativeCosts[static_cast<std::size_t>(k)], scale, plot),
                               y, OverlayColour(0)));
        // The second curve is dashed: look along a short stretch of it.
        bool found = false;
        // Up to seven points, 17 % to 23 % for the first k, so that a gap at one of them doesn't
        // fail the test.
        for (int j = k - 3; j <= k + 3 && !found; ++j)
            found = ColourNear(image,
                               CostX(b.CumulativeCosts[static_cast<std::size_t>(j)], scale, plot),
                               plot.Y2() - plot.Height * j / 100, OverlayColour(1));
        EXPECT_TRUE(found);
    }
    // The legend holds a sample of each colour.
    int legendRed = 0;
    for (int x = plot.X2() - 200; x < plot.X2(); ++x)
        for (int y = plot.Y2() - 60; y < plot.Y2(); ++y)
            legendRed += image.pixelColor(x, y) == OverlayColour(1);
    EXPECT_GT(legendRed, 5);
}

TEST_F(DrawOverlayTest, ColoursAndDashesDifferForEveryRunShown) {
    // Each pair is compared once; a colour or a dash pattern may come back, but not both together.
    for (int i = 0; i < kMaxOverlayRuns; ++i)
        for (int j = i + 1; j < kMaxOverlayRuns; ++j)
            EXPECT_FALSE(OverlayColour(i) == OverlayColour(j) && OverlayDash(i) == OverlayDash(j))
                << i << " " << j;
    EXPECT_EQ(OverlayColour(0), kCurveColour);
    EXPECT_EQ(OverlayDash(0), Qt::SolidLine);
}

} // namespace
} // namespace orv
