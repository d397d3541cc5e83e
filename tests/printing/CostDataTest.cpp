/*
 * Checks the printed cost table, first its page counts, cost texts and measures as plain
 * calculations, then the pages as drawn. EstimateWith makes the data, RecordCostData prints it
 * through PrintCostData with one recording device for each page, and the tests read texts, fonts
 * and rules back from the records. The test for wide texts also draws its page into an image, to
 * measure the ink of the rules. Fixed coordinates hold for a page of kPageWidth by kPageHeight;
 * the wide-text test runs at several resolutions and compares with the rules it finds.
 */
#include "PrintTestSupport.h"

#include "printing/CostDataPrintout.h"

#include "charts/GraphLayout.h"

#include <QPainter>

namespace orv::test {
namespace {

// Items count from 1 and their costs are multiples of the number, so item 4 prints 4,000, 3,600,
// 6,000 and 4,532. The distribution cycles through three values, so its text repeats from row to
// row.
Estimate EstimateWith(int count) {
    Estimate e;
    for (int i = 1; i <= count; ++i) {
        CostItem& item = e.Item(i);
        item.Description = "Item " + std::to_string(i);
        item.LikelyCost = 1000.0 * i;
        item.LowCost = 900.0 * i;
        item.HighCost = 1500.0 * i;
        item.ExpectedCost = 1133.0 * i;
        item.Distribution = static_cast<DistributionType>(i % 3);
    }
    e.ItemCount = static_cast<std::int16_t>(count);
    e.Heading = TestContext().Heading;
    return e;
}

// The count is items / 31 rounded up: 62 items fill two pages and the 63rd starts a third. No
// items give no page.
TEST(CostDataPagesTest, ThirtyOneItemsToAPage) {
    const std::pair<int, int> cases[] = {{0, 0},  {1, 1},  {30, 1}, {31, 1}, {32, 2},
                                         {62, 2}, {63, 3}, {93, 3}, {94, 4}, {100, 4}};
    for (auto [items, pages] : cases)
        EXPECT_EQ(CostDataPageCount(items), pages) << items << " items";
}

// Halves go away from zero, 2.5 to 3 and -2.5 to -3, unlike the row pitch, where 22.5 becomes 22.
TEST(CostDataFormatTest, CostsAreTrimmedGroupedAndRounded) {
    const Separators english{',', '.'};
    const Separators german{'.', ','};
    const struct {
        double Value;
        Separators Sep;
        const char* Text;
    } cases[] = {
        {12345.67, english, "12,346"},
        {-1234567.4, english, "-1,234,567"},
        {999, english, "999"},
        {2.5, english, "3"},
        {-2.5, english, "-3"},
        {0, english, "0"},
        {1234567, german, "1.234.567"},
        // Eleven digits still fit the width of 15.
        {12e9, english, "12,000,000,000"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PrintedCostText(c.Value, c.Sep), c.Text) << c.Value;
}

TEST(CostDataGeometryTest, TableBelowTheHeadingAndRowsOfPointTwoTwoFive) {
    const CostTableGeometry g = CostTableGeometryFor(PageScaleOf(kPageWidth, kPageHeight));
    EXPECT_EQ(g.TitleTop, 240); // 130 + 110
    EXPECT_EQ(g.TableTop, 280);
    EXPECT_EQ(g.HeaderRule, 310);
    EXPECT_EQ(g.TableBottom, 1050);
    EXPECT_EQ(g.RowPitch, 22); // 22.5 rounds to even
    // The last row of a full page stays inside the box.
    EXPECT_LT(g.HeaderRule + 31 * g.RowPitch + 14, g.TableBottom);
}

// Every page of a printout, recorded on its own device.
struct RecordedJob {
    // Held by pointer because the painter keeps the address of its device, which must not move
    // when the vector grows.
    std::vector<std::unique_ptr<RecordingDevice>> Pages;
    bool Completed = false;
};

// The first page is made here, before printing starts, and newPage adds the others. It refuses
// when the page about to be added has the number refuseAtPage; the first one it can add is page 2,
// so the default 0 refuses nothing.
RecordedJob RecordCostData(const Estimate& estimate, int refuseAtPage = 0) {
    RecordedJob job;
    job.Pages.push_back(std::make_unique<RecordingDevice>(kPageWidth, kPageHeight));
    auto painter = std::make_unique<QPainter>(job.Pages.back().get());
    const NewPageFunction newPage = [&] {
        if (static_cast<int>(job.Pages.size()) + 1 == refuseAtPage)
            return false;
        // A painter works on one device at a time, so it must end the old page before it begins
        // the new one. A refusal returns earlier and leaves it active for the final end().
        painter->end();
        job.Pages.push_back(std::make_unique<RecordingDevice>(kPageWidth, kPageHeight));
        painter->begin(job.Pages.back().get());
        return true;
    };
    job.Completed = PrintCostData(*painter, estimate, TestContext(), newPage);
    painter->end();
    return job;
}

// The item numbers printed in the first column of a page.
std::vector<int> ItemNumbersOn(const RecordingDevice& page) {
    std::vector<int> numbers;
    for (const auto& t : page.Records().Texts) {
        bool ok = false;
        const int n = t.Text.toInt(&ok);
        // Being a number is not enough: item 1's low cost prints as 900, which also converts. The
        // right edge at 105 marks the first column, and this position fits the standard test page
        // only.
        if (ok && page.Right(t) == 105)
            numbers.push_back(n);
    }
    return numbers;
}

TEST_F(PrintTest, PagesHoldThirtyOneItemsAndNumbersRunOn) {
    const struct {
        int Items;
        std::vector<int> RowsPerPage;
    } cases[] = {{1, {1}}, {31, {31}}, {32, {31, 1}}, {100, {31, 31, 31, 7}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Items);
        const RecordedJob job = RecordCostData(EstimateWith(c.Items));
        EXPECT_TRUE(job.Completed);
        ASSERT_EQ(job.Pages.size(), c.RowsPerPage.size());
        // Kept outside the page loop, so numbering that began again at 1 on a new page would fail.
        int next = 1;
        for (std::size_t p = 0; p < job.Pages.size(); ++p) {
            const RecordingDevice& page = *job.Pages[p];
            const std::vector<int> numbers = ItemNumbersOn(page);
            ASSERT_EQ(numbers.size(), static_cast<std::size_t>(c.RowsPerPage[p]));
            for (int n : numbers)
                EXPECT_EQ(n, next++);
            EXPECT_TRUE(
                page.Find(QStringLiteral("Page %1 of %2").arg(p + 1).arg(job.Pages.size())));
            EXPECT_TRUE(page.Find("PROJECT COST DATA"));
            EXPECT_TRUE(page.Find(PageFooterText()));
            EXPECT_TRUE(page.Find("Bridge over the Orval"));
        }
    }
}

TEST_F(PrintTest, CellsSitInTheirColumnsRowByRow) {
    Estimate e = EstimateWith(31);
    e.Item(31).Description = "Steelwork";
    e.Item(31).LikelyCost = 1234567.4;
    e.Item(31).LowCost = -250.4;
    e.Item(31).HighCost = 2000000;
    e.Item(31).ExpectedCost = 1411111.6;
    e.Item(31).Distribution = DistributionType::LogNormal;
    const RecordedJob job = RecordCostData(e);
    const RecordingDevice& page = *job.Pages[0];

    // Row 31 starts 31 pitches of 22 below the header rule at 310.
    const int top = 310 + 31 * 22;
    const struct {
        const char* Text;
        // Centre2 is twice the centre, left plus right edge, so that half pixels stay whole
        // numbers: 1290 means a centre at 645.
        int Left, Right, Centre2; // one of them is checked, the others are 0
    } cells[] = {
        {"31", 0, 105, 0},        {"Steelwork", 135, 0, 0}, {"1,234,567", 0, 410, 0},
        {"-250", 0, 500, 0},      {"2,000,000", 0, 590, 0}, {"LogNormal", 0, 0, 1290},
        {"1,411,112", 0, 770, 0},
    };
    for (const auto& c : cells) {
        SCOPED_TRACE(c.Text);
        std::optional<RecordedText> t;
        // The same text can occur in several rows, as LogNormal does, so the occurrences are tried
        // in turn until one lies on row 31 at 310 + 682 = 992. If none does, t stays empty and the
        // assertion below fails.
        for (int k = 0; k < 40 && !t; ++k)
            if (const auto f = page.Find(c.Text, k); !f || page.Top(*f) == top)
                t = f;
        ASSERT_TRUE(t);
        EXPECT_FALSE(t->Font.bold());
        if (c.Left) {
            EXPECT_EQ(page.Left(*t), c.Left);
        }
        if (c.Right) {
            EXPECT_EQ(page.Right(*t), c.Right);
        }
        if (c.Centre2) {
            EXPECT_NEAR(page.Left(*t) + page.Right(*t), c.Centre2, 1);
        }
    }
    // The first row one pitch below the header rule.
    const auto first = page.Find("Item 1");
    ASSERT_TRUE(first);
    EXPECT_EQ(page.Top(*first), 332);

    // Captions bold, centred on the columns' centres, 0.1 in below the top.
    const std::pair<const char*, int> captions[] = {
        {"Item", 195},       {"Description", 450},   {"Likely Cost", 750}, {"Low Cost", 930},
        {"High Cost", 1110}, {"Distribution", 1290}, {"Exp. Cost", 1470}};
    for (auto [caption, centre2] : captions) {
        SCOPED_TRACE(caption);
        const auto t = page.Find(caption);
        ASSERT_TRUE(t);
        EXPECT_TRUE(t->Font.bold());
        EXPECT_EQ(page.Top(*t), 290);
        EXPECT_NEAR(page.Left(*t) + page.Right(*t), centre2, 1);
    }
    const auto title = page.Find("PROJECT COST DATA");
    ASSERT_TRUE(title);
    EXPECT_TRUE(title->Font.underline());
    EXPECT_EQ(page.Top(*title), 240);
    EXPECT_EQ(page.CellHeight(*title), 22); // 16 points
}

// The runs of dark pixels along the pixel row y: the rules' ink.
std::vector<std::pair<int, int>> DarkRuns(const QImage& image, int y) {
    // Runs are half open: dark pixels at 5, 6 and 9 give {5, 7} and {9, 10}. So second is the
    // first free pixel after the ink.
    std::vector<std::pair<int, int>> runs;
    for (int x = 0; x < image.width(); ++x) {
        if (!IsDark(image.pixel(x, y)))
            continue;
        if (!runs.empty() && runs.back().second == x)
            ++runs.back().second;
        else
            runs.emplace_back(x, x + 1);
    }
    return runs;
}

// Costs of ten and more digits, the largest stored reals and a description
// of 30 wide letters cross the column rules in the body font: they are
// printed smaller, just small enough to stay between the rules' ink, on the
// row's baseline and at the column's alignment.  Texts that fit keep the
// body font and their places.
TEST_F(PrintTest, WideCellTextsShrinkToStayBetweenTheRules) {
    Estimate e = EstimateWith(4);
    const auto setCosts = [&](int i, double likely, double low, double high, double expected) {
        e.Item(i).LikelyCost = likely;
        e.Item(i).LowCost = low;
        e.Item(i).HighCost = high;
        e.Item(i).ExpectedCost = expected;
    };
    setCosts(1, 4500000000.0, 4000000000.0, 5000000000.0, 4500000000.0);
    setCosts(2, 123456789012.0, -123456789012.0, 987654321098.0, 123456789012.0);
    setCosts(3, kReal6Max, -kReal6Max, kReal6Max, -kReal6Max);
    e.Item(3).Description = std::string(30, 'W');
    // Item 4 fits: "Item 4", 4,000, 3,600, 6,000 and 4,532.
    for (int dpi : {100, 216, 300}) {
        SCOPED_TRACE(dpi);
        const int width = RoundToInt(8.3L * dpi);
        const int height = 11 * dpi;
        RecordingDevice page(width, height, dpi);
        {
            QPainter painter(&page);
            DrawCostDataPage(painter, e, 1, TestContext());
        }
        QImage image = WhitePage(width, height);
        {
            QPainter painter(&image);
            DrawCostDataPage(painter, e, 1, TestContext());
        }
        const CostTableGeometry g = CostTableGeometryFor(PageScaleOf(page));
        // Below the last item the rows are empty: only the rules are inked.
        const auto rules = DarkRuns(image, g.HeaderRule + 8 * g.RowPitch);
        // Six rules between the columns and the two sides of the box. With any other count the
        // column indices below would not fit.
        ASSERT_EQ(rules.size(), 8u);

        std::vector<RecordedText> cells;
        // Takes the rows of the four items, whose tops lie one to four pitches below the header
        // rule. The captions lie above it and drop out. In drawing order, text k then belongs to
        // row k / 7 and column k % 7.
        for (const RecordedText& t : page.Records().Texts)
            if (page.Top(t) > g.HeaderRule && page.Top(t) < g.HeaderRule + 5 * g.RowPitch)
                cells.push_back(t);
        ASSERT_EQ(cells.size(), 4u * 7u);
        const QFont body = cells[3 * 7].Font; // item 4's number
        for (std::size_t k = 0; k < cells.size(); ++k) {
            const RecordedText& t = cells[k];
            const std::size_t row = k / 7;
            const std::size_t column = k % 7;
            SCOPED_TRACE(t.Text.toStdString());
            const auto [free1, free2] =
                std::pair(rules[column].second, rules[column + 1].first); // ink ends, begins
            EXPECT_GE(page.Left(t), free1);
            EXPECT_LE(page.Right(t), free2);
            EXPECT_EQ(t.Baseline.y(), cells[row * 7].Baseline.y());
            const RecordedText& fitting = cells[3 * 7 + column];
            // Item 4, the item numbers and the distribution names fit anyway and must not shrink.
            if (row == 3 || column == 0 || column == 5) {
                EXPECT_EQ(t.Font.pixelSize(), body.pixelSize());
                continue;
            }
            // The alignment is kept; one pixel size more would cross a rule.
            int room = 0;
            if (column == 1) { // left-aligned at 1.35 in
                EXPECT_EQ(page.Left(t), page.Left(fitting));
                room = free2 - page.Left(t);
            } else { // right-aligned
                EXPECT_EQ(page.Right(t), page.Right(fitting));
                room = page.Right(t) - free1;
            }
            if (t.Font.pixelSize() < body.pixelSize()) {
                QFont larger = t.Font;
                larger.setPixelSize(t.Font.pixelSize() + 1);
                // Together with the border checks above this pins the size from both sides: the
                // text fits, but at one pixel more it would be wider than the room between its
                // fixed edge and the opposite rule.
                EXPECT_GT(QFontMetrics(larger, &page).horizontalAdvance(t.Text), room);
            } else {
                // Body size is accepted where a text may fit: item 1's cells, whose ten digits
                // depend on the resolution, and the short description "Item 2". Item 3's wide
                // cells and item 2's costs must have shrunk.
                EXPECT_FALSE(row == 2 || (row == 1 && column > 1)) << "printed in the body font";
            }
        }
    }
}

TEST_F(PrintTest, TableRulesRunFromTheTopToTenAndAHalfInches) {
    const RecordedJob job = RecordCostData(EstimateWith(3));
    const RecordingDevice& page = *job.Pages[0];
    std::vector<int> verticals;
    bool headerRule = false;
    for (const auto& l : page.Records().Lines) {
        // The rules end at 1049, the last pixel row before the table's bottom at 1050. The box is
        // recorded as a rectangle, so its sides are not among these six lines.
        if (l.Line.x1() == l.Line.x2() && l.Line.y1() == 280 && l.Line.y2() == 1049)
            verticals.push_back(static_cast<int>(l.Line.x1()));
        headerRule |=
            l.Line.y1() == 310 && l.Line.y2() == 310 && l.Line.x1() == 75 && l.Line.x2() == 779;
    }
    EXPECT_EQ(verticals, (std::vector<int>{120, 330, 420, 510, 600, 690}));
    EXPECT_TRUE(headerRule);
    bool box = false;
    for (const auto& r : page.Records().Rects)
        box |= r.Rect == QRectF(75, 280, 704, 769);
    EXPECT_TRUE(box);
}

TEST_F(PrintTest, RefusedNewPageStopsTheJob) {
    // 70 items need three pages, 31 + 31 + 8. Refusing the second leaves the first one alone, and
    // PrintCostData reports the job as not completed.
    const RecordedJob job = RecordCostData(EstimateWith(70), 2);
    EXPECT_FALSE(job.Completed);
    EXPECT_EQ(job.Pages.size(), 1u);
}

TEST_F(PrintTest, EmptyEstimateDrawsNothing) {
    const RecordedJob job = RecordCostData(EstimateWith(0));
    EXPECT_TRUE(job.Completed);
    // The page exists because RecordCostData makes it in advance. Having nothing to print counts
    // as completed, not as a failure.
    EXPECT_TRUE(job.Pages[0]->Records().Texts.empty());
}

} // namespace
} // namespace orv::test
