/*
 * Checks the figures and texts of the statistics page on totals small enough to work out by hand.
 * AnalysedTotals puts a list into a ResultStore and runs AnalyzeResults on it;
 * ComputeStatisticsFigures then combines that result and the store with an Estimate, whose likely
 * costs give the sum to compare with. Position rules, tie handling and band limits are also tested
 * directly. The text functions are compared character for character, padding included.
 */
#include "simulation/Statistics.h"
#include "simulation/StatisticsText.h"

#include "simulation/Analysis.h"

#include "TestEstimates.h"

#include "core/Real6.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace orv {
namespace {

using test::EstimateOf;
using test::Triangular;

// Keeps a store together with the result analysed from it, as the figures need both. The list must
// be given in ascending order, since positions are filled as they come, and its size must fit in
// 16 bits.
struct AnalysedTotals {
    ResultStore store;
    SimulationResult result;
    AnalysedTotals(const std::vector<double>& sorted, int classes = 50) {
        for (std::size_t k = 0; k < sorted.size(); ++k)
            store.SetTotal(static_cast<int>(k), sorted[k]);
        AnalyzeResults(store, static_cast<std::uint16_t>(sorted.size()),
                       static_cast<std::int16_t>(classes), result);
    }
};

// With the totals 1 to n, position k holds k + 1, so an expected cost shows directly which
// position was read.
std::vector<double> OneTo(int n) {
    std::vector<double> v;
    for (int i = 1; i <= n; ++i)
        v.push_back(i);
    return v;
}

TEST(Statistics, WorkedExample) {
    // Totals 1 .. 100; likely costs adding up to 50.5.
    const AnalysedTotals run(OneTo(100));
    const Estimate e = EstimateOf({Triangular(10, 20.25, 30), Triangular(20, 30.25, 40)});
    const StatisticsFigures f = ComputeStatisticsFigures(run.result, run.store, e);
    // The median is the total at position 50. Fifty of the 100 totals lie below 50.5, hence 50 %.
    EXPECT_EQ(f.MedianCost, 51.0);
    EXPECT_EQ(f.SumOfLikelyCosts, 50.5);
    EXPECT_EQ(f.ProbabilityBelowSLC, 50.0);
    EXPECT_EQ(PercentText(f.ProbabilityBelowSLC), "50.00 %");
    // A contingency is the total at the level's position minus the sum of likely costs, and its
    // percentage is taken of that sum. For 80 % the total is 80: 80 - 50.5 = 29.5, and 29.5 / 50.5
    // = 58.4158 %.
    struct Row {
        int level;
        double value;
        double percent;
    } rows[] = {{100, 49.5, 98.0198},
                {99, 48.5, 96.0396},
                {95, 44.5, 88.1188},
                {90, 39.5, 78.2178},
                {80, 29.5, 58.4158}};
    for (std::size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(f.Contingency[i].ConfidenceLevel, rows[i].level);
        EXPECT_EQ(f.Contingency[i].ContingencyValue, rows[i].value);
        ASSERT_TRUE(f.Contingency[i].ContingencyPercent.has_value());
        EXPECT_NEAR(*f.Contingency[i].ContingencyPercent, rows[i].percent, 1e-4);
    }
    EXPECT_EQ(PercentText(f.Contingency[0].ContingencyPercent), "98.02 %");
    EXPECT_EQ(run.result.Mean, 50.5);
    // The divisor is n, not n - 1: sqrt((100 * 100 - 1) / 12) = 28.866, where n - 1 would give
    // 29.011.
    EXPECT_NEAR(run.result.StandardDeviation, 28.866, 1e-3);
    ASSERT_TRUE(f.MeanPrecisionPercent.has_value());
    // The value corresponds to 2.576 * 28.866 / sqrt(100) = 7.436, taken as a percentage of the
    // mean 50.5.
    EXPECT_NEAR(*f.MeanPrecisionPercent, 14.7246, 1e-4);
    EXPECT_EQ(f.MeanPrecisionText, "14.7246");
    EXPECT_EQ(MeanPrecisionSentence(f.MeanPrecisionText), "is within  14.7246% of the true mean");
}

// The position is level * n / 100 - 1, so 99 % of 40000 is 39600 - 1 = 39599. The product 99 *
// 40000 does not fit in 16 bits and needs a wider type.
TEST(Statistics, ContingencyPositions) {
    const int levels[] = {100, 99, 95, 90, 80};
    const int at100[] = {99, 98, 94, 89, 79};
    const int at40000[] = {39999, 39599, 37999, 35999, 31999};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(ContingencyPosition(levels[i], 100), at100[i]);
        EXPECT_EQ(ContingencyPosition(levels[i], 40000), at40000[i]);
    }
}

// Position n / 2 in whole-number division is 50 for both 100 and 101 totals, so an even count
// takes the upper of the two middle totals instead of averaging them.
TEST(Statistics, MedianIsTheUpperMiddleForEvenCounts) {
    const AnalysedTotals even(OneTo(100));
    EXPECT_EQ(MedianCost(even.store, 100), 51.0);
    const AnalysedTotals odd(OneTo(101));
    EXPECT_EQ(MedianCost(odd.store, 101), 51.0);
}

