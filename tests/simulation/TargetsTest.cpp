/*
 * Tests the two directions between a budget and its probability. CountAtOrBelow and
 * ComputeBudgetTarget go from a cost to a share of totals, while PercentilePosition and
 * ComputePercentileTarget go from a percentage to a cost. SortedTotals keeps the same totals in a
 * store and in a vector, so that the functions read the store and the tests count in the vector.
 * RunTotals supplies totals from a simulated run, whose result also holds the cumulative table
 * that percentiles must agree with.
 */
#include "simulation/Targets.h"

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

// The store and the vector hold the same values at the same positions and must not be changed
// separately. n() narrows to 16 bits, enough for the 40000 totals used here.
struct SortedTotals {
    std::unique_ptr<ResultStore> store = std::make_unique<ResultStore>();
    std::vector<double> totals;
    std::uint16_t n() const { return static_cast<std::uint16_t>(totals.size()); }

    // Nothing is sorted here: the caller passes ascending totals.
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
    // The fixed seed repeats the same totals on each test run, so a failing case can be
    // reproduced.
    SetSeed(seed, 4711);
    auto store = std::make_unique<ResultStore>();
    RunSimulation(estimate, settings, seed, *store, result,
                  [](const RunProgress&) { return false; });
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
    // Steps of 37 start at position 0 and end exactly on 999, the last one. That total has no
    // successor, hence the check before a halfway point is formed.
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
        // The overrun is expected as its own quotient, not as 1 minus the other probability: 100 /
        // 1000 is 0.1, whereas 1 - 0.9 in binary is slightly less.
        EXPECT_EQ(t.ProbabilityOverrun, static_cast<double>(1000 - count) / 1000);
        EXPECT_EQ(ProbabilityNotExceeded(*run.store, run.n(), budget), t.ProbabilityNotExceeded);
    }
}

TEST(Targets, TiedTotalsAllCountAsNotExceeded) {
    // A budget of 7 covers the 5 and the four sevens, 5 of 8. The shares are eighths and so exact
    // in binary.
    const SortedTotals ties({5, 7, 7, 7, 7, 9, 9, 12});
    struct Case {
        double budget;
        int count;
    } cases[] = {{4.9, 0}, {5, 1}, {6.99, 1}, {7, 5}, {8, 5}, {9, 7}, {12, 8}, {1e9, 8}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.budget);
        EXPECT_EQ(CountAtOrBelow(*ties.store, ties.n(), c.budget), c.count);
        EXPECT_EQ(ComputeBudgetTarget(*ties.store, ties.n(), c.budget).ProbabilityNotExceeded,
                  c.count / 8.0);
    }
    // The statistics page's figure counts strictly lower totals; the budget's
    // probability counts the totals equal to it as well.
    EXPECT_EQ(ProbabilityBelow(*ties.store, ties.n(), 7), 12.5);
    // The units differ too: the statistics figure is a percentage, 1 / 8 = 12.5, and this one a
    // fraction, 5 / 8.
    EXPECT_EQ(ProbabilityNotExceeded(*ties.store, ties.n(), 7), 0.625);
}

// Sizes that are not multiples of 100 make the positions fractional before rounding, so both
// functions must round alike to pick the same total.
TEST(Targets, WholePercentsGiveTheCumulativeTableEntries) {
    for (std::uint16_t n : {100, 101, 150, 250, 999, 1000, 40000}) {
        SCOPED_TRACE(n);
        SimulationResult result;
        const SortedTotals run = RunTotals(n, result);
        const double slc = 1234.5;
        for (int k = 0; k <= 100; ++k) {
            SCOPED_TRACE(k);
            const PercentileTarget t = ComputePercentileTarget(*run.store, n, k, slc);
            EXPECT_EQ(t.Cost, result.CumulativeCosts[static_cast<std::size_t>(k)]);
            EXPECT_EQ(t.Contingency, RoundReal6(static_cast<long double>(t.Cost) - slc));
            // The ends are left out of the comparison and checked after the loop: 0 % is the first
            // position and 100 % the last, n - 1.
            if (k >= 1 && k <= 99) {
                EXPECT_EQ(PercentilePosition(n, k), CumulativePosition(n, k));
            }
        }
        EXPECT_EQ(PercentilePosition(n, 0), 0);
        EXPECT_EQ(PercentilePosition(n, 100), n - 1);
    }
}

TEST(Targets, DecimalPercentsFollowTheSamePositionRule) {
    // The position is percent * n / 100 rounded to the nearest whole number, halves going to the
    // even one, and held at n - 1 at most. So 0.15 % of 1000 is 1.5 and becomes 2, and 99.9999 %
    // of 40000 is 39999.96, which rounds to 40000 and is brought back to 39999.
    struct Case {
        std::uint16_t n;
        double percent;
        int position;
    } cases[] = {
        {1000, 12.5, 125}, // exact
        {100, 0.5, 0},     // half: to the even position
        {100, 1.5, 2},     // half: to the even position
        {1000, 0.05, 0},   // a half as written, though 0.05 is not exact in binary
        {1000, 0.15, 2},   // likewise
        {1000, 0.151, 2},  // above the half
        {1000, 0.149, 1},  // below the half
        {333, 33.3, 111},  // 110.889
        {100, 99.99, 99},  // 99.99 rounds to 100, kept at n - 1
        {40000, 99.9999, 39999}, {40000, 0.0001, 0}, // 0.04
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.n << " " << c.percent);
        EXPECT_EQ(PercentilePosition(c.n, c.percent), c.position);
    }
}

// One bad entry refuses the whole list instead of dropping that entry. Blanks around a number are
// allowed, blanks inside it are not, and values must lie from 0 to 100 with both ends included.
// The separator follows the decimal character: ';' separates when the decimal is a comma but is
// refused when it is a point.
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
