/*
 * Checks the arithmetic that links likely, low and high cost: percentages and their inverse, the
 * limits on a normal distribution, its derived values, and the expected cost. Results that are
 * costs are compared with values rounded to the 6-byte real, so exact equality can be used where
 * plain double arithmetic would differ in the last digits.
 */
#include "distributions/Distributions.h"

#include "core/Real6.h"

#include <gtest/gtest.h>

#include <cmath>

namespace orv {
namespace {

TEST(Percentages, AreRelativeToTheLikelyCost) {
    EXPECT_DOUBLE_EQ(static_cast<double>(PercentBelow(1000, 800)), 20);
    // Dividing by the likely cost gives (2000 - 800) / 2000 = 60%; dividing by the low cost would
    // give 150%.
    EXPECT_DOUBLE_EQ(static_cast<double>(PercentBelow(2000, 800)), 60);
    EXPECT_DOUBLE_EQ(static_cast<double>(PercentBelow(1000, 0)), 100);
    EXPECT_DOUBLE_EQ(static_cast<double>(PercentAbove(1000, 1500)), 50);
    EXPECT_DOUBLE_EQ(static_cast<double>(PercentAbove(200, 100)), -50);

    // The overloads for an edit buffer take the costs from its fields: 100 / 400 and 300 / 400.
    EditBuffer b;
    b.LikelyCost = 400;
    b.LowCost = 300;
    b.HighCost = 700;
    EXPECT_DOUBLE_EQ(static_cast<double>(PercentBelow(b)), 25);
    EXPECT_DOUBLE_EQ(static_cast<double>(PercentAbove(b)), 75);
}

TEST(Percentages, GiveBackTheCostsRoundedToStoredReals) {
    EXPECT_EQ(LowCostFromPercent(20, 1000), 800.0);
    EXPECT_EQ(HighCostFromPercent(50, 1000), 1500.0);
    // More than 100 percent below gives a negative cost, which is not refused.
    EXPECT_EQ(LowCostFromPercent(150, 1000), -500.0);
    const std::optional<double> third = LowCostFromPercent(100.0L / 3, 300);
    ASSERT_TRUE(third);
    // Equal to its own rounding, so the result is already a stored real; it need not be exactly
    // 200.
    EXPECT_EQ(*third, RoundReal6(*third));
    EXPECT_NEAR(*third, 200, 1e-9);
    // A cost the 6-byte real cannot hold is refused, not stored as infinity.
    EXPECT_FALSE(HighCostFromPercent(100, 1.5e38));
    // 1e30 * (1 + 1e10) is about 1e40, past the limit of roughly 1.7e38.
    EXPECT_FALSE(LowCostFromPercent(-1e12, 1e30));
}

TEST(NormalThreshold, AcceptsLowExactlyThreeTenthsOfLikely) {
    // 0.3L * 100 in extended precision lies just above 30, so a plain
    // comparison would reject this pair.
    EXPECT_TRUE(NormalLowCostIsWideEnough(100, 30));
    EXPECT_TRUE(NormalLowCostIsWideEnough(1000, 300));
    EXPECT_TRUE(NormalLowCostIsWideEnough(10, 3));
    EXPECT_TRUE(NormalLowCostIsWideEnough(1e30, 3e29 * 1.0000001));
    EXPECT_TRUE(NormalLowCostIsWideEnough(100, 99));
    EXPECT_FALSE(NormalLowCostIsWideEnough(100, 29));
    EXPECT_FALSE(NormalLowCostIsWideEnough(100, 29.9999));
    // One unit of the 6-byte real's last place below 30 is already too low.
    EXPECT_FALSE(NormalLowCostIsWideEnough(100, 30 - std::ldexp(1.0, 4 - 39)));
}

// With likely 100 and low 80 the symmetric high cost is 120, and it may be missed by 0.1 either
// way. The tenth itself passes even though 120.1 has no exact binary form.
TEST(NormalSymmetry, AllowsADifferenceOfOneTenth) {
    struct Case {
        double high;
        bool symmetrical;
    };
    const Case cases[] = {
        {120, true},    {120.05, true}, {120.1, true},     {119.9, true},
        {120.2, false}, {119.8, false}, {120.1001, false}, {140, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NormalIsSymmetrical(100, 80, RoundReal6(c.high)), c.symmetrical) << c.high;
    // The same tenth at a larger scale, where the rounding of the costs is
    // coarser.
    EXPECT_TRUE(
        NormalIsSymmetrical(RoundReal6(1234567.8), RoundReal6(1000000.0), RoundReal6(1469135.7)));
    EXPECT_FALSE(
        NormalIsSymmetrical(RoundReal6(1234567.8), RoundReal6(1000000.0), RoundReal6(1469135.8)));
}

TEST(NormalDerivation, SigmaAndSymmetricHighCost) {
    EXPECT_NEAR(NormalSigma(100, 60), 17.197, 0.0005);
    // Sigma is the distance from likely to low cost divided by 2.326, then rounded.
    EXPECT_EQ(NormalSigma(100, 60), RoundReal6(40.0L / 2.326L));
    EXPECT_EQ(NormalHighCost(100, 60), 140.0);
    // 2 * 1.5e38 - 1e38 = 2e38 does not fit, so there is no high cost.
    EXPECT_FALSE(NormalHighCost(1.5e38, 1e38));
}

TEST(ExpectedCost, FollowsTheDistribution) {
    EXPECT_EQ(ComputeExpectedCost(DistributionType::Triangular, 100, 80, 150, 1, 2, 3), 110.0);
    EXPECT_EQ(ComputeExpectedCost(DistributionType::Triangular, 100, 80, 130, 0, 0, 0),
              RoundReal6(310.0L / 3));
    EXPECT_EQ(ComputeExpectedCost(DistributionType::Normal, 100, 60, 140, 17.2, 5, 5), 100.0);
    const double logNormal =
        ComputeExpectedCost(DistributionType::LogNormal, 100, 80, 150, 0.5, 1, 10);
    EXPECT_EQ(logNormal, RoundReal6(10 + std::exp(1.0L + 0.125L)));

    CostItem item;
    item.Distribution = DistributionType::Triangular;
    item.LikelyCost = 3;
    item.LowCost = 1;
    item.HighCost = 8;
    EXPECT_EQ(ComputeExpectedCost(item), 4.0);
    // Low and high cost are left unset, as the normal case does not need them.
    EditBuffer b;
    b.Distribution = DistributionType::Normal;
    b.LikelyCost = 42;
    EXPECT_EQ(ComputeExpectedCost(b), 42.0);
}

} // namespace
} // namespace orv
