/*
 * Checks the printed page of the cost graph, as a histogram and as a cumulative curve, against
 * fixed positions in pixels. One test calls the layout function directly; the others share a
 * fixture that holds a run, an estimate and the window's graph state, which a test may change
 * before it draws. A page goes either to a recording device, whose stored texts, lines and
 * rectangles are then looked up, or to an image, whose pixels are sampled. Drawing has to come
 * before any lookup, as the records are empty until then.
 */
#include "PrintTestSupport.h"

#include "printing/GraphPrintout.h"
#include "printing/StatisticsPrintout.h"

#include <QPainter>

#include <cstdlib>

namespace orv::test {
namespace {

constexpr int kWidth = 996; // 120 pixels to the page inch
constexpr int kHeight = 1320;

// Items are filled from index 1, and ItemCount is set by hand to match. The likely costs add up to
// 3 * 480 = 1440, which the histogram test reads back as "1,440".
Estimate ThreeItems() {
    Estimate e;
    for (int i = 1; i <= 3; ++i)
        e.Item(i).LikelyCost = 480;
    e.ItemCount = 3;
    return e;
}

// Left plus width gives the same right edge for both kinds of graph: 165 + 595 and 265 + 495 are
// both 760, or 7.6 in at 100 pixels to the inch, and 198 + 714 and 318 + 594 are both 912 at 120.
TEST(PrintedGraphLayoutTest, PlotEndsAtSevenPointSixInches) {
    const struct {
        bool Histogram;
        int Width, Height;
        PlotArea Plot;
        int Tick, CostTitle, ProbabilityTitle, Column, Outline;
    } cases[] = {
        {true, 830, 1100, {165, 360, 595, 400}, 17, 25, 25, 85, 1},
        {false, 830, 1100, {265, 360, 495, 400}, 17, 25, 18, 85, 1},
        {true, 996, 1320, {198, 432, 714, 480}, 20, 30, 30, 102, 2},
        {false, 996, 1320, {318, 432, 594, 480}, 20, 30, 22, 102, 2},
    };
    for (const auto& c : cases) {
        // Gives each case its own number in a failure message: 8301 is the 830-pixel histogram,
        // 8300 the curve of the same width.
        SCOPED_TRACE(c.Width * 10 + c.Histogram);
        const GraphLayout l = PrintedGraphLayout(c.Histogram, PageScaleOf(c.Width, c.Height));
        EXPECT_EQ(l.Plot.Left, c.Plot.Left);
        EXPECT_EQ(l.Plot.Top, c.Plot.Top);
        EXPECT_EQ(l.Plot.Width, c.Plot.Width);
        EXPECT_EQ(l.Plot.Height, c.Plot.Height);
        EXPECT_EQ(l.TickLabelHeight, c.Tick);
        EXPECT_EQ(l.CostTitleHeight, c.CostTitle);
        EXPECT_EQ(l.ProbabilityTitleHeight, c.ProbabilityTitle);
        EXPECT_EQ(l.ProbabilityTitleColumn, c.Column);
        EXPECT_EQ(l.OutlinePenWidth, c.Outline);
        EXPECT_EQ(l.GridPenWidth, 1);
    }
}

class GraphPrintoutTest : public PrintTest {
protected:
    // The totals are evenly spread, so their mean is the midpoint (1000 + 1900) / 2 = 1450, which
    // the summary rows expect.
    TestRun run{100, 1000, 1900};
    Estimate estimate = ThreeItems();
    GraphState window;

