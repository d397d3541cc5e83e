// The run that samples an estimate's items column by column and keeps only
// each column's compact order: its columns, its test for a first uniform of
// 0, and its drivers against those of the run that keeps every sample.
#include "simulation/ColumnTotals.h"
#include "simulation/CompactOrder.h"
#include "simulation/Run.h"
#include "simulation/Sampling.h"
#include "simulation/Streams.h"
#include "simulation/WorkerThreads.h"

#include "core/Real6.h"

#include "TestEstimates.h"
#include "TestRuns.h"

#include <gtest/gtest.h>

#include <functional>
#include <thread>
#include <vector>

namespace orv {
namespace {

using test::Kind;
using test::RunFrom;
using test::RunOf;
using test::StartWithZeroFirstUniform;
using test::StateBeforeZeroUniform;

// Every kind of item, among them ones whose samples are often equal (a
// fixed cost, a normal clipped at zero most of the time); with `negative`
// a fixed cost below zero, which the sampling rounds the general way.
Estimate EveryKind(bool negative) {
    Estimate e = test::MixedEstimate(9);
    std::vector<CostItem> kinds = {
        Kind(DistributionType::PERT, 80, 100, 150), Kind(DistributionType::Uniform, 60, 75, 90),
        Kind(DistributionType::Fixed, 500, 500, 500),
        Kind(DistributionType::Triangular, 80, 80, 150), test::Triangular(70, 70, 70)};
    CostItem clipped = test::Normal(-4000, 100);
    kinds.push_back(clipped);
    if (negative)
        kinds.push_back(Kind(DistributionType::Fixed, -25, -25, -25));
    for (const CostItem& k : kinds) {
        e.OpenSlotAt(4);
        e.Item(4) = k;
        ++e.ItemCount;
    }
    return e;
}

TEST(ColumnWise, ItemColumnsAreTheSamplesOfTheIterationLoop) {
    for (bool negative : {false, true}) {
        const Estimate e = EveryKind(negative);
        const SamplingPlan plan = MakeSamplingPlan(e);
        ASSERT_EQ(plan.SamplesNonNegative, !negative);
        for (std::uint32_t start : {7u, 1000u, 0xFFFF'FFFFu}) {
            for (int count : {1, 7, 8, 9, 999}) {
                SCOPED_TRACE(testing::Message() << negative << " " << start << " " << count);
                const auto stride = static_cast<std::size_t>(count);
                std::vector<double> totals(stride), kept(stride * plan.Items.size());
                ASSERT_EQ(SampleIterationsKeepingSamples(plan, start, count, totals.data(),
                                                         kept.data(), stride),
                          -1);
                for (std::size_t j = 0; j < plan.Items.size(); ++j) {
                    const std::vector<double> want(kept.begin() + j * stride,
                                                   kept.begin() + (j + 1) * stride);
                    std::vector<double> column(stride, -1), narrow(stride, -1);
                    ColumnSpan span, narrowSpan;
                    EXPECT_EQ(SampleItemColumn(plan, j, start, count, column.data(), span), -1);
                    EXPECT_EQ(column, want) << "item " << j;
                    EXPECT_EQ(
                        SampleItemColumnNarrow(plan, j, start, count, narrow.data(), narrowSpan),
                        -1);
                    EXPECT_EQ(narrow, want) << "item " << j << ", narrow build";
                    // The span found while sampling is the one a pass over
                    // the column finds.
                    const ColumnSpan scanned = ScanColumn(want.data(), count);
                    for (const ColumnSpan& found : {span, narrowSpan}) {
                        EXPECT_EQ(found.Lowest, scanned.Lowest) << "item " << j;
                        EXPECT_EQ(found.Highest, scanned.Highest) << "item " << j;
                        EXPECT_EQ(found.SmallestPositive, scanned.SmallestPositive) << "item " << j;
                        EXPECT_EQ(found.Differing, scanned.Differing) << "item " << j;
                    }
                }
            }
        }
    }
}

TEST(ColumnWise, LcgDistanceIsTheStepsBetweenTwoStates) {
    SplitMix64 stream(5);
    for (int k = 0; k < 200; ++k) {
        const auto from = static_cast<std::uint32_t>(stream.Next());
        const auto to = static_cast<std::uint32_t>(stream.Next());
        const std::uint32_t d = LcgDistance(from, to);
        EXPECT_EQ(LcgJump::Steps(d).Apply(from), to);
    }
    EXPECT_EQ(LcgDistance(12345u, 12345u), 0u);
    EXPECT_EQ(LcgDistance(12345u, LcgJump::Steps(1).Apply(12345u)), 1u);
    EXPECT_EQ(LcgDistance(LcgJump::Steps(1).Apply(12345u), 12345u), 0xFFFF'FFFFu);
}

// A triangular, a normal and a lognormal item: five uniforms an iteration,
// the normal's first is draw 5r + 2 and the lognormal's draw 5r + 4 of
// iteration r (counted from 0).
TEST(ColumnWise, AZeroFirstUniformIsFoundWithoutDrawing) {
    const Estimate e = test::EstimateOf({test::Triangular(80, 100, 150), test::Normal(60, 100),
                                         test::LogNormal(80, 100, 150, 3.897, 0.2843, 54.58)});
    const SamplingPlan plan = MakeSamplingPlan(e);
    const struct Case {
        std::uint64_t draw;
        bool within2000;
    } cases[] = {
        {2, true},  {4, true},  {5 * 99 + 2, true}, {5 * 1999 + 4, true},  {1, false},
        {3, false}, {5, false}, {5 * 7 + 1, false}, {5 * 2000 + 2, false}, {5 * 3000 + 4, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.draw);
        const std::uint32_t start = StateBeforeZeroUniform(c.draw);
        EXPECT_EQ(ZeroFirstUniformWithin(plan, start, 2000), c.within2000);
        // What the iteration loop finds when it draws.
        std::vector<double> totals(2000);
        EXPECT_EQ(SampleIterations(plan, start, 2000, totals.data()) >= 0, c.within2000);
    }
    EXPECT_FALSE(
        ZeroFirstUniformWithin(MakeSamplingPlan(test::EstimateOf({test::Triangular(1, 2, 3)})),
                               StateBeforeZeroUniform(1), 10));
}

// The drivers worked out in a run that keeps no sample are those of the run
// that keeps them all, to the bit, with the same totals and generator state:
// for estimates with and without equal samples, iteration counts from the
// fewest a run takes, thread counts, and a run whose draws a first uniform of 0
// shifts (sampled by iterations instead).
TEST(ColumnWise, DriversWithoutSamplesAreThoseOfTheKeptSamples) {
    const struct Case {
        const char* name;
        Estimate estimate;
        std::uint16_t n;
        std::uint32_t start;
    } cases[] = {
        {"mixed, 2001", test::MixedEstimate(30), 2001, 11},
        {"every kind, 40000", EveryKind(false), 40000, 3},
        {"negative, 999", EveryKind(true), 999, 1234567},
        {"the fewest iterations", test::MixedEstimate(5), SimulationSettings::kMinIterations, 8},
        {"lanes and one", test::MixedEstimate(3), SimulationSettings::kMinIterations + 9, 77},
        {"zero first uniform", test::MixedEstimate(6), 500,
         StartWithZeroFirstUniform(test::MixedEstimate(6))},
    };
    ASSERT_TRUE(ZeroFirstUniformWithin(MakeSamplingPlan(cases[5].estimate), cases[5].start, 500));
    for (const Case& c : cases) {
        RunOptions kept;
        kept.KeepSamples = true;
        kept.Drivers = true;
        const RunOf reference = RunFrom(c.estimate, {}, c.n, c.start, kept);
        ASSERT_EQ(reference.Status, RunStatus::Completed) << c.name;
        for (int threads : {1, 4, 15}) {
            SCOPED_TRACE(testing::Message() << c.name << ", threads " << threads);
            RunOptions options;
            options.Drivers = true;
            options.Threads = threads;
            const RunOf r = RunFrom(c.estimate, {}, c.n, c.start, options);
            ASSERT_EQ(r.Status, RunStatus::Completed);
            EXPECT_EQ(r.SortedTotals, reference.SortedTotals);
            EXPECT_EQ(r.Seed, reference.Seed);
            EXPECT_EQ(r.Result.Mean, reference.Result.Mean);
            EXPECT_EQ(r.Result.CumulativeCosts, reference.Result.CumulativeCosts);
            EXPECT_TRUE(r.Outcome.Samples.Items.empty());
            test::ExpectSameDrivers(r.Outcome.Drivers(), reference.Outcome.Drivers());
        }
    }
}

// Columns finished in any order by many threads, with fewer free slots
// than columns waiting: the totals are those of adding the columns one
// after the other, each addition rounded, for row counts below, at and
// above the stripes'.
TEST(ColumnTotals, AddsEveryColumnInItsTurnWhateverOrderTheyAreDoneIn) {
    for (const int n : {3, 8, 1001}) {
        const int columns = 57;
        const auto valueOf = [](int c, int row) {
            return RoundReal6((c + 1) * 1.1 + row * 0.37 + 1e7 * (c % 3));
        };
        std::vector<double> want(static_cast<std::size_t>(n), 0.0), column(want.size());
        for (int c = 0; c < columns; ++c) {
            for (int row = 0; row < n; ++row)
                column[static_cast<std::size_t>(row)] = valueOf(c, row);
            AddColumnRounded(want.data(), column.data(), n);
        }
        for (const int threads : {1, 3, 12}) {
            for (int k = 0; k < 10; ++k) {
                SCOPED_TRACE(testing::Message()
                             << n << " rows, " << threads << " threads, run " << k);
                std::vector<double> totals(want.size(), -1.0);
                WorkerTeam team(threads);
                ColumnTotals sums(totals.data(), n, columns, threads + 1);
                sums.MakeAll(team,
                             [&](int c, double* values, int, const std::function<void()>& ready) {
                                 for (int row = 0; row < n; ++row)
                                     values[row] = valueOf(c, row);
                                 // Some columns take longer: later ones are done first.
                                 if ((c * 7 + k) % 5 == 0)
                                     std::this_thread::yield();
                                 ready();
                             });
                EXPECT_EQ(totals, want);
            }
        }
    }
}

// Many more items than threads, and more threads than processors: the
// columns that are done wait in their slots for the earlier items, and the
// threads for free slots, which must never leave an item without one (the
// run would then wait for ever).  Runs again and again, as the order in
// which the threads come is different each time.
TEST(ColumnWise, ManyItemsOnManyThreadsAllGetTheirTurn) {
    const Estimate e = test::MixedEstimate(90);
    RunOptions kept;
    kept.KeepSamples = true;
    kept.Drivers = true;
    const RunOf reference = RunFrom(e, {}, 300, 5, kept);
    ASSERT_EQ(reference.Status, RunStatus::Completed);
    RunOptions options;
    options.Drivers = true;
    options.Threads = 24;
    for (int k = 0; k < 60; ++k) {
        SCOPED_TRACE(testing::Message() << "run " << k);
        const RunOf r = RunFrom(e, {}, 300, 5, options);
        ASSERT_EQ(r.Status, RunStatus::Completed);
        ASSERT_EQ(r.SortedTotals, reference.SortedTotals);
        test::ExpectSameDrivers(r.Outcome.Drivers(), reference.Outcome.Drivers());
    }
}

} // namespace
} // namespace orv
