#include "help/WindowPlacement.h"

#include <gtest/gtest.h>

namespace orv::help {
namespace {

TEST(WindowPlacementTest, CentresOnTheOpenerAndStaysWhollyOnScreen) {
    const QRect screen(0, 0, 1280, 1024);
    const QMargins frame(1, 20, 1, 1); // a title bar 20 pixels high
    struct Case {
        const char* name;
        QSize size;
        QRect opener;
        QRect available;
        QRect expected;
    };
    // In the second case centring would put the frame's left edge at 1000 + (640 - 302) / 2 =
    // 1169; the screen allows 1280 - 302 = 978, so the contents start at 979.
    const Case cases[] = {
        // the frame, 302 x 221, at 100 + (640 - 302) / 2 and 100 + (480 - 221) / 2
        {"centred", {300, 200}, {100, 100, 640, 480}, screen, {270, 249, 300, 200}},
        {"opener near the bottom right",
         {300, 200},
         {1000, 900, 640, 480},
         screen,
         {1280 - 1 - 300, 1024 - 1 - 200, 300, 200}},
        {"opener beyond the top left",
         {300, 200},
         {-600, -400, 640, 480},
         screen,
         {1, 20, 300, 200}},
        // the help window's 580 rows on a screen with a 30-pixel panel below
        {"taller than the room below the opener",
         {820, 580},
         {320, 600, 640, 400},
         {0, 0, 1280, 994},
         {230, 994 - 1 - 580, 820, 580}},
        {"larger than the screen keeps its title bar on it",
         {1400, 1100},
         {0, 0, 1280, 1024},
         screen,
         {1, 20, 1400, 1100}},
        {"second screen",
         {300, 200},
         {1300, 100, 640, 480},
         {1280, 0, 1024, 768},
         {1470, 249, 300, 200}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PlacedGeometry(c.size, frame, c.opener, c.available), c.expected);
    }
}

TEST(WindowPlacementTest, TheHelpWindowOpensBesideItsOpenerOrCoversTheLeastOfIt) {
    const QRect screen(0, 0, 1280, 1024);
    const QMargins frame(1, 20, 1, 1);
    struct Case {
        const char* name;
        QSize size;
        QRect opener;
        QRect expected;
    };
    const Case cases[] = {
        {"room on the right", {300, 200}, {100, 100, 400, 300}, {501, 120, 300, 200}},
        {"room on the left only", {300, 200}, {900, 100, 380, 300}, {599, 120, 300, 200}},
        {"tops aligned, moved up to stay on screen", {300, 200}, {100, 900, 400, 124},
         {501, 1024 - 1 - 200, 300, 200}},
        {"room below only", {300, 200}, {0, 100, 1280, 300}, {1, 420, 300, 200}},
        {"room above only", {300, 200}, {0, 700, 1280, 324}, {1, 700 - 221 + 20, 300, 200}},
        // The 820 x 580 help window and the 640 x 461 main window centred on 1280 x 1024:
        // no side has room; the screen's bottom right corner covers 503 x 330 of the main
        // window's 642 x 482 frame, where centring covered all of it.
        {"no room beside", {820, 580}, {319, 271, 642, 482}, {459, 443, 820, 580}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QRect placed = PlacedBeside(c.size, frame, c.opener, screen);
        EXPECT_EQ(placed, c.expected);
        EXPECT_TRUE(screen.contains(placed.marginsAdded(frame)));
    }
}

} // namespace
} // namespace orv::help