    GraphPrintoutTest() {
        // The page prints the scale held in the window state, so it is computed from the run
        // before anything is drawn. A test that turns to the curve has to replace both the scale
        // and the flag.
        window.Scale = ComputeHistogramScale(run.Result);
        window.ShowingHistogram = true;
    }
    void draw(RecordingDevice& device) {
        QPainter painter(&device);
        DrawGraphPage(painter, window, run.Result, *run.Store, estimate, TestContext());
    }
    QImage image() {
        QImage page = WhitePage(kWidth, kHeight);
        QPainter painter(&page);
        DrawGraphPage(painter, window, run.Result, *run.Store, estimate, TestContext());
        // The painter has to let go of the image before it is saved and returned.
        painter.end();
        if (const char* dir = std::getenv("ORV_PRINT_PNG_DIR"))
            page.save(QStringLiteral("%1/graph-%2.png")
                          .arg(dir)
                          .arg(window.ShowingHistogram ? "histogram" : "scurve"));
        return page;
    }
    // Compares the geometry alone; pen and brush do not matter here.
    static bool hasRect(RecordingDevice& d, QRectF r) {
        for (const auto& x : d.Records().Rects)
            if (x.Rect == r)
                return true;
        return false;
    }
};

TEST_F(GraphPrintoutTest, HistogramPageTitlePlotAndSummary) {
    RecordingDevice device(kWidth, kHeight, 120);
    draw(device);
    const auto title = device.Find("Overall  Cost  Distribution");
    ASSERT_TRUE(title);
    EXPECT_TRUE(title->Font.underline());
    EXPECT_EQ(device.Top(*title), 372);
    // Left plus right is twice the centre: 1026 / 2 = 513, the column of the summary box's
    // divider. The pixel of tolerance allows for an odd text width.
    EXPECT_NEAR(device.Left(*title) + device.Right(*title), 1026, 1);
    EXPECT_TRUE(device.Find("Page 1 of 1"));
    EXPECT_TRUE(device.Find("PROJECT COST  (thousands)"));
    EXPECT_TRUE(device.Find("P")); // the letters of "PROBABILITY %" down the column
    // The white plot with its frame from 1.65 in to 7.6 in, 3.6 in down, 4 in high.
    EXPECT_TRUE(hasRect(device, QRectF(198, 432, 713, 479)));
    // The summary box and its divider.
    EXPECT_TRUE(hasRect(device, QRectF(180, 1092, 665, 150)));
    bool divider = false;
    for (const auto& l : device.Records().Lines)
        divider |= l.Line == QLineF(513, 1092, 513, 1242);
    EXPECT_TRUE(divider);

    const StatisticsFigures figures = ComputeStatisticsFigures(run.Result, *run.Store, estimate);
    const struct {
        const char* Left;
        QString LeftValue;
        const char* Right;
        QString RightValue;
    } rows[] = {
        {"Lowest Cost :", "1,000",
         "Standard Deviation :", TrimmedCostText(run.Result.StandardDeviation, {})},
        {"Highest Cost :", "1,900", "Kurtosis :", TrimmedMomentText(run.Result.Kurtosis, {})},
        {"Mean Cost :", "1,450", "Skewness :", TrimmedMomentText(run.Result.Skewness, {})},
        // The same figures as the statistics window's.
        {"Median Cost :", TrimmedCostText(figures.MedianCost, {}),
         "Sum of Likely Costs :", TrimmedCostText(figures.SumOfLikelyCosts, {})},
        {"Iterations :", "100",
         "Prob. of being < SLC :", ProbabilityPercentText(figures.ProbabilityBelowSLC)},
    };
    // Tries up to four occurrences of a text, since the same characters may also stand elsewhere
    // on the page, and checks the weight of the first one found at the wanted place. A zero for
    // left or right leaves that edge unchecked: labels are matched by their left edge, values by
    // their right.
    auto at = [&](const QString& text, int top, int left, int right, bool bold) {
        for (int k = 0; k < 4; ++k) {
            const auto t = device.Find(text, k);
            if (t && device.Top(*t) == top && (!left || device.Left(*t) == left) &&
                (!right || device.Right(*t) == right))
                return t->Font.bold() == bold;
        }
        return false;
    };
    for (int i = 0; i < 5; ++i) {
        // The rows run from 1104 to 1212. The columns keep 18 pixels clear of the divider at 513:
        // left values end at 495 and right labels start at 531.
        const int top = 1104 + 27 * i;
        EXPECT_TRUE(at(rows[i].Left, top, 198, 0, true)) << rows[i].Left;
        EXPECT_TRUE(at(rows[i].LeftValue, top, 0, 495, false)) << rows[i].Left;
        EXPECT_TRUE(at(rows[i].Right, top, 531, 0, true)) << rows[i].Right;
        EXPECT_TRUE(at(rows[i].RightValue, top, 0, 828, false)) << rows[i].Right;
    }
    EXPECT_EQ(TrimmedCostText(figures.SumOfLikelyCosts, {}), "1,440");
}

TEST_F(GraphPrintoutTest, SCurvePageStartsThePlotAtTwoPointSixFiveInches) {
    SetProbabilityScale(window.Scale);
    window.ShowingHistogram = false;
    RecordingDevice device(kWidth, kHeight, 120);
    draw(device);
    EXPECT_TRUE(device.Find("Cumulative  Probability"));
    EXPECT_FALSE(device.Find("Overall  Cost  Distribution"));
    EXPECT_TRUE(hasRect(device, QRectF(318, 432, 593, 479)));
    for (const char* line : {"PROBABILITY", "OF BEING", "LESS THAN", "INDICATED", "COST"}) {
        const auto t = device.Find(line);
        ASSERT_TRUE(t) << line;
        // 102 and 22 are the title column and title height that the layout test lists for the
        // curve at this page size.
        EXPECT_EQ(device.Left(*t), 102);
        EXPECT_TRUE(t->Font.bold());
        EXPECT_EQ(device.CellHeight(*t), 22);
    }
    EXPECT_TRUE(device.Find("100.00"));
}

TEST_F(GraphPrintoutTest, WindowScaleIsPrintedNotRecomputed) {
    // A scale of the window's that differs from the computed one.
    window.Scale.XStart = 900;
    // The values have to agree with each other: 900 + 6 * 200 = 2100. Steps of 200 from 900 pass
    // over 1000, so a "1.000" on the page would come from some other scale.
    window.Scale.XStep = 200;
    window.Scale.XIntervals = 6;
    window.Scale.XEnd = 2100;
    RecordingDevice device(kWidth, kHeight, 120);
    draw(device);
    EXPECT_TRUE(device.Find("0.900"));
    EXPECT_TRUE(device.Find("2.100"));
    EXPECT_FALSE(device.Find("1.000"));

    // A window that has not drawn yet gets the computed histogram scale.
    EXPECT_EQ(PrintedGraphScale(GraphState{}, run.Result).XStep,
              ComputeHistogramScale(run.Result).XStep);
    GraphState sCurve;
    sCurve.ShowingHistogram = false;
    EXPECT_EQ(PrintedGraphScale(sCurve, run.Result).YTop, 100);
}

TEST_F(GraphPrintoutTest, PaperBarsInTheFaceColourInsideABlackFrame) {
    const QImage page = image();
    // Frame edges of the plot (2-pixel pen centred on the edges).
    EXPECT_TRUE(IsDark(page.pixel(198, 600)));
    EXPECT_TRUE(IsDark(page.pixel(911, 600)));
    EXPECT_TRUE(IsDark(page.pixel(500, 432)));
    // Each class holds 10 %: the bars reach the same height; inside a bar the
    // face colour, above it white.
    int face = 0;
    // Counts exact matches along one row, 32 pixels above the plot's end at 912. More than 500 of
    // the 710 columns must match, which leaves room for columns of another colour, such as
    // outlines.
    for (int x = 200; x < 910; ++x)
        face += page.pixel(x, 880) == kFaceColour.rgb();
    EXPECT_GT(face, 500);
    EXPECT_EQ(page.pixel(560, 440), qRgb(255, 255, 255));

    window.ShowingHistogram = false;
    SetProbabilityScale(window.Scale);
    const QImage curve = image();
    int blue = 0;
    // A pixel counts as blue by its blue and red parts alone. The plot is 594 columns wide, so a
    // line crossing all of it with one such pixel per column would pass the limit of 400.
    for (int y = 432; y < 912; ++y)
        for (int x = 318; x < 912; ++x)
            blue += qBlue(curve.pixel(x, y)) > 200 && qRed(curve.pixel(x, y)) < 80;
    EXPECT_GT(blue, 400); // the curve crosses the plot
}

} // namespace
} // namespace orv::test
