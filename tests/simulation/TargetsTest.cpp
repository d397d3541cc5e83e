/*
 * Checks how the sorted totals of a run are turned into the probability of keeping a budget, the
 * cost at a confidence level, and the text shown or typed for such figures. SortedTotals keeps the
 * same ascending totals in a ResultStore and in a vector: the functions under test read the store,
 * while the expected values are counted from the vector. Totals come either from small hand-made
 * lists with ties or from RunTotals, which runs a real simulation. Positions count from 0, so the
 * total at position p has at least p + 1 iterations at or below it.
 */
#include "simulation/Targets.h"
#include "simulation/TargetsText.h"

#include "simulation/Analysis.h"
#include "simulation/Run.h"
#include "simulation/Statistics.h"

#include "TestEstimates.h"

#include "core/Real6.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace orv {
namespace {

// The caller must pass the totals in ascending order; the constructor neither sorts nor checks
// them. The unique_ptr makes the struct movable but not copyable, so lists of it are filled with
// temporaries. n() narrows the size to 16 bits, enough for the largest run here, 40000.
struct SortedTotals {
    std::unique_ptr<ResultStore> store = std::make_unique<ResultStore>();
    std::vector<double> totals;
    std::uint16_t n() const { return static_cast<std::uint16_t>(totals.size()); }

    explicit SortedTotals(std::vector<double> sorted) : totals(std::move(sorted)) {
        for (std::size_t k = 0; k < totals.size(); ++k)
            store->SetTotal(static_cast<int>(k), totals[k]);
    }
};

// The totals of a real run, with the ties and spacing a run gives.
SortedTotals RunTotals(std::uint16_t iterations, SimulationResult& result) {
    const Estimate estimate = test::MixedEstimate(12);
    SimulationSettings settings;
    settings.Iterations = iterations;
    settings.Classes = 20;
    RandomSeed seed;
    SetSeed(seed, 4711);
    auto store = std::make_unique<ResultStore>();
    RunSimulation(estimate, settings, seed, *store, result,
                  [](const RunProgress&) { return false; });
    // Only the totals are carried over, into a fresh store, so the tests do not depend on anything
    // else the run left in its own. They are expected in ascending order by position, which the
    // first test asserts.
    std::vector<double> v;
    v.reserve(iterations);
    for (int k = 0; k < iterations; ++k)
        v.push_back(store->GetTotal(k));
    return SortedTotals(v);
}

TEST(Targets, ProbabilityIsTheShareOfTotalsAtOrBelowTheBudget) {
    SimulationResult result;
    const SortedTotals run = RunTotals(1000, result);
    ASSERT_TRUE(std::is_sorted(run.totals.begin(), run.totals.end()));
    // Every total itself, halfway points, and budgets beyond both ends.
    std::vector<double> budgets = {run.totals.front() - 1, run.totals.back() + 1, 0};
    // Steps of 37 from 0 end at 27 * 37 = 999, the last of the 1000 totals. It has no successor,
    // so the check of k + 1 keeps the halfway point from reading past the end.
    for (std::size_t k = 0; k < run.totals.size(); k += 37) {
        budgets.push_back(run.totals[k]);
        if (k + 1 < run.totals.size())
            budgets.push_back((run.totals[k] + run.totals[k + 1]) / 2);
    }
    for (double budget : budgets) {
        SCOPED_TRACE(budget);
        const auto count = std::count_if(run.totals.begin(), run.totals.end(),
                                         [&](double t) { return t <= budget; });
        const BudgetTarget t = ComputeBudgetTarget(*run.store, run.n(), budget);
        EXPECT_EQ(CountAtOrBelow(*run.store, run.n(), budget), count);
        EXPECT_EQ(t.Budget, budget);
        EXPECT_EQ(t.ProbabilityNotExceeded, static_cast<double>(count) / 1000);
        // Compared with the counted share rather than 1 - p, which can differ in the last bit: 1 -
        // 0.9 is not exactly the double nearest to 0.1.
        EXPECT_EQ(t.ProbabilityOverrun, static_cast<double>(1000 - count) / 1000);
        EXPECT_EQ(ProbabilityNotExceeded(*run.store, run.n(), budget), t.ProbabilityNotExceeded);
    }
}

TEST(Targets, TiedTotalsAllCountAsNotExceeded) {
    const SortedTotals ties({5, 7, 7, 7, 7, 9, 9, 12});
    struct Case {
        double budget;
        int count;
    } cases[] = {{4.9, 0}, {5, 1}, {6.99, 1}, {7, 5}, {8, 5}, {9, 7}, {12, 8}, {1e9, 8}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.budget);
        EXPECT_EQ(CountAtOrBelow(*ties.store, ties.n(), c.budget), c.count);
        // For budget 7 one total lies below and four are equal, so 5 / 8 = 0.625. Eighths are
        // exact in binary, so plain equality holds.
        EXPECT_EQ(ComputeBudgetTarget(*ties.store, ties.n(), c.budget).ProbabilityNotExceeded,
                  c.count / 8.0);
    }
    // The statistics page's figure counts strictly lower totals; the budget's
    // probability counts the totals equal to it as well.
    EXPECT_EQ(ProbabilityBelow(*ties.store, ties.n(), 7), 12.5);
    // The scales differ too: ProbabilityBelow gives a percentage, 1 of 8 as 12.5, while this gives
    // a share, 5 of 8 as 0.625.
    EXPECT_EQ(ProbabilityNotExceeded(*ties.store, ties.n(), 7), 0.625);
}

