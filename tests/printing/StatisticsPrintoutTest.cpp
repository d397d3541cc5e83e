/*
 * Paints the statistics pages on a recording device and checks where their texts, lines and boxes
 * land. The fixture computes its figures from a run and a three-item estimate; draw paints one
 * page, and expectText, hasLine and hasRect then look the result up in the device's records.
 * Positions are pixels, so a place given in inches is multiplied by 120 and rounded. Two tests
 * need no page: they check the number formats and the row count and spacing of the sensitivity
 * table.
 */
#include "PrintTestSupport.h"

#include "printing/StatisticsPrintout.h"
#include "simulation/StatisticsText.h"

#include <QPainter>

namespace orv::test {
namespace {

// 120 pixels to the page inch: no position of these pages falls on a half.
constexpr int kWidth = 996;
// The page is 8.3 by 11 inches: 996 / 120 and 1320 / 120.
constexpr int kHeight = 1320;

// Three items of 480 give a sum of likely costs of 1440, from which the contingency checks are
// worked.
Estimate ThreeItems() {
    Estimate e;
    for (int i = 1; i <= 3; ++i) {
        e.Item(i).Description = "Item " + std::to_string(i);
        e.Item(i).LikelyCost = 480;
    }
    e.ItemCount = 3;
    return e;
}

// Line i carries the over-run 1000 - i, so the figures fall from 999 and a row printed with
// another row's figure shows up.
std::vector<SensitivityLine> Lines(int count) {
    std::vector<SensitivityLine> lines;
    for (int i = 1; i <= count; ++i)
        lines.push_back(
            {QStringLiteral("Item %1").arg(i), QStringLiteral("     %1").arg(1000 - i)});
    return lines;
}

class StatisticsPrintoutTest : public PrintTest {
protected:
    TestRun run{100, 1000, 1900};
    Estimate estimate = ThreeItems();
    // Members are initialised in the order they are declared, so figures has to stay below run and
    // estimate.
    StatisticsFigures figures = ComputeStatisticsFigures(run.Result, *run.Store, estimate);
    RecordingDevice device{kWidth, kHeight, 120};

