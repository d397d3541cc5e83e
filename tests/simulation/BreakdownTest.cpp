/*
 * Compares the contingency breakdown with simulation runs made one at a time from the same
 * generator start. Small builders make the settings, the correlation groups and the risk events,
 * and a table of four cases switches the two kinds of extension on and off. Because a run is
 * repeatable from its start value, the tests compare costs with exact equality nearly everywhere;
 * only the sum of the event shares gets a tolerance. The later tests cover an event that
 * practically never occurs, the text rows, and input for which nothing may run.
 */
#include "simulation/Breakdown.h"

#include "simulation/Comparison.h"
#include "simulation/Run.h"
#include "simulation/Statistics.h"

#include "TestEstimates.h"

#include "distributions/Distributions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace orv {
namespace {

using test::MixedEstimate;
using test::Totals;

// The separate runs and the breakdown must both take their settings from here: their cumulative
// costs are compared element by element, which needs the same number of classes.
SimulationSettings Settings(std::uint16_t iterations) {
    SimulationSettings s;
    s.Iterations = iterations;
    s.Classes = 20;
    return s;
}

// The triangular impact is assigned first because that replaces the whole item; a description or
// expected cost set earlier would be lost.
RiskEvent Event(double probability, double low, double likely, double high,
                const std::string& description) {
    RiskEvent e;
    e.Probability = probability;
    e.Impact = test::Triangular(low, likely, high);
    e.Impact.Description = description;
    e.Impact.ExpectedCost = ComputeExpectedCost(e.Impact);
    return e;
}

// The two groups share no item, and item 7 belongs to neither. They name items up to 9, so the
// tests using them pass at least 9 to MixedEstimate.
EstimateExtensions Correlations() {
    EstimateExtensions x;
    x.Correlations.push_back({{1, 2, 3, 4, 5, 6}, 0.7});
    x.Correlations.push_back({{8, 9}, -0.4});
    return x;
}

std::vector<RiskEvent> Events() {
    return {Event(0.3, 500, 900, 2000, "Ground works"), Event(0.1, 2000, 3000, 6000, "Permit"),
            Event(0.6, 100, 200, 300, "Weather"), Event(0.25, 800, 1000, 1500, "Supplier")};
}

struct SeparateRun {
    std::vector<double> SortedTotals;
    SimulationResult Result;
};

// Builds a new seed and store on each call, so runs with the same `start` begin from the same
// generator state. The status is checked with EXPECT because ASSERT cannot be used in a function
// that returns a value.
SeparateRun RunOf(const Estimate& e, const EstimateExtensions& x, std::uint16_t n,
                  std::uint32_t start) {
    SeparateRun r;
    ResultStore store;
    RandomSeed seed{start};
    RunOutcome outcome;
    EXPECT_EQ(RunSimulation(e, x, Settings(n), seed, store, r.Result, outcome, {}),
              RunStatus::Completed);
    // The totals are taken out here because the store ends with this function.
    r.SortedTotals = Totals(store, n);
    return r;
}

struct Case {
    const char* Name;
    bool Correlated;
    bool WithEvents;
};

// The share test picks entries 0 and 2 by index as the ones with events, so reordering this table
// means changing that test too.
constexpr Case kCases[] = {
    {"correlations and events", true, true},
    {"correlations only", true, false},
    {"events only", false, true},
    {"no extensions", false, false},
};

EstimateExtensions ExtensionsOf(const Case& c) {
    EstimateExtensions x;
    if (c.Correlated)
        x.Correlations = Correlations().Correlations;
    if (c.WithEvents)
        x.RiskEvents = Events();
    return x;
}

TEST(Breakdown, StepsAreSeparateRunsWithTheExtensionsRemovedStepByStep) {
    const Estimate e = MixedEstimate(12);
    constexpr std::uint16_t n = 3000;
    constexpr std::uint32_t start = 4711;
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.Name);
        const EstimateExtensions x = ExtensionsOf(c);
        // Where the case has no correlations this stays empty, and the second run then repeats the
        // first.
        EstimateExtensions correlationsOnly;
        correlationsOnly.Correlations = x.Correlations;
        // In the order of the breakdown's steps, as the loop below uses one index for both.
        const SeparateRun separate[] = {
            RunOf(e, {}, n, start), RunOf(e, correlationsOnly, n, start), RunOf(e, x, n, start)};
        // The separate runs use default options, so equality for both counts also shows that the
        // thread count does not alter a result.
        for (int threads : {1, 3}) {
            SCOPED_TRACE(threads);
            const ContingencyBreakdown b =
                ComputeContingencyBreakdown(e, x, Settings(n), start, RunOptions{threads});
            ASSERT_EQ(b.Status, RunStatus::Completed);
            EXPECT_EQ(b.Iterations, n);
            EXPECT_EQ(b.SumOfLikelyCosts, SumOfLikelyCosts(e));
            for (int s = 0; s < kBreakdownSteps; ++s) {
                SCOPED_TRACE(s);
                const BreakdownStep& step = b.Steps[static_cast<std::size_t>(s)];
                EXPECT_EQ(Totals(*step.Totals, n), separate[s].SortedTotals);
                EXPECT_EQ(step.Mean, separate[s].Result.Mean);
                EXPECT_EQ(step.Result.CumulativeCosts, separate[s].Result.CumulativeCosts);
                // The levels are worked out again from the step's own totals, measured against the
                // breakdown's sum of likely costs.
                for (std::size_t l = 0; l < kBreakdownLevels.size(); ++l) {
                    const PercentileTarget t = ComputePercentileTarget(
                        *step.Totals, n, kBreakdownLevels[l], b.SumOfLikelyCosts);
                    EXPECT_EQ(step.Levels[l].Cost, t.Cost);
                    EXPECT_EQ(step.Levels[l].Contingency, t.Contingency);
                }
            }
            EXPECT_EQ(b.Events.size(), x.RiskEvents.size());
        }
    }
}