TEST(Targets, TheFiveConfidenceLevelsAreTheContingencyPositionsForEveryN) {
    for (int n = 100; n <= 40000; ++n) {
        for (int level : kConfidenceLevels) {
            // A plain comparison instead of an EXPECT for each of the nearly 200,000 pairs; the
            // first mismatch is reported and ends the test, so a systematic error does not flood
            // the output.
            if (ConfidencePosition(static_cast<std::uint16_t>(n), level) !=
                ContingencyPosition(level, static_cast<std::uint16_t>(n))) {
                ADD_FAILURE() << "n " << n << ", level " << level << ": "
                              << ConfidencePosition(static_cast<std::uint16_t>(n), level)
                              << " against " << ContingencyPosition(level, static_cast<std::uint16_t>(n));
                return;
            }
        }
    }
}

TEST(Targets, CostsAtTheFiveLevelsAreTheMainPageContingencyRows) {
    // Real runs, with the ties and spacing a run gives; n with and without
    // remainders by 5, 10, 20 and 100.
    for (std::uint16_t n : {100, 101, 137, 150, 999, 1000, 5000, 10007, 40000}) {
        SCOPED_TRACE(n);
        SimulationResult result;
        const SortedTotals run = RunTotals(n, result);
        const double slc = 1234.5;
        const auto rows = ContingencyRows(*run.store, n, slc);
        for (const ContingencyRow& row : rows) {
            SCOPED_TRACE(row.ConfidenceLevel);
            const PercentileTarget t = ComputePercentileTarget(*run.store, n, row.ConfidenceLevel, slc);
            // ContingencyPosition is an index from 0 into the ascending totals, so the cost has to
            // be one of the run's own totals, not a value interpolated between two.
            EXPECT_EQ(t.Cost, run.totals[static_cast<std::size_t>(
                                  ContingencyPosition(row.ConfidenceLevel, n))]);
            EXPECT_EQ(t.Contingency, row.ContingencyValue);
        }
    }
}

TEST(Targets, CostAtConfidenceIsTheSmallestTotalThatEnoughIterationsStayWithin) {
    // Against the definition, counted in whole numbers: for the percent k / 10,
    // the smallest total t with 1000 * count(totals <= t) >= n * k.  Ties and
    // a run's own totals both.
    std::vector<SortedTotals> sets;
    sets.emplace_back(std::vector<double>{5, 7, 7, 7, 7, 9, 9, 12});
    sets.emplace_back(std::vector<double>{1, 2, 3});
    SimulationResult result;
    sets.push_back(RunTotals(137, result));
    sets.push_back(RunTotals(1000, result));
    for (const SortedTotals& set : sets) {
        const std::int64_t n = set.n();
        SCOPED_TRACE(n);
        for (int k = 0; k <= 1000; ++k) {
            double expected = set.totals.back();
            for (double t : set.totals) {
                const auto count = std::count_if(set.totals.begin(), set.totals.end(),
                                                 [&](double u) { return u <= t; });
                // Staying in whole numbers avoids rounding at the boundary. For {1, 2, 3} and 33.3
                // %, 1000 * 1 >= 3 * 333 = 999 holds and the cost is 1; for 33.4 % the right side
                // is 1002 and the cost becomes 2.
                if (1000 * count >= n * k) {
                    expected = t;
                    break;
                }
            }
            const double percent = k / 10.0;
            SCOPED_TRACE(percent);
            const PercentileTarget got = ComputePercentileTarget(*set.store, set.n(), percent, 0);
            ASSERT_EQ(got.Cost, expected);
            ASSERT_EQ(CostAtConfidence(*set.store, set.n(), percent), expected);
            const auto within = std::count_if(set.totals.begin(), set.totals.end(),
                                              [&](double u) { return u <= expected; });
            // Ties can lift the achieved share well above the one asked for: in the first set 20 %
            // needs two of eight iterations, the cost is 7, and five of eight, 62.5 %, stay within
            // it.
            ASSERT_EQ(got.Achieved, static_cast<double>(within) / static_cast<double>(n));
            // The slack covers the multiplication: 0.29 * 100 gives slightly less than 29 in
            // doubles.
            ASSERT_GE(got.Achieved * 100, percent - 1e-9);
        }
    }
}