    // The painter ends with this method, before a test reads the records. The row texts come from
    // lines and the item count from items; the two may differ.
    void draw(StatisticsPage page, const std::vector<SensitivityLine>& lines, int items) {
        QPainter painter(&device);
        DrawStatisticsPage(painter, page, run.Result, figures, lines, items, TestContext());
    }
    // The top edge is checked on every call; a left, right or centre2 of 0 and an unset bold are
    // skipped. centre2 is left plus right, twice the centre, so that a centre on a half pixel
    // stays a whole number: 160.5 is passed as 321.
    void expectText(const QString& text, int top, int left, int right, int centre2 = 0,
                    std::optional<bool> bold = std::nullopt, int occurrence = 0) {
        SCOPED_TRACE(text.toStdString());
        const auto t = device.Find(text, occurrence);
        // A missing text ends this helper only; the calling test goes on with its next check.
        ASSERT_TRUE(t);
        EXPECT_EQ(device.Top(*t), top);
        if (left) {
            EXPECT_EQ(device.Left(*t), left);
        }
        if (right) {
            EXPECT_EQ(device.Right(*t), right);
        }
        if (centre2) {
            EXPECT_NEAR(device.Left(*t) + device.Right(*t), centre2, 1);
        }
        if (bold) {
            EXPECT_EQ(t->Font.bold(), *bold);
        }
    }
    // End points are compared in the order given, so the same line drawn from its other end does
    // not match.
    bool hasLine(int x1, int y1, int x2, int y2) const {
        for (const auto& l : device.Records().Lines)
            if (l.Line == QLineF(x1, y1, x2, y2))
                return true;
        return false;
    }
    // Width and height are one less than the pixels covered: a box from 120 up to 900 has its
    // right edge at 899 and a width of 779.
    bool hasRect(int x, int y, int w, int h) const {
        for (const auto& r : device.Records().Rects)
            if (r.Rect == QRectF(x, y, w, h))
                return true;
        return false;
    }
};

TEST(StatisticsFormatsTest, PrintedFormats) {
    const Separators en{',', '.'};
    const Separators de{'.', ','};
    // Table costs are rounded to whole numbers and filled with blanks to ten characters; the
    // trimmed form drops the blanks.
    EXPECT_EQ(TableCostText(12345.67L, en), "    12,346");
    EXPECT_EQ(TrimmedCostText(12345.67L, en), "12,346");
    EXPECT_EQ(TrimmedCostText(-1234567, de), "-1.234.567");
    EXPECT_EQ(TrimmedMomentText(2.5, en), "2.500");
    EXPECT_EQ(TrimmedMomentText(12345.678, en), "12,345.678");
    EXPECT_EQ(TrimmedMomentText(std::nullopt, en), "undefined");
    // Table percentages keep their blanks (the width grows to 12 for four
    // significant digits) and are grouped; the probability
    // of staying below the sum is trimmed and never grouped.
    EXPECT_EQ(TablePercentText(1234.5, en), "    1,234.50 %");
    EXPECT_EQ(TablePercentText(-12.5, en), "      -12.50 %");
    // A percentage without a value leaves its cell empty, whereas a missing moment is spelled out
    // as undefined.
    EXPECT_EQ(TablePercentText(std::nullopt, en), "");
    EXPECT_EQ(ProbabilityPercentText(45.5), "45.50 %");
    EXPECT_EQ(ProbabilityPercentText(1234.5), "1234.50 %");
}

TEST(SensitivityRowsTest, RowsAndSpacingFollowTheItemCount) {
    // The rows stop at 39. The factors fit 6.73 / (0.3 * (rows + 1)) with a ceiling of 0.75: 28
    // rows would give 0.774 and so get 0.75, while 29 rows give 6.73 / 9 = 0.748.
    const struct {
        int Items, Rows;
        long double Factor;
    } cases[] = {{3, 3, 0.75L},        {28, 28, 0.75L},      {29, 29, 6.73L / 9},
                 {39, 39, 6.73L / 12}, {45, 39, 6.73L / 12}, {0, 0, 0.75L}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Items);
        EXPECT_EQ(SensitivityRowsPrinted(c.Items), c.Rows);
        // The factor is taken from the rows printed, not from the items: 45 items are spaced as 39
        // rows.
        EXPECT_NEAR(static_cast<double>(SensitivityRowFactor(c.Rows)),
                    static_cast<double>(c.Factor), 1e-12);
    }
}

TEST_F(StatisticsPrintoutTest, MainPageContingencyBox) {
    draw(StatisticsPage::Main, {}, 3);
    const auto title = device.Find("MAIN  STATISTICS");
    ASSERT_TRUE(title);
    EXPECT_TRUE(title->Font.underline());
    EXPECT_EQ(device.Top(*title), 306);
    EXPECT_NEAR(device.CellHeight(*title), 40, 1); // the nearest the face has
    EXPECT_TRUE(device.Find("Page 1 of 1"));
    EXPECT_FALSE(device.Find("Rank"));

    // Box from 1.0 to 7.5 in, T = 386, bottom T + 315.
    EXPECT_TRUE(hasRect(120, 386, 779, 314));
    // 1020 is 120 + 900, the two sides of the box, so the heading is centred across its whole
    // width.
    expectText("CONTINGENCY  ANALYSIS", 391, 0, 0, 1020, false);
    EXPECT_TRUE(hasLine(120, 422, 899, 422));
    EXPECT_TRUE(hasLine(120, 494, 899, 494));
    EXPECT_TRUE(hasLine(120, 566, 899, 566));
    EXPECT_TRUE(hasLine(540, 530, 899, 530));
    EXPECT_TRUE(hasLine(360, 494, 360, 700));
    EXPECT_TRUE(hasLine(540, 494, 540, 700));
    // This divider starts at 530, not at 494 like the other two, because the heading Required
    // Contingency spans both columns it separates.
    EXPECT_TRUE(hasLine(720, 530, 720, 700));

    // The totals below are worked from 1440, so the test stops here if the sum differs.
    ASSERT_EQ(figures.SumOfLikelyCosts, 1440);
    expectText("Sum of Likely Costs :", 440, 138, 0, 0, true);
    expectText(TableCostText(1440, {}), 440, 0, 882, 0, false);
    expectText("Probability of being less than SLC :", 467, 138, 0, 0, true);
    expectText(QString::fromStdString(PercentText(figures.ProbabilityBelowSLC)), 467, 0, 882, 0,
               false);
    // Each heading's doubled centre is the sum of its column's sides: 120 + 360 = 480 here, 360 +
    // 540 = 900 for the cost and 540 + 900 = 1440 for the heading over two columns.
    expectText("Confidence  Level", 512, 0, 0, 480, true);
    expectText("Desired", 532, 0, 0, 480, true);
    expectText("Total Project", 512, 0, 0, 900, true);
    expectText("Cost", 532, 0, 0, 900, true);
    expectText("Required Contingency", 506, 0, 0, 1440, true);
    expectText("Value", 542, 0, 0, 1260, true);
    expectText("Percent", 542, 0, 0, 1620, true);

    const char* levels[] = {"100 %", "99 %", "95 %", "90 %", "80 %"};
    for (int i = 0; i < 5; ++i) {
        const int top = 578 + 22 * i;
        const ContingencyRow& row = figures.Contingency[static_cast<std::size_t>(i)];
        expectText(levels[i], top, 0, 258, 0, false);
        // The expected total is the sum of likely costs plus the contingency, for the first row
        // 1440 + 460 = 1900.
        expectText(TableCostText(1440.0L + row.ContingencyValue, {}), top, 0, 504);
        expectText(TableCostText(row.ContingencyValue, {}), top, 0, 684);
        expectText(TablePercentText(row.ContingencyPercent, {}), top, 0, 840);
    }
    // The highest total is 1900: 460 over the sum, 31.94 % of it.
    expectText("       460", 578, 0, 684);
    // The loop compares the page with computed figures; literal texts check the figures themselves
    // as well.
    expectText("       31.94 %", 578, 0, 840);
}

// Both boxes run from 330 to 690, which again makes the doubled centre 1020. Captions start 18
// pixels inside the left side, at 348, and values end 18 inside the right, at 672.
TEST_F(StatisticsPrintoutTest, MainPageAveragesAndBasicStatistics) {
    draw(StatisticsPage::Main, {}, 3);
    // Averages: box 2.75 to 5.75 in, T = 761, height 148.
    EXPECT_TRUE(hasRect(330, 761, 359, 147));
    expectText("AVERAGES", 766, 0, 0, 1020, false);
    expectText("Median Cost :", 815, 348, 0, 0, true);
    expectText(TableCostText(figures.MedianCost, {}), 815, 0, 672, 0, false);
    expectText("Mean Cost :", 837, 348, 0, 0, true);
    expectText(TableCostText(run.Result.Mean, {}), 837, 0, 672);
    expectText("At the 99% confidence level this mean", 859, 0, 0, 1020, false);
    expectText(QString::fromStdString(MeanPrecisionSentence(figures.MeanPrecisionText)), 881, 0, 0,
               1020, false);

    // Basic statistics: T = 965, trimmed values ending at 5.6 in.
    EXPECT_TRUE(hasRect(330, 965, 359, 191));
    expectText("BASIC  STATISTICS", 970, 0, 0, 1020);
    const struct {
        const char* Caption;
        QString Value;
    } rows[] = {
        {"Lowest Cost :", "1,000"},
        {"Highest Cost :", "1,900"},
        {"Standard Deviation :", TrimmedCostText(run.Result.StandardDeviation, {})},
        {"Kurtosis :", TrimmedMomentText(run.Result.Kurtosis, {})},
        {"Skewness :", TrimmedMomentText(run.Result.Skewness, {})},
        {"Iterations Run :", "100"},
    };
    for (int i = 0; i < 6; ++i) {
        const int top = 1019 + 22 * i;
        expectText(rows[i].Caption, top, 348, 0, 0, true);
        EXPECT_FALSE(rows[i].Value.startsWith(' '));
        // The first occurrence of a value may be elsewhere on the page.
        bool found = false;
        // Up to three occurrences are tried until one has the right row, right edge and weight. An
        // occurrence that does not exist gives an empty result, so t is tested before it is used.
        for (int k = 0; k < 3 && !found; ++k) {
            const auto t = device.Find(rows[i].Value, k);
            found = t && device.Top(*t) == top && device.Right(*t) == 672 && !t->Font.bold();
        }
        EXPECT_TRUE(found) << rows[i].Caption;
    }
}

// Row i starts 0.4 + 0.3 f (i - 1) inches below T = 386. With 39 rows the step is 20.19 pixels, so
// the last row is 48 + 38 * 20.19 = 815 below T; adding up steps rounded to 20 would give only
// 808.
TEST_F(StatisticsPrintoutTest, SensitivityPageFollowsTheGridAndItsSpacing) {
    const struct {
        int Items;
        int Row2Top; // 0.4 + 0.3 f in below T
        int LastTop;
    } cases[] = {
        {3, 386 + 75, 386 + 102},  // f = 0.75: rows 0.225 in apart
        {45, 386 + 68, 386 + 815}, // 39 rows, f = 6.73 / 12
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Items);
        // The device is shared by both cases, so old records are dropped; otherwise the second
        // case could match rows left by the first.
        device.Records().Texts.clear();
        device.Records().Lines.clear();
        device.Records().Rects.clear();
        draw(StatisticsPage::Sensitivity, Lines(c.Items), c.Items);
        EXPECT_TRUE(device.Find("SENSITIVITY  ANALYSIS"));
        EXPECT_FALSE(device.Find("CONTINGENCY  ANALYSIS"));
        EXPECT_FALSE(device.Find("Probability"));
        const int rows = std::min(c.Items, 39);
        expectText("1", 434, 0, 267, 0, false);
        expectText("Item 1", 434, 309, 0);
        expectText("     999", 434, 0, 747);
        expectText("2", c.Row2Top, 0, 267);
        expectText(QString::number(rows), c.LastTop, 0, 267);
        expectText(QStringLiteral("Item %1").arg(rows), c.LastTop, 309, 0);
        // With 45 items a line for item 40 is supplied, but it must not be printed.
        EXPECT_FALSE(device.Find(QStringLiteral("Item %1").arg(rows + 1)));
        expectText("Rank", 398, 0, 0, 510, true);
        expectText("Description", 398, 0, 0, 894, true);
        expectText("Expected Over-run", 398, 0, 0, 1410, true);
        // The frame and column lines are the same for 3 rows and for 39; only the row spacing
        // changes.
        EXPECT_TRUE(hasRect(219, 386, 587, 843));
        EXPECT_TRUE(hasLine(291, 386, 291, 1229));
        EXPECT_TRUE(hasLine(603, 386, 603, 1229));
    }
}