// Each increment is the rise from one step to the next, so the steps in between cancel. With
// likely costs of 100 and step costs of 130, 150 and 180, the increments 30, 20 and 30 add up to
// 80 = 180 - 100.
TEST(Breakdown, IncrementsAddUpToTheLastStepLessTheSumOfLikelyCosts) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.Name);
        const Estimate e = MixedEstimate(20);
        const ContingencyBreakdown b =
            ComputeContingencyBreakdown(e, ExtensionsOf(c), Settings(2000), 99);
        ASSERT_EQ(b.Status, RunStatus::Completed);
        for (std::size_t l = 0; l < kBreakdownLevels.size(); ++l) {
            SCOPED_TRACE(kBreakdownLevels[l]);
            // Added from first to last and compared without a tolerance, so the increments have to
            // add up to the bit in this order.
            const double sum =
                b.Increments[0].At[l] + b.Increments[1].At[l] + b.Increments[2].At[l];
            EXPECT_EQ(sum, b.Steps[2].Levels[l].Cost - b.SumOfLikelyCosts);
            EXPECT_EQ(b.Increments[0].At[l], b.Steps[0].Levels[l].Cost - b.SumOfLikelyCosts);
            // A step without its extension adds nothing.
            if (!c.Correlated) {
                EXPECT_EQ(b.Increments[1].At[l], 0);
            }
            if (!c.WithEvents) {
                EXPECT_EQ(b.Increments[2].At[l], 0);
            }
        }
        EXPECT_EQ(b.Increments[0].Kind, IncrementKind::EstimatingUncertainty);
        EXPECT_STREQ(IncrementName(b.Increments[2].Kind), "Risk events");
    }
}

// The run of step 3 with event `e` kept in its place but without any cost:
// every other event draws from its own stream as before.
double P80WithEventEmptied(const Estimate& estimate, EstimateExtensions x, std::size_t e,
                           std::uint16_t n, std::uint32_t start) {
    // `x` is a copy, so the caller's events keep their impacts for the next call.
    x.RiskEvents[e].Impact = test::Triangular(0, 0, 0);
    ResultStore store;
    RandomSeed seed{start};
    SimulationResult result;
    RunOutcome outcome;
    EXPECT_EQ(RunSimulation(estimate, x, Settings(n), seed, store, result, outcome, {}),
              RunStatus::Completed);
    // Only the cost is used, so the sum of likely costs can be passed as 0. The 80 has to match
    // the level at kBreakdownP80.
    return ComputePercentileTarget(store, n, 80, 0).Cost;
}

// An event's share comes from how far the P80 falls without it, scaled so that all shares make up
// the increment. Falls of 200, 100, 50 and 50 with an increment of 300 are scaled by 300 / 400,
// giving 150, 75, 37.5 and 37.5.
TEST(Breakdown, EventSharesAddUpToTheRiskEventsIncrement) {
    const Estimate e = MixedEstimate(12);
    constexpr std::uint16_t n = 4000;
    constexpr std::uint32_t start = 2024;
    for (const Case& c : {kCases[0], kCases[2]}) {
        SCOPED_TRACE(c.Name);
        const EstimateExtensions x = ExtensionsOf(c);
        const ContingencyBreakdown b =
            ComputeContingencyBreakdown(e, x, Settings(n), start, RunOptions{4});
        ASSERT_EQ(b.Status, RunStatus::Completed);
        ASSERT_EQ(b.Events.size(), x.RiskEvents.size());
        const double increment = b.Increments[2].At[kBreakdownP80];
        ASSERT_GT(increment, 0);
        double sum = 0;
        for (std::size_t k = 0; k < b.Events.size(); ++k) {
            const EventShare& share = b.Events[k];
            SCOPED_TRACE(share.Description);
            // The index of a share counts from 1, the vector from 0.
            EXPECT_EQ(share.Index, static_cast<int>(k) + 1);
            EXPECT_EQ(share.Description, x.RiskEvents[k].Impact.Description);
            EXPECT_EQ(share.P80Without, P80WithEventEmptied(e, x, k, n, start));
            ASSERT_TRUE(share.ShareOfP80.has_value());
            sum += *share.ShareOfP80;
        }
        // Scaling and adding round, so the tolerance is relative: an increment of 1000 allows a
        // difference of 1e-6.
        EXPECT_NEAR(sum, increment, 1e-9 * std::fabs(increment));
        // The shares keep the signs of the differences they are scaled from.
        const auto own = [&](std::size_t k) {
            // Positive when emptying event k lowers the P80 of the full run.
            return b.Steps[2].Levels[kBreakdownP80].Cost - b.Events[k].P80Without;
        };
        for (std::size_t k = 0; k < b.Events.size(); ++k)
            EXPECT_EQ(own(k) > 0, *b.Events[k].ShareOfP80 > 0) << k;
    }
}

