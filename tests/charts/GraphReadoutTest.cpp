/*
 * Checks the readout that turns a pixel column into a cost and back. The forward mapping gives an
 * optional, empty outside the plot or without a usable scale, and the round trip must return the
 * same column.
 */
#include "charts/GraphReadout.h"

#include <gtest/gtest.h>

namespace orv {
namespace {

// Sets just the cost range; the other fields keep their defaults.
GraphScale Scale(double start, double end) {
    GraphScale s;
    s.XStart = start;
    s.XEnd = end;
    return s;
}

TEST(GraphReadout, CostsAndColumnsMapBothWays) {
    const PlotArea plot{50, 10, 400, 200};                // x 50 .. 450
    const GraphScale scale = Scale(1'800'000, 2'600'000); // 2000 a pixel
    struct Case {
        int x;
        double cost;
    } cases[] = {{50, 1'800'000}, {51, 1'802'000}, {250, 2'200'000}, {450, 2'600'000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        // Stops the test before an empty optional is dereferenced below.
        ASSERT_TRUE(CostAtX(c.x, scale, plot).has_value());
        EXPECT_DOUBLE_EQ(*CostAtX(c.x, scale, plot), c.cost);
        EXPECT_EQ(CostX(c.cost, scale, plot), c.x);
    }
    // Every column comes back to itself through its cost.
    for (int x = plot.X1(); x <= plot.X2(); ++x)
        EXPECT_EQ(CostX(*CostAtX(x, scale, plot), scale, plot), x) << x;
}

TEST(GraphReadout, NoCostOutsideThePlotOrWithoutAScale) {
    const PlotArea plot{50, 10, 400, 200};
    EXPECT_FALSE(CostAtX(49, Scale(0, 100), plot));
    // Column 450 still has a cost, so 451 is the first one outside.
    EXPECT_FALSE(CostAtX(451, Scale(0, 100), plot));
    EXPECT_FALSE(CostAtX(100, Scale(100, 100), plot));     // no span
    EXPECT_FALSE(CostAtX(100, Scale(0, 100), PlotArea{})); // not drawn yet
}

} // namespace
} // namespace orv