TEST_F(StatisticsPrintoutTest, SensitivityRowsNeverExceedTheGrid) {
    // The estimate says 5 items but the grid holds 2 rows.
    draw(StatisticsPage::Sensitivity, Lines(2), 5);
    EXPECT_TRUE(device.Find("Item 2"));
    // The rank is looked for by itself, so a third row with a number and no text would fail too.
    EXPECT_FALSE(device.Find("3"));
}

// The groups hold 0 to 33, 34 to 67 and 68 to 100 percent, and lie 282 pixels apart: their
// percentages end at 171, 453 and 735.
TEST_F(StatisticsPrintoutTest, CumulativePageHasAllPercentagesInThreeGroups) {
    draw(StatisticsPage::Cumulative, {}, 3);
    EXPECT_TRUE(device.Find("CUMULATIVE  PROBABILITIES"));
    expectText("NOTE :", 386, 180, 0, 0, true);
    expectText("The indicated probabilities give the likelihood of the total cost being", 386, 252,
               0, 0, true);
    expectText("less than or equal to the shown project costs.", 408, 252, 0, 0, true);

    int percentages = 0;
    for (int k = 0; k <= 100; ++k)
        percentages += device.Count(QStringLiteral("%1 %").arg(k));
    EXPECT_EQ(percentages, 101);
    expectText("0 %", 516, 0, 171, 0, true);
    // The 33 steps from 516 to 1197 are about 20.64 pixels each, so 35 % falls on 537 and 100 %,
    // 32 steps down its group, on 1176.
    expectText("33 %", 1197, 0, 171, 0, false);
    expectText("34 %", 516, 0, 453, 0, false);
    expectText("35 %", 537, 0, 453, 0, true);
    expectText("67 %", 1197, 0, 453, 0, false);
    expectText("68 %", 516, 0, 735, 0, false);
    expectText("100 %", 1176, 0, 735, 0, true);
    // The cost beside 34 % in the second group.
    const QString cost34 = QString::fromStdString(GridCostText(run.Result.CumulativeCosts[34]));
    bool found = false;
    for (int k = 0; k < 3 && !found; ++k) {
        const auto t = device.Find(cost34, k);
        found = t && device.Top(*t) == 516 && device.Right(*t) == 630;
    }
    EXPECT_TRUE(found);

    for (int g = 0; g < 3; ++g) {
        // Occurrence g has to be the heading of group g counted from the left, as its expected
        // centre moves by 282 pixels, 564 when doubled.
        expectText("Probability", 480, 0, 0, 321 + 564 * g, true, g);
        expectText("Project Cost", 480, 0, 0, 603 + 564 * g, true, g);
    }
    EXPECT_TRUE(hasRect(90, 468, 845, 757));
    for (int x : {372, 374, 654, 657})
        EXPECT_TRUE(hasLine(x, 468, x, 1225)) << x;
    // These lines part the two headings of a group and end at 503, above the first row.
    for (int x : {231, 513, 795})
        EXPECT_TRUE(hasLine(x, 468, x, 503)) << x;
}

} // namespace
} // namespace orv::test