// The expected position is n * percent / 100 rounded up to whole iterations, at least one, less
// one because positions start at 0. The percent counts as the decimal typed, so the binary error
// of 0.7 must not push seven iterations to eight.
TEST(Targets, ConfidencePositionsOfDecimalPercentsAsTyped) {
    struct Case {
        std::uint16_t n;
        double percent;
        int position;
    } cases[] = {
        {1000, 0, 0},          // the lowest total
        {1000, 1e-300, 0},     // any share above nothing needs one iteration
        {1000, 12.5, 124},     // exactly 125 iterations
        {1000, 12.5001, 125},  // a little more needs one more
        {100, 0.5, 0},         // half an iteration: one
        {1000, 0.1, 0},        // exactly one, though 0.1 is not exact in binary
        {1000, 0.3, 2},        // exactly three, likewise (0.3 is below it in binary)
        {1000, 0.7, 6},        // exactly seven (0.7 is above it in binary)
        {3, 33.3, 0},          // 0.999
        {3, 66.7, 2},          // 2.001
        {40000, 99.9975, 39998}, // exactly 39999
        {40000, 99.99751, 39999},
        {100, 99.99, 99},
        {100, 100, 99},
        {40000, 0.0001, 0},    // 0.04
        {40000, 0.0025, 0},    // exactly 1
        {40000, 0.0026, 1},
        {40000, 57.12345678901, 22849}, // 22849.38..
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.n << " " << c.percent);
        EXPECT_EQ(ConfidencePosition(c.n, c.percent), c.position);
    }
}

TEST(Targets, AWholePercentCanBeOneTotalAboveTheCumulativeTable) {
    // The cumulative table rounds n * k / 100 to the nearest position; a
    // confidence level takes the smallest total enough iterations stay within.
    int differ = 0;
    // At k = 2, 2 % of 150 is exactly 3 iterations, which is position 2 for the confidence level,
    // while the rounded table value is 3.
    for (int k = 1; k <= 99; ++k) {
        const int level = ConfidencePosition(150, k);
        const int table = CumulativePosition(150, k);
        EXPECT_GE(table - level, 0) << k;
        EXPECT_LE(table - level, 1) << k;
        differ += table != level ? 1 : 0;
    }
    // Without at least one difference the bounds above would also hold for two identical
    // functions.
    EXPECT_GT(differ, 0);
}

TEST(Targets, SharesNeverReadAsNoneOrAllUnlessTheyAre) {
    struct Case {
        double share;
        const char* text;
    } cases[] = {
        {0, "0.0 %"},         {1.0 / 40000, "< 0.1 %"}, {0.0004, "< 0.1 %"},
        {0.0006, "0.1 %"},    {0.8126, "81.3 %"},       {0.9995, "> 99.9 %"},
        {39999.0 / 40000, "> 99.9 %"}, {0.9994, "99.9 %"}, {1, "100.0 %"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.share);
        EXPECT_EQ(ShareText(c.share), c.text);
    }
}

// One bad entry rejects the whole list: an empty one, one outside 0 to 100, or one that is not a
// number. Spaces may surround an entry but not split it. "nan" needs its own case because NaN is
// neither below 0 nor above 100, so a range check written that way would let it through.
TEST(Targets, PercentLists) {
    struct Case {
        const char* text;
        char decimal;
        std::optional<std::vector<double>> expected;
    } cases[] = {
        {"10,50,80,90", '.', std::vector<double>{10, 50, 80, 90}},
        {" 12.5 , 0,100 ", '.', std::vector<double>{12.5, 0, 100}},
        {"97,5; 2", ',', std::vector<double>{97.5, 2}}, // ';' separates where ',' is decimal
        {"97.5; 2", '.', std::nullopt},
        {"80", '.', std::vector<double>{80}},
        {"", '.', std::nullopt},
        {"  ", '.', std::nullopt},
        {"10,,20", '.', std::nullopt},
        {"10,", '.', std::nullopt},
        {"100.5", '.', std::nullopt},
        {"-1", '.', std::nullopt},
        {"ten", '.', std::nullopt},
        {"nan", '.', std::nullopt},
        {"1 000", '.', std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ParsePercentList(c.text, c.decimal), c.expected);
    }
}

} // namespace
} // namespace orv
