/*
 * Checks the arithmetic behind the graph axes, from a simulation result to steps, interval counts,
 * end points, labels and titles, and the pixel layout for a screen resolution. Totals builds the
 * input, ComputeHistogramScale turns it into both axes, and the label functions read the resulting
 * scale. SetProbabilityScale then replaces the percent axis of an existing scale. The expected
 * values are mostly compared exactly, so a change in rounding or in a threshold shows up here.
 */
#include "charts/GraphScale.h"
#include "charts/GraphLayout.h"
#include "core/Real6.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace orv {
namespace {

// Builds a result with ten equal classes between the two totals. Class 10 holds 10 per cent, so a
// test that needs another largest class must clear that entry first.
SimulationResult Totals(double lowest, double highest) {
    SimulationResult data;
    data.ClassCount = 10;
    data.LowestTotal = lowest;
    data.HighestTotal = highest;
    data.ClassWidth = (highest - lowest) / 10;
    data.ClassPercents[9] = 10; // class 10
    return data;
}

// One row of input totals and the axis expected from them. The end is the start plus intervals
// times step: 10000 + 7 * 500 = 13500.
struct CostAxisCase {
    const char* name;
    double lowest;
    double highest;
    double step;
    int intervals;
    double start;
    double end;
    const char* title;
    const char* firstLabel;
    const char* lastLabel;
};

TEST(ComputeHistogramScaleTest, CostAxisExamples) {
    // The raw step is a ninth of the range: 3000 / 9 = 333.3 becomes 500. The interval count is
    // the whole steps in the range plus one, so a highest total of 1000000 that falls on a grid
    // line still gets another interval, up to 1020000.
    const CostAxisCase cases[] = {
        // Raw step 100: its logarithm is just under 2, so the ratio is 10.
        {"1000 to 1900", 1000, 1900, 100, 10, 1000, 2000, "PROJECT COST  (thousands)", "1.000",
         "2.000"},
        {"10000 to 13000", 10000, 13000, 500, 7, 10000, 13500, "PROJECT COST  (thousands)", "10.00",
         "13.50"},
        // Nine intervals from 1100 end at 2000, below 2010: a tenth is added.
        {"1195 to 2010", 1195, 2010, 100, 10, 1100, 2100, "PROJECT COST  (thousands)", "1.100",
         "2.100"},
        // No spread: the range becomes 1 % of the lowest total.
        {"all totals equal", 100, 100, 2, 1, 100, 102, "PROJECT COST", "100.0", "102.0"},
        {"highest exactly 1 000 000", 900000, 1000000, 20000, 6, 900000, 1020000,
         "PROJECT COST  (thousands)", "900.0", "1020.0"},
        {"highest 1 000 001", 900000, 1000001, 20000, 6, 900000, 1020000,
         "PROJECT COST  (millions)", "0.900", "1.020"},
        {"billions", 2e9, 3e9, 2e8, 6, 2e9, 3.2e9, "PROJECT COST  (billions)", "2.000", "3.200"},
        {"below a thousand", 40, 980, 200, 5, 0, 1000, "PROJECT COST", "0.000", "1000.0"},
    };
    for (const CostAxisCase& c : cases) {
        SCOPED_TRACE(c.name);
        const SimulationResult data = Totals(c.lowest, c.highest);
        const GraphScale scale = ComputeHistogramScale(data);
        EXPECT_EQ(scale.XStep, c.step);
        EXPECT_EQ(scale.XIntervals, c.intervals);
        EXPECT_EQ(scale.XStart, c.start);
        EXPECT_EQ(scale.XEnd, c.end);
        EXPECT_GE(scale.XEnd, c.highest);
        // The unit follows the highest total, not the axis end: with a highest of exactly 1000000
        // the title says thousands, although the last label is 1020.0.
        EXPECT_EQ(CostAxisTitle(c.highest), c.title);
        const std::vector<std::string> labels = CostAxisLabels(scale, c.highest);
        // There is a label at both ends, so one more than intervals. The assertion also keeps
        // front and back from being called on an empty vector.
        ASSERT_EQ(labels.size(), static_cast<std::size_t>(c.intervals + 1));
        // Decimals are chosen label by label: one axis runs from 0.000 to 1000.0.
        EXPECT_EQ(labels.front(), c.firstLabel);
        EXPECT_EQ(labels.back(), c.lastLabel);
    }
}

TEST(ComputeHistogramScaleTest, ElevenThousandsLabelsFrom1000To2000) {
    const GraphScale scale = ComputeHistogramScale(Totals(1000, 1900));
    const std::vector<std::string> expected = {"1.000", "1.100", "1.200", "1.300", "1.400", "1.500",
                                               "1.600", "1.700", "1.800", "1.900", "2.000"};
    EXPECT_EQ(CostAxisLabels(scale, 1900), expected);
}

TEST(ComputeHistogramScaleTest, PercentAxisExamples) {
    struct Case {
        double largest;
        double step;
        int intervals;
        double top;
        const char* lastLabel;
    };
    // Here the raw step is a tenth of the largest percentage, and again one interval is added to
    // the whole steps: 2.04 gives 0.25, 8 whole steps, 9 intervals and a top of 2.25.
    const Case cases[] = {
        {7.3, 1, 8, 8, "8.00"},        // raw 0.73: the probability rule goes to the decade 0.1
        {10, 2, 6, 12, "12.00"},       // raw 1: ratio 1, step 2
        {100, 10, 11, 110, "110.00"},  // raw 10: logarithm just below 1, ratio 10
        {2.5, 0.25, 11, 2.75, "2.75"}, // ratio 2.5 stays at 2.5 times the decade
        {2.04, 0.25, 9, 2.25, "2.25"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.largest);
        SimulationResult data = Totals(1000, 1900);
        // Without this the 10 per cent from Totals would outweigh cases such as 7.3.
        data.ClassPercents[9] = 0;
        data.ClassPercents[2] = c.largest;
        data.ClassPercents[3] = c.largest / 2;
        const GraphScale scale = ComputeHistogramScale(data);
        EXPECT_EQ(scale.YMax, c.largest);
        EXPECT_EQ(scale.YStep, RoundReal6(c.step));
        EXPECT_EQ(scale.YIntervals, c.intervals);
        EXPECT_EQ(scale.YTop, RoundReal6(c.top));
        const std::vector<std::string> labels = ProbabilityAxisLabels(scale);
        ASSERT_EQ(labels.size(), static_cast<std::size_t>(c.intervals + 1));
        EXPECT_EQ(labels.front(), "0.00");
        EXPECT_EQ(labels.back(), c.lastLabel);
    }
}

TEST(ComputeHistogramScaleTest, LargestClassIsTakenOnlyFromTheUsedClasses) {
    SimulationResult data = Totals(1000, 1900);
    data.ClassCount = 5;
    // Clears the class that Totals filled, so just the two entries below matter. Index 4 is the
    // last used class and index 5 the first one to be ignored.
    data.ClassPercents = {};
    data.ClassPercents[4] = 7.3; // class 5
    data.ClassPercents[5] = 50;  // beyond ClassCount: left over from an earlier run
    EXPECT_EQ(ComputeHistogramScale(data).YMax, 7.3);
}

TEST(NiceStepTest, RoundsUpToTwoTwoAndAHalfFiveOrTen) {
    struct Case {
        double raw;
        StepRule rule;
        double step;
    };
    // The raw step is split into a decade and a ratio, and the ratio goes up to the next allowed
    // value: 333.3333 is 3.33 times 100, so 5 times 100. An exact ratio of 2, 2.5 or 5 stays, and
    // anything just above moves on. Under the cost rule the decade does not drop below 1, so 0.73
    // and 0.1 both give 2.
    const Case cases[] = {
        {100, StepRule::CostAxis, 100}, // logarithm just below 2
        {10, StepRule::CostAxis, 10},
        {1, StepRule::CostAxis, 2},
        {333.3333, StepRule::CostAxis, 500},
        {50, StepRule::CostAxis, 50}, // ratio exactly 5
        {50.001, StepRule::CostAxis, 100},
        {25, StepRule::CostAxis, 25}, // ratio exactly 2.5
        {25.01, StepRule::CostAxis, 50},
        {20, StepRule::CostAxis, 20}, // ratio exactly 2
        {20.01, StepRule::CostAxis, 25},
        {0.73, StepRule::CostAxis, 2},        // decade 1 under the cost rule
        {0.73, StepRule::ProbabilityAxis, 1}, // decade 0.1 under the probability rule
        {0.1, StepRule::CostAxis, 2},
        {0.1, StepRule::ProbabilityAxis, 0.2},
        {0.04, StepRule::ProbabilityAxis, 0.05},
        {7.3, StepRule::ProbabilityAxis, 10}, // rules agree from 1 upwards
        {1e9 / 9, StepRule::CostAxis, 2e8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.raw << (c.rule == StepRule::CostAxis ? " cost" : " probability"));
        // Steps such as 0.2 and 0.05 have no exact binary form, so the expected value gets the
        // same rounding before the exact comparison.
        EXPECT_EQ(NiceStep(c.raw, c.rule), RoundReal6(c.step));
    }
}

// Infinity, though positive, gets the same fallback of 1 as zero, negative numbers and NaN.
TEST(NiceStepTest, StepForARawStepThatIsNotPositiveIsOne) {
    for (double raw : {0.0, -3.0, std::numeric_limits<double>::quiet_NaN(),
                       std::numeric_limits<double>::infinity()})
        EXPECT_EQ(NiceStep(raw, StepRule::CostAxis), 1) << raw;
}

// One per cent of a zero total is still zero, so widening the range that way cannot help here. The
// axis must nevertheless have a positive length and an interval.
TEST(ComputeHistogramScaleTest, ZeroTotalsGiveAUsableAxis) {
    SimulationResult data = Totals(0, 0);
    const GraphScale scale = ComputeHistogramScale(data);
    EXPECT_GT(scale.XEnd, scale.XStart);
    EXPECT_GE(scale.XIntervals, 1);
}

// Totals that are not finite, or whose range is not, ask for more cost
// intervals than the 16-bit count holds: it stays at its largest value (the
// extra interval for a highest total past the end used to wrap it to 0).
TEST(ComputeHistogramScaleTest, IntervalCountNeverWraps) {
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const struct {
        const char* name;
        double lowest;
        double highest;
        int intervals;
    } cases[] = {
        {"infinite highest", 0, inf, 65535},
        {"range past the stored real's", -kReal6Max, kReal6Max, 65535},
        {"infinite lowest", -inf, 0, 65535},
        {"NaN", nan, nan, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SimulationResult data = Totals(c.lowest, c.highest);
        const GraphScale scale = ComputeHistogramScale(data);
        EXPECT_EQ(scale.XIntervals, c.intervals);
        // The label count must follow the capped interval count without wrapping: 65535 intervals
        // give 65536 labels.
        EXPECT_EQ(CostAxisLabels(scale, c.highest).size(), std::size_t(c.intervals) + 1);
    }
}

TEST(SetProbabilityScaleTest, KeepsTheCostAxis) {
    GraphScale scale = ComputeHistogramScale(Totals(1195, 2010));
    // SetProbabilityScale changes its argument in place, so the copy is needed to compare the cost
    // axis afterwards.
    const GraphScale histogram = scale;
    SetProbabilityScale(scale);
    EXPECT_EQ(scale.YMax, 100);
    EXPECT_EQ(scale.YStep, 10);
    // A fixed axis of 0 to 100 has no extra interval, whereas a histogram with a largest class of
    // 100 gets 11 intervals and a top of 110.
    EXPECT_EQ(scale.YIntervals, 10);
    EXPECT_EQ(scale.YTop, 100);
    EXPECT_EQ(scale.XStep, histogram.XStep);
    EXPECT_EQ(scale.XStart, histogram.XStart);
    EXPECT_EQ(scale.XEnd, histogram.XEnd);
    EXPECT_EQ(scale.XIntervals, histogram.XIntervals);
    EXPECT_EQ(ProbabilityAxisLabels(scale).back(), "100.00");
}

TEST(UnitDivisorTest, ChosenFromTheHighestTotal) {
    struct Case {
        double highest;
        double divisor;
        const char* caption;
    };
    // Each limit belongs to the smaller unit: 1000 stays undivided, 1e6 stays in thousands and 1e9
    // in millions, and the next larger value switches.
    const Case cases[] = {
        {1000, 1, ""},
        {1000.5, 1e3, "  (thousands)"},
        {1e6, 1e3, "  (thousands)"},
        {1000001, 1e6, "  (millions)"},
        {1e9, 1e6, "  (millions)"},
        {1e9 + 1, 1e9, "  (billions)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.highest);
        const CostUnit unit = UnitDivisor(c.highest);
        EXPECT_EQ(unit.Divisor, c.divisor);
        EXPECT_EQ(unit.Caption, c.caption);
    }
}

TEST(ScreenGraphLayoutTest, SmallLayoutOnlyAt96PixelsPerInch) {
    struct Case {
        bool histogram;
        int ppi;
        PlotArea plot;
        int tick, costTitle, probabilityTitle, column;
    };
    // The larger plot is the small one times 1.25 with halves going to even: 50 becomes 62.5, then
    // 62, and 270 becomes 337.5, then 338. It is the same at 72, 120 and 144 pixels per inch. Text
    // heights shrink as the resolution grows, 33 at 72 against 16 at 144, while the histogram's
    // title column grows from 15 to 30 and the S curve's stays at 10.
    const Case cases[] = {
        {true, 96, {80, 50, 535, 270}, 16, 24, 24, 20},
        {false, 96, {180, 50, 435, 270}, 16, 24, 20, 10}, // 19.5 goes to the even 20
        {true, 120, {100, 62, 669, 338}, 20, 30, 30, 25},
        {false, 120, {225, 62, 544, 338}, 20, 30, 25, 10},
        {true, 144, {100, 62, 669, 338}, 16, 25, 25, 30},  // 16.5 goes to the even 16
        {false, 144, {225, 62, 544, 338}, 16, 25, 20, 10}, // 20.5 goes to 20
        {true, 72, {100, 62, 669, 338}, 33, 50, 50, 15},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.ppi << (c.histogram ? " histogram" : " S curve"));
        const GraphLayout layout = ScreenGraphLayout(c.histogram, c.ppi);
        EXPECT_EQ(layout.Plot.Left, c.plot.Left);
        EXPECT_EQ(layout.Plot.Top, c.plot.Top);
        EXPECT_EQ(layout.Plot.Width, c.plot.Width);
        EXPECT_EQ(layout.Plot.Height, c.plot.Height);
        EXPECT_EQ(layout.TickLabelHeight, c.tick);
        EXPECT_EQ(layout.CostTitleHeight, c.costTitle);
        EXPECT_EQ(layout.ProbabilityTitleHeight, c.probabilityTitle);
        EXPECT_EQ(layout.ProbabilityTitleColumn, c.column);
        EXPECT_EQ(layout.OutlinePenWidth, 1);
        EXPECT_EQ(layout.GridPenWidth, 1);
    }
}

// Both 1.5 and 2.5 give 2, and the layout sizes above depend on this. Converting NaN or an
// out-of-range value straight to int is undefined in C++, so NaN must give 0 and 1e12 must stop at
// 1000000000.
TEST(RoundToIntTest, HalvesGoToTheEvenNeighbour) {
    EXPECT_EQ(RoundToInt(0.5L), 0);
    EXPECT_EQ(RoundToInt(1.5L), 2);
    EXPECT_EQ(RoundToInt(2.5L), 2);
    EXPECT_EQ(RoundToInt(-2.5L), -2);
    EXPECT_EQ(RoundToInt(2.5000001L), 3);
    EXPECT_EQ(RoundToInt(1e12L), 1000000000);
    EXPECT_EQ(RoundToInt(std::nanl("")), 0);
}

} // namespace
} // namespace orv