// With a probability of 1e-12 about 5e-10 occurrences are expected in 500 iterations, so the P80
// does not move. The differences to scale from are then all zero, and the share must still be
// present and 0, not the result of dividing by zero.
TEST(Breakdown, AnEventThatNeverOccursHasAShareOfZero) {
    const Estimate e = MixedEstimate(6);
    EstimateExtensions x;
    x.RiskEvents.push_back(Event(1e-12, 100, 200, 300, "Never"));
    const ContingencyBreakdown b = ComputeContingencyBreakdown(e, x, Settings(500), 7);
    ASSERT_EQ(b.Status, RunStatus::Completed);
    ASSERT_EQ(b.Events.size(), 1u);
    EXPECT_EQ(b.Increments[2].At[kBreakdownP80], 0);
    ASSERT_TRUE(b.Events[0].ShareOfP80.has_value());
    EXPECT_EQ(*b.Events[0].ShareOfP80, 0);
}

TEST(Breakdown, ChangesReadAsTheComparisonsDifferencesDo) {
    // An increment or an event's share is a change of cost, shown with the
    // one rule for a signed cost that the compared runs follow: no sign for
    // none (an estimate without correlations or events).
    EstimateExtensions withEvents = Correlations();
    withEvents.RiskEvents = Events();
    const struct {
        const char* Name;
        EstimateExtensions Extensions;
        bool Plain;
    } cases[] = {{"plain", {}, true},
                 {"correlated", Correlations(), false},
                 {"with events", withEvents, false}};
    for (const auto& c : cases)
        for (const Separators sep : {Separators{}, Separators{'.', ','}}) {
            const ContingencyBreakdown b =
                ComputeContingencyBreakdown(MixedEstimate(9), c.Extensions, Settings(500), 7);
            ASSERT_EQ(b.Status, RunStatus::Completed) << c.Name;
            const std::vector<BreakdownTextRow> rows = BreakdownTextRows(b, sep);
            // The increments start at row 3 and the events at row 6, so a breakdown without events
            // has exactly six rows.
            ASSERT_EQ(rows.size(), 6 + b.Events.size()) << c.Name;
            for (std::size_t k = 0; k < b.Increments.size(); ++k)
                for (std::size_t level = 0; level < 3; ++level)
                    EXPECT_EQ(
                        rows[3 + k].Values[1 + level],
                        ComparedDifferenceText(ComparedKind::Cost, b.Increments[k].At[level], sep))
                        << c.Name << " " << k << " " << level;
            // A share refers to the P80 alone and stands in Values[2], the column that holds level
            // 1 of the increments.
            for (std::size_t e = 0; e < b.Events.size(); ++e)
                EXPECT_EQ(rows[6 + e].Values[2],
                          ComparedDifferenceText(ComparedKind::Cost, *b.Events[e].ShareOfP80, sep))
                    << c.Name << " event " << e;
            if (c.Plain) {
                EXPECT_EQ(rows[4].Values[2], "0"); // no correlation, no events
                EXPECT_EQ(rows[5].Values[2], "0");
            }
            EXPECT_EQ(rows[3].Values[2][0], '+') << c.Name; // uncertainty adds
        }
}

// Each call has one reason to be refused: the first has no items but a valid iteration count, the
// second has items but only 50 iterations.
TEST(Breakdown, NothingRunsForAnEmptyEstimateOrSettingsOutOfRange) {
    EXPECT_EQ(ComputeContingencyBreakdown(Estimate{}, {}, Settings(1000), 1).Status,
              RunStatus::NotRunnable);
    EXPECT_EQ(ComputeContingencyBreakdown(MixedEstimate(3), {}, Settings(50), 1).Status,
              RunStatus::NotRunnable);
}

} // namespace
} // namespace orv
