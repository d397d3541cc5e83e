#include "distributions/LogNormalFit.h"

#include "core/Real6.h"
#include "distributions/Distributions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

namespace orv {
namespace {

bool OnReal6Grid(double v) {
    return RoundReal6(v) == v;
}

EditBuffer SentinelBuffer() {
    EditBuffer b;
    b.Sigma = 7;
    b.Mu = 8;
    b.Shift = 9;
    return b;
}

TEST(FitLogNormal, SkewedDataFitWithTheWorkedFigures) {
    EditBuffer b = SentinelBuffer();
    ASSERT_TRUE(FitLogNormal(100, 80, 150, b));
    EXPECT_NEAR(b.Shift, 54.58, 0.005);
    EXPECT_NEAR(b.Mu, 3.897, 0.0005);
    EXPECT_NEAR(b.Sigma, 0.2843, 0.00005);
    EXPECT_TRUE(OnReal6Grid(b.Shift));
    EXPECT_TRUE(OnReal6Grid(b.Mu));
    EXPECT_TRUE(OnReal6Grid(b.Sigma));

    const double expected =
        ComputeExpectedCost(DistributionType::LogNormal, 100, 80, 150, b.Sigma, b.Mu, b.Shift);
    EXPECT_NEAR(expected, 105.9, 0.05);
    EXPECT_GT(expected, 100);

    // The search spreads with 4.648 and the stored Sigma with 4.652, so the
    // mode lies close to, but not at, the likely cost.
    const long double mode = b.Shift + std::exp(static_cast<long double>(b.Mu) - b.Sigma * b.Sigma);
    EXPECT_NEAR(static_cast<double>(mode), 100.006, 0.001);
    EXPECT_GT(mode, 100.001L);
    // The stored parameters put the 1st and 99th percentiles at low and high.
    EXPECT_NEAR(static_cast<double>(b.Shift + std::exp(b.Mu - 2.326L * b.Sigma)), 80, 1e-6);
    EXPECT_NEAR(static_cast<double>(b.Shift + std::exp(b.Mu + 2.326L * b.Sigma)), 150, 1e-6);
}

TEST(FitLogNormal, LessSkewedDataFitWithASmallerShift) {
    LogNormalParameters p;
    ASSERT_TRUE(FitLogNormal(100, 80, 130, p));
    EXPECT_NEAR(p.Shift, 17.87, 0.005);
    EXPECT_GE(p.Shift, 0);
    EXPECT_LT(p.Shift, 80);
}

TEST(FitLogNormal, FailureLeavesTheBufferUntouched) {
    struct Case {
        double likely, low, high;
    };
    const Case cases[] = {
        {100, 80, 120},  // symmetric: no sign change in the bracket
        {100, 80, 110},  // skewed the wrong way
        {100, 0, 150},   // outside the fit's domain
        {100, -5, 150},  // likewise
        {100, 100, 150}, // low not below likely
        {100, 80, 100},  // high not above likely
        {100, 80, std::numeric_limits<double>::infinity()},
    };
    for (const Case& c : cases) {
        EditBuffer b = SentinelBuffer();
        EXPECT_FALSE(FitLogNormal(c.likely, c.low, c.high, b))
            << c.likely << " " << c.low << " " << c.high;
        EXPECT_EQ(b.Sigma, 7);
        EXPECT_EQ(b.Mu, 8);
        EXPECT_EQ(b.Shift, 9);
    }
}

TEST(FitLogNormal, FittedShiftIsARootOfTheModeGap) {
    for (double high : {130.0, 150.0, 200.0, 1000.0}) {
        LogNormalParameters p;
        ASSERT_TRUE(FitLogNormal(100, 80, high, p)) << high;
        EXPECT_LT(std::fabs(LogNormalModeGap(p.Shift, 100, 80, high)), 0.00001) << high;
    }
}

TEST(FitLogNormal, ScalesWithTheCosts) {
    // The fit is scale-free: multiplying every cost by 1000 multiplies the
    // shift by 1000 and leaves Sigma alone.
    LogNormalParameters small, large;
    ASSERT_TRUE(FitLogNormal(100, 80, 150, small));
    ASSERT_TRUE(FitLogNormal(100000, 80000, 150000, large));
    EXPECT_NEAR(large.Shift / 1000, small.Shift, 0.01);
    EXPECT_NEAR(large.Sigma, small.Sigma, 1e-4);
    EXPECT_NEAR(large.Mu - small.Mu, std::log(1000.0), 1e-4);
}

TEST(FitLogNormal, AnySuccessIsAValidDistribution) {
    // Costs across the whole range of the 6-byte real: a fit either fails or
    // gives stored, finite parameters with 0 <= Shift < low.
    std::mt19937_64 rng(12345);
    std::uniform_real_distribution<double> exponent(-38, 38);
    std::uniform_real_distribution<double> unit(0, 1);
    int fitted = 0;
    for (int i = 0; i < 20000; ++i) {
        const double low = RoundReal6(std::pow(10.0, exponent(rng)));
        const double likely = RoundReal6(low * (1 + std::pow(10.0, 6 * unit(rng) - 4)));
        const double high = RoundReal6(likely + (likely - low) * std::pow(10.0, 6 * unit(rng) - 2));
        if (!(std::isfinite(high) && low < likely && likely < high))
            continue;
        LogNormalParameters p;
        if (!FitLogNormal(likely, low, high, p))
            continue;
        ++fitted;
        EXPECT_TRUE(OnReal6Grid(p.Shift) && OnReal6Grid(p.Mu) && OnReal6Grid(p.Sigma));
        EXPECT_GE(p.Shift, 0);
        EXPECT_LT(p.Shift, low);
        EXPECT_GT(p.Sigma, 0);
        EXPECT_TRUE(std::isfinite(ComputeExpectedCost(DistributionType::LogNormal, likely, low,
                                                      high, p.Sigma, p.Mu, p.Shift)));
    }
    EXPECT_GT(fitted, 1000) << fitted;
}

TEST(LogNormalModeGap, SignAtZeroDecidesTheBracket) {
    EXPECT_GT(LogNormalModeGap(0, 100, 80, 120), 0);
    EXPECT_LT(LogNormalModeGap(0, 100, 80, 150), 0);
    EXPECT_GT(LogNormalModeGap(0.9999 * 80, 100, 80, 150), 0);
}

TEST(FitHelpers, IsBetweenIncludesBothBoundsInEitherOrder) {
    EXPECT_TRUE(IsBetween(0, -1, 1));
    EXPECT_TRUE(IsBetween(0, 1, -1));
    EXPECT_TRUE(IsBetween(0, 0, 5));
    EXPECT_TRUE(IsBetween(0, 5, 0));
    EXPECT_FALSE(IsBetween(0, 1, 2));
    EXPECT_FALSE(IsBetween(0, -2, -1));
}

TEST(FitHelpers, InterpolateAtFindsTheLineCrossingOrTheMidpoint) {
    EXPECT_DOUBLE_EQ(static_cast<double>(InterpolateAt(0, 0, -1, 10, 1)), 5);
    EXPECT_DOUBLE_EQ(static_cast<double>(InterpolateAt(0, 2, -3, 6, 1)), 5);
    EXPECT_DOUBLE_EQ(static_cast<double>(InterpolateAt(0, 2, 4, 6, 4)), 4); // equal y: midpoint
}

} // namespace
} // namespace orv