TEST(Statistics, ProbabilityBelowCountsStrictlyLowerTotals) {
    std::vector<double> totals = OneTo(100);
    // The list stays ascending: 40 is followed by three times 41 and then 44. A cost of 41 has 40
    // totals below it, and 41.0001 has 43.
    totals[40] = totals[41] = totals[42] = 41; // a run of equal totals at 40..42
    const AnalysedTotals run(totals);
    struct Case {
        double cost;
        double percent;
    } cases[] = {{-5, 0},  {1, 0},     {1.5, 1},  {41, 40},     {41.0001, 43},
                 {44, 43}, {99.5, 99}, {100, 99}, {100.5, 100}, {1e9, 100}};
    for (const Case& c : cases)
        EXPECT_EQ(ProbabilityBelow(run.store, 100, c.cost), c.percent) << c.cost;
    // Against a plain count, for every cost between and on the totals.
    for (double cost = 0; cost <= 101; cost += 0.25) {
        // With 100 totals the count is itself the percentage. Steps of 0.25 are exact in binary,
        // so the costs land exactly on the whole-number totals.
        int below = 0;
        for (double t : totals)
            below += t < cost;
        EXPECT_EQ(ProbabilityBelow(run.store, 100, cost), static_cast<double>(below)) << cost;
    }
}

// A sum of 1 has no total strictly below it, which gives 0 %; a sum of 150 exceeds them all, which
// gives 100 %. In the second case contingencies turn negative, the highest being 100 - 150 = -50.
TEST(Statistics, SumOfLikelyCostsBelowOrAboveAllTotals) {
    const AnalysedTotals run(OneTo(100));
    const Estimate low = EstimateOf({Triangular(0.5, 1, 2)});
    const StatisticsFigures f = ComputeStatisticsFigures(run.result, run.store, low);
    EXPECT_EQ(f.ProbabilityBelowSLC, 0.0);
    for (const ContingencyRow& row : f.Contingency)
        EXPECT_GE(row.ContingencyValue, 0.0);
    const Estimate high = EstimateOf({Triangular(100, 150, 200)});
    const StatisticsFigures g = ComputeStatisticsFigures(run.result, run.store, high);
    EXPECT_EQ(g.ProbabilityBelowSLC, 100.0);
    EXPECT_EQ(PercentText(g.ProbabilityBelowSLC), "100.00 %");
    for (const ContingencyRow& row : g.Contingency)
        EXPECT_LT(row.ContingencyValue, 0.0);
    EXPECT_EQ(CostText(g.Contingency[0].ContingencyValue), "       -50");
}

// Both divisors are zero here, the sum of likely costs and the mean. The percentages must then be
// absent and their texts empty, rather than infinite or not a number.
TEST(Statistics, ZeroDivisorsGiveBlankPercentages) {
    const AnalysedTotals zeros(std::vector<double>(100, 0.0));
    Estimate none; // no likely costs: the sum is 0
    const StatisticsFigures f = ComputeStatisticsFigures(zeros.result, zeros.store, none);
    for (const ContingencyRow& row : f.Contingency) {
        EXPECT_FALSE(row.ContingencyPercent.has_value());
        EXPECT_EQ(PercentText(row.ContingencyPercent), "");
    }
    EXPECT_FALSE(f.MeanPrecisionPercent.has_value());
    EXPECT_EQ(f.MeanPrecisionText, "");
}

// The lower limit belongs to the middle band and the upper one does not: kurtosis 2.9 counts as
// normal but 3.1 as more pointed, skewness -0.05 as symmetrical but 0.05 as positive. Values go
// through RoundReal6 so that they fall exactly on limits of that precision. The blank ending the
// symmetrical text is part of it.
TEST(Statistics, MomentDescriptionsAtTheBandLimits) {
    struct Case {
        std::optional<double> value;
        const char* kurtosis;
        const char* skewness;
    } cases[] = {
        {RoundReal6(2.9L), "ie same shape as normal curve", "ie positively skewed"},
        {RoundReal6(2.8999999L), "ie flatter than normal curve", "ie positively skewed"},
        {RoundReal6(3.1L), "ie more pointed than normal curve", "ie positively skewed"},
        {RoundReal6(3.0999999L), "ie same shape as normal curve", "ie positively skewed"},
        {RoundReal6(-0.05L), "ie flatter than normal curve", "ie approximately symmetrical "},
        {RoundReal6(-0.0500001L), "ie flatter than normal curve", "ie negatively skewed"},
        {RoundReal6(0.05L), "ie flatter than normal curve", "ie positively skewed"},
        {RoundReal6(0.0499999L), "ie flatter than normal curve", "ie approximately symmetrical "},
        {std::nullopt, "ie all totals are equal", "ie all totals are equal"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(KurtosisDescription(c.value), c.kurtosis) << c.value.value_or(-1);
        EXPECT_EQ(SkewnessDescription(c.value), c.skewness) << c.value.value_or(-1);
    }
}

// Widths are minimums: costs fill 10 characters, grid costs 15 and ranks 4, while a longer rank
// such as 12345 is not cut.
TEST(Statistics, Texts) {
    EXPECT_EQ(CostText(12345.67), "    12,346");
    EXPECT_EQ(CostText(1234567), " 1,234,567");
    EXPECT_EQ(GridCostText(1234567), "      1,234,567");
    EXPECT_EQ(MomentText(3.14159), "        3.142"); // 5 digits widen the field to 13
    EXPECT_EQ(MomentText(std::nullopt), "undefined");
    EXPECT_EQ(PercentText(5.0), "5.00 %");
    EXPECT_EQ(PrecisionText(0.123456), "0.1235");
    EXPECT_EQ(RankText(1), "   1");
    EXPECT_EQ(RankText(100), " 100");
    EXPECT_EQ(RankText(12345), "12345");
    EXPECT_EQ(ProbabilityText(0), "       0 %");
    EXPECT_EQ(ProbabilityText(100), "     100 %");
    // The thousands separator comes first, then the decimal one.
    Separators german{'.', ','};
    EXPECT_EQ(CostText(1234567, german), " 1.234.567");
}

} // namespace
} // namespace orv
