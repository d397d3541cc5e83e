#include "PrintTestSupport.h"

#include "printing/PageFrame.h"

#include <QPainter>

// fontconfig keeps a small allocation from its initialisation until exit
// (the application object of these tests lives until then); not ours to free.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig\n";
}

namespace orv::test {
namespace {

TEST(PageScaleTest, PageIsTakenAsEightPointThreeByElevenInches) {
    const struct {
        int Width, Height;
        double X, Y;
        int Col4275, Row106, Points10, Points5, Points1;
    } cases[] = {
        // 100 pixels to the inch: 4.275 in is 427.5, rounded to the even 428.
        {830, 1100, 100, 100, 428, 1060, 14, 7, 1},
        // A4 at 600 dpi (printable width and height of a typical driver).
        {4760, 6814, 4760 / 8.3, 6814 / 11.0, 2452, 6566, 86, 43, 9},
        // Landscape: the layout stretches with the page.
        {1100, 830, 1100 / 8.3, 830 / 11.0, 567, 800, 10, 5, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Width);
        const PageScale s = PageScaleOf(c.Width, c.Height);
        EXPECT_NEAR(s.X, c.X, 1e-9);
        EXPECT_NEAR(s.Y, c.Y, 1e-9);
        EXPECT_EQ(s.Col(4.275L), c.Col4275);
        EXPECT_EQ(s.Row(10.6L), c.Row106);
        EXPECT_EQ(s.Points(10), c.Points10);
        EXPECT_EQ(s.Points(5), c.Points5);
        EXPECT_EQ(s.Points(1), c.Points1);
    }
}

TEST_F(PrintTest, PageScaleIsTakenFromTheDevice) {
    const QImage image = WhitePage(996, 1320);
    const PageScale s = PageScaleOf(image);
    EXPECT_NEAR(s.X, 120, 1e-9);
    EXPECT_NEAR(s.Y, 120, 1e-9);
}

TEST(HeadingDateTest, FullMonthNameDayWithoutZeroAndYear) {
    EXPECT_EQ(HeadingDateText(QDate(2026, 12, 5), QLocale::c()), "December 5, 2026");
    EXPECT_EQ(HeadingDateText(QDate(2027, 1, 31), QLocale::c()), "January 31, 2027");
    EXPECT_EQ(HeadingDateText(QDate(), QLocale::c()), "");
}

TEST(HeadingDateTest, OtherLocalesInTheirOwnOrder) {
    struct Case {
        QLocale locale;
        const char* text;
    } cases[] = {
        {QLocale(QLocale::German, QLocale::Germany), "2. Januar 2027"},
        {QLocale(QLocale::German, QLocale::Germany), "1. M\u00e4rz 2026"},
        {QLocale(QLocale::English, QLocale::UnitedStates), "January 2, 2027"},
        {QLocale(QLocale::English, QLocale::UnitedKingdom), "2 January 2027"},
    };
    const QDate dates[] = {QDate(2027, 1, 2), QDate(2026, 3, 1), QDate(2027, 1, 2),
                           QDate(2027, 1, 2)};
    for (std::size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(HeadingDateText(dates[i], cases[i].locale), QString::fromUtf8(cases[i].text));
}

TEST(HeadingDateTest, TodayIsTheDateOfPrinting) {
    const PrintContext c = CurrentPrintContext(ProjectHeading{}, Separators{});
    EXPECT_EQ(c.Date, QDate::currentDate());
}

// The frame of one page with a heading on a device of 100 pixels per inch.
class FrameTest : public PrintTest {
protected:
    RecordingDevice device{kPageWidth, kPageHeight};
    PageScale scale = PageScaleOf(kPageWidth, kPageHeight);

    void drawFrame(const PrintContext& context, int page = 2, int pages = 3) {
        QPainter painter(&device);
        PrintCanvas canvas(painter, context.FontFamily);
        PrintPageTop(canvas, scale, page, pages, context);
        PrintPageFooter(canvas, scale);
    }
};

TEST_F(FrameTest, LabelHeadingAndFooterSitWhereThePageInchesSay) {
    drawFrame(TestContext());

    const auto label = device.Find("Page 2 of 3");
    ASSERT_TRUE(label);
    EXPECT_EQ(device.Right(*label), 780);
    EXPECT_EQ(device.Top(*label), 75);
    EXPECT_EQ(device.CellHeight(*label), 14);
    EXPECT_FALSE(label->Font.bold());

    // Labels bold at 0.9 and 4.9 in; rows 10 px below the box top (130),
    // then 30 px apart.
    const struct {
        const char* Text;
        int Left, Top;
    } labels[] = {{"Project :", 90, 140},         {"Client :", 90, 170}, {"Estimate :", 90, 200},
                  {"Project Number :", 490, 140}, {"Date :", 490, 170},  {"Estimator :", 490, 200}};
    for (const auto& l : labels) {
        SCOPED_TRACE(l.Text);
        const auto t = device.Find(l.Text);
        ASSERT_TRUE(t);
        EXPECT_EQ(device.Left(*t), l.Left);
        EXPECT_EQ(device.Top(*t), l.Top);
        EXPECT_TRUE(t->Font.bold());
    }
    // Values regular, right-aligned to 4.6 and 7.65 in.
    const struct {
        const char* Text;
        int Right, Top;
    } values[] = {{"Bridge over the Orval", 460, 140},
                  {"County Council", 460, 170},
                  {"EST/7", 460, 200},
                  {"P-1234", 765, 140},
                  {"December 5, 2026", 765, 170},
                  {"J. Smith", 765, 200}};
    for (const auto& v : values) {
        SCOPED_TRACE(v.Text);
        const auto t = device.Find(v.Text);
        ASSERT_TRUE(t);
        EXPECT_EQ(device.Right(*t), v.Right);
        EXPECT_EQ(device.Top(*t), v.Top);
        EXPECT_FALSE(t->Font.bold());
    }

    const auto footer = device.Find(PageFooterText());
    ASSERT_TRUE(footer);
    EXPECT_TRUE(PageFooterText().startsWith("Orvalis program"));
    EXPECT_EQ(device.Top(*footer), 1060);
    EXPECT_EQ(device.CellHeight(*footer), 7);
    const int centre2 = device.Left(*footer) + device.Right(*footer);
    EXPECT_NEAR(centre2, 855, 1); // centred on 427.5
}

TEST_F(FrameTest, BoxLinesAndPenOfOnePoint) {
    drawFrame(TestContext());
    const auto& rects = device.Records().Rects;
    // The box: 0.75 .. 7.8 in across, 1.3 in down, three rows of 0.3 in;
    // a rectangle (x1, y1, x2, y2) covers x1 .. x2 - 1.
    bool box = false;
    for (const auto& r : rects)
        if (r.Rect == QRectF(75, 130, 704, 89) && r.Brush.style() == Qt::NoBrush)
            box = r.Pen.width() == 1 && r.Pen.color() == Qt::black;
    EXPECT_TRUE(box);
    int divider = 0, rows = 0;
    for (const auto& l : device.Records().Lines) {
        if (l.Line.x1() == 475 && l.Line.x2() == 475 && l.Line.y1() == 130 && l.Line.y2() == 219)
            ++divider;
        for (int y : {160, 190, 220})
            if (l.Line.y1() == y && l.Line.y2() == y && l.Line.x1() == 75 && l.Line.x2() == 779)
                ++rows;
    }
    EXPECT_EQ(divider, 1);
    EXPECT_EQ(rows, 3);
}

TEST_F(FrameTest, EmptyFieldsPrintNothingButTheLabels) {
    PrintContext c = TestContext();
    c.Heading = ProjectHeading{};
    drawFrame(c, 1, 1);
    EXPECT_TRUE(device.Find("Page 1 of 1"));
    EXPECT_TRUE(device.Find("Project :"));
    EXPECT_TRUE(device.Find("Estimator :"));
    EXPECT_TRUE(device.Find("December 5, 2026"));
    // Label page, six labels, the date, the footer.
    EXPECT_EQ(device.Records().Texts.size(), 9u);
}

TEST_F(FrameTest, LongValueRunsLeftAcrossItsLabelUncut) {
    PrintContext c = TestContext();
    c.Heading.ProjectName = std::string(40, 'W');
    c.Heading.ClientName = "Caf\xE9 M\xFCller"; // Windows-1252 bytes
    drawFrame(c);
    const auto name = device.Find(QString(40, 'W'));
    ASSERT_TRUE(name);
    EXPECT_EQ(device.Right(*name), 460);
    EXPECT_LT(device.Left(*name), 90); // across the label at 0.9 in
    EXPECT_TRUE(device.Find(QString::fromUtf8("Café Müller")));
}

TEST_F(PrintTest, TextRowsKeepTheirOwnSteppingWhereTheLinesRoundOtherwise) {
    // 1119 pixels down: 0.3 in is 30.52 (31) per step, while the lines at
    // 0.6 and 0.9 in round to 61 and 92 below the box top.
    RecordingDevice device(830, 1119);
    const PageScale scale = PageScaleOf(830, 1119);
    {
        QPainter painter(&device);
        PrintCanvas canvas(painter, "Arial");
        PrintPageTop(canvas, scale, 1, 1, TestContext());
    }
    const int top = scale.Row(1.3L);
    EXPECT_EQ(top, 132);
    const auto estimate = device.Find("Estimate :");
    ASSERT_TRUE(estimate);
    EXPECT_EQ(device.Top(*estimate), top + 10 + 31 + 31);
    bool line61 = false, line92 = false;
    for (const auto& l : device.Records().Lines) {
        line61 |= l.Line.y1() == top + 61 && l.Line.y2() == top + 61;
        line92 |= l.Line.y1() == top + 92 && l.Line.y2() == top + 92;
    }
    EXPECT_TRUE(line61);
    EXPECT_TRUE(line92);
}

TEST_F(PrintTest, FrameOnAnImageInksTheBoxEdges) {
    QImage image = WhitePage();
    {
        QPainter painter(&image);
        PrintCanvas canvas(painter, "Arial");
        PrintPageTop(canvas, PageScaleOf(image), 1, 1, TestContext());
    }
    EXPECT_TRUE(IsDark(image.pixel(75, 175)));  // left edge
    EXPECT_TRUE(IsDark(image.pixel(779, 175))); // right edge, last pixel of the box
    EXPECT_FALSE(IsDark(image.pixel(780, 175)));
    EXPECT_TRUE(IsDark(image.pixel(300, 130)));  // top
    EXPECT_TRUE(IsDark(image.pixel(300, 219)));  // bottom
    EXPECT_TRUE(IsDark(image.pixel(475, 150)));  // divider
    EXPECT_FALSE(IsDark(image.pixel(300, 150))); // clear brush: inside stays white
}

} // namespace
} // namespace orv::test
