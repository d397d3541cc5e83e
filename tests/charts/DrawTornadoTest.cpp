/*
 * Checks the tornado chart at three levels: how many bars fit a height, how a value is written,
 * and what is painted. The drawing test paints three bars into an in-memory image, then searches
 * pixel bands for the bar colours, so it checks positions and lengths without a reference picture.
 * Its fixture sets up the GUI application once for the suite, before the test body runs.
 */
#include "GuiApplication.h"

#include "charts/DrawTornado.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace orv {
namespace {

class DrawTornadoTest : public testing::Test {
protected:
    static void SetUpTestSuite() { test::EnsureGuiApplication(); }
};

TEST(TornadoBarsShown, KeepsARowForTheNoteWhenBarsAreLeftOut) {
    TornadoStyle style;
    style.MinRowHeight = 10;
    struct Case {
        // With rows of 10 in a height of 100, ten bars fit exactly; an eleventh costs a row for
        // the note, leaving 9.
        int count, height, shown;
    } cases[] = {{5, 100, 5}, {10, 100, 10}, {11, 100, 9}, {200, 100, 9}, {3, 5, 0}, {0, 100, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.count << " bars in " << c.height);
        EXPECT_EQ(TornadoBarsShown(c.count, c.height, style), c.shown);
    }
}

TEST(TornadoValueText, UsesTheDecimalSeparator) {
    EXPECT_EQ(TornadoValueText({QString(), -0.4567, 12.34, false}, ','),
              QStringLiteral("-0,46  (12,3 %)"));
}

// Pixel columns of a colour in row band y0 .. y1.
std::pair<int, int> ColumnsOf(const QImage& image, const QColor& colour, int y0, int y1) {
    // A colour that is not found leaves hi at -1, which the ASSERT_GE checks catch before lengths
    // are computed.
    int lo = image.width(), hi = -1;
    for (int y = y0; y < y1; ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y) == colour) {
                lo = std::min(lo, x);
                hi = std::max(hi, x);
            }
    return {lo, hi};
}

TEST_F(DrawTornadoTest, BarsGrowFromTheCentreLineByTheirSign) {
    QImage image(400, 100, QImage::Format_RGB32);
    image.fill(Qt::white);
    TornadoStyle style;
    style.MinRowHeight = 20;
    {
        // The inner scope destroys the painter, ending painting before the pixels are read.
        QPainter painter(&image);
        DrawTornado(painter, QRect(0, 0, 400, 100),
                    {{QStringLiteral("Up"), 0.8, 64, false},
                     {QStringLiteral("Down"), -0.4, 16, true},
                     {QStringLiteral("Small"), 0.2, 4, false}},
                    style);
    }
    const auto up = ColumnsOf(image, style.ItemColour, 0, 40);
    const auto down = ColumnsOf(image, style.EventColour, 40, 80);
    ASSERT_GE(up.second, 0);
    ASSERT_GE(down.second, 0);
    // The event's bar ends where the item's starts (the centre), on the
    // other side, half as long: the largest magnitude fills half the column.
    EXPECT_LE(down.second, up.first);
    const int upLength = up.second - up.first + 1, downLength = down.second - down.first + 1;
    EXPECT_NEAR(downLength * 2, upLength, 2);
    const auto small = ColumnsOf(image, style.ItemColour, 80, 100);
    EXPECT_EQ(small.first, up.first);
    // 0.2 is a quarter of 0.8; multiplying by 4 also multiplies pixel rounding, hence the
    // tolerance.
    EXPECT_NEAR((small.second - small.first + 1) * 4, upLength, 4);
}

} // namespace
} // namespace orv
