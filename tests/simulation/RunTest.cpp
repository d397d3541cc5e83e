/*
 * Checks a simulation run from sampling through the sorts to the statistics, mostly by comparing
 * it with a simpler way to the same answer. Sampling on several threads is held against the
 * reference sampler, the sorts against plain recursive ones written here, and the sort without
 * reports against the quicksort. A seed object carries the random sequence from one run into the
 * next, so tests compare its final state as well as the totals, and set it again where two runs
 * must match. Runs that are stopped or overflow must leave the last completed result untouched.
 */
#include "simulation/Run.h"

#include "simulation/Analysis.h"
#include "simulation/Sampling.h"

#include "TestEstimates.h"

#include <gtest/gtest.h>

#include "core/Real6.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

namespace orv {
namespace {

using test::EstimateOf;
using test::LogNormal;
using test::MixedEstimate;
using test::Normal;
using test::StateBeforeZeroUniform;
using test::Totals;
using test::Triangular;

// Fills the store to its capacity, not just to a run's length, so that a position the tested code
// should leave alone holds a known value.
void Fill(ResultStore& store, double value) {
    for (int k = 0; k < ResultStore::kCapacity; ++k)
        store.SetTotal(k, value);
}

// A run that did not complete left the result as it was.
void ExpectSameResult(const SimulationResult& result, const SimulationResult& before) {
    // Skewness, Kurtosis and ClassPercents are not compared here; a test that needs them compares
    // them itself.
    EXPECT_EQ(result.IterationsRun, before.IterationsRun);
    EXPECT_EQ(result.ClassCount, before.ClassCount);
    EXPECT_EQ(result.Mean, before.Mean);
    EXPECT_EQ(result.StandardDeviation, before.StandardDeviation);
    EXPECT_EQ(result.CumulativeCosts, before.CumulativeCosts);
    EXPECT_EQ(result.ClassCounts, before.ClassCounts);
    EXPECT_EQ(result.Sensitivity, before.Sensitivity);
}

// The number of threads may change neither a total, nor its position, nor the state the seed is
// left in, since a following run goes on from that state.
TEST(Run, FastSamplingGivesTheReferenceTotalsAndState) {
    const Estimate e = MixedEstimate(100);
    ResultStore reference, fast;
    RandomSeed referenceSeed{1000u};
    ASSERT_FALSE(SampleTotalsReference(e, 40000, referenceSeed, reference, {}).Stopped);
    for (int threads : {1, 3, 15}) {
        // Each count of threads starts from the same seed as the reference; a seed used twice
        // would go on with the sequence instead.
        RandomSeed seed{1000u};
        const SamplingOutcome out = SampleTotals(e, 40000, seed, fast, {}, RunOptions{threads});
        EXPECT_FALSE(out.Stopped);
        EXPECT_EQ(out.IterationsDone, 40000);
        EXPECT_EQ(seed, referenceSeed) << threads << " threads";
        ASSERT_EQ(Totals(fast, 40000), Totals(reference, 40000)) << threads << " threads";
    }
    // And the sorted totals, which is what the windows read.
    std::int32_t a = 0, b = 0;
    // The stores are sorted in place, so this has to follow the comparisons by position above. The
    // fast store holds the totals of the last pass, the one with 15 threads.
    ASSERT_TRUE(SortTotals(reference, 0, 39999, 40000, a, {}));
    ASSERT_TRUE(SortTotals(fast, 0, 39999, 40000, b, {}));
    EXPECT_EQ(Totals(fast, 40000), Totals(reference, 40000));
    EXPECT_EQ(a, b);
}

// The triangular item takes one uniform and the other two items take two each, which makes the
// five per iteration. Counting draws from 1 and iterations from 0, draw 497 (5 * 99 + 2) is the
// normal's first in iteration 99, and draws 3999 and 4002 fall in the neighbouring iterations 799
// and 800. Draw 9997 is in iteration 1999, the last one.
TEST(Run, FastSamplingHandlesAZeroFirstUniformLikeTheReference) {
    const Estimate e = EstimateOf(
        {Triangular(80, 100, 150), Normal(60, 100), LogNormal(80, 100, 150, 3.897, 0.2843, 54.58)});
    // Five uniforms per iteration: the normal's first is draw 5r + 2 and the
    // lognormal's first is draw 5r + 4 of iteration r.
    for (std::uint64_t draw : {2ull, 4ull, 5ull * 99 + 2, 5ull * 799 + 4, 5ull * 800 + 2,
                               5ull * 1234 + 4, 5ull * 1999 + 2}) {
        for (int threads : {1, 4}) {
            // The start state depends on the draw under test, so both samplers begin from it and
            // meet the special uniform at the same place in the sequence.
            const std::uint32_t start = StateBeforeZeroUniform(draw);
            ResultStore reference, fast;
            RandomSeed referenceSeed{start}, seed{start};
            SampleTotalsReference(e, 2000, referenceSeed, reference, {});
            SampleTotals(e, 2000, seed, fast, {}, RunOptions{threads});
            EXPECT_EQ(seed, referenceSeed) << "draw " << draw;
            EXPECT_EQ(Totals(fast, 2000), Totals(reference, 2000)) << "draw " << draw;
        }
    }
}

// A report comes after each full hundred iterations and at no other time. With 150 iterations
// there is one report, at 100, and the gauge ends at 100 * 100 / 150 = 66 in whole numbers; the
// other counts are multiples of 100 and end at 100.
TEST(Run, ProgressAtEveryHundredIterations) {
    const Estimate e = MixedEstimate(5);
    for (std::uint16_t n : {100, 150, 1000, 40000}) {
        for (bool reference : {false, true}) {
            std::vector<RunProgress> seen;
            // Returning false lets the run go on; true would stop it at that report.
            auto record = [&seen](const RunProgress& p) {
                seen.push_back(p);
                return false;
            };
            ResultStore store;
            RandomSeed seed{1u};
            if (reference)
                SampleTotalsReference(e, n, seed, store, record);
            else
                SampleTotals(e, n, seed, store, record, RunOptions{4});
            // An assertion that ends the test, because seen[0] and seen.back() below need at least
            // one report.
            ASSERT_EQ(seen.size(), n / 100u) << n;
            for (std::size_t s = 0; s < seen.size(); ++s) {
                const int i = static_cast<int>(s + 1) * 100;
                EXPECT_EQ(seen[s].Phase, RunPhase::Sampling);
                EXPECT_EQ(seen[s].IterationsCompleted, i);
                EXPECT_EQ(seen[s].Gauge, i * 100 / n);
                EXPECT_EQ(seen[s].Iterations, n);
            }
            if (n == 150) {
                EXPECT_EQ(seen[0].Gauge, 66);
            }
            EXPECT_EQ(seen.back().Gauge, n == 150 ? 66 : 100);
        }
    }
}

// A stop at iteration 300 must look as if only 300 iterations had been asked for, even where
// several threads share the work: later positions keep their old values and the seed does not run
// ahead.
TEST(Run, StopDuringSamplingKeepsLaterPositionsAndTheSequence) {
    const Estimate e = MixedEstimate(20);
    for (int threads : {0, 1, 4}) {
        ResultStore reference, fast;
        // The mark -7.0 shows later whether a position from 300 on was written.
        Fill(fast, -7.0);
        RandomSeed referenceSeed{42u}, seed{42u};
        // A reference run of exactly 300 iterations supplies both the expected totals and the
        // expected final state of the seed.
        SampleTotalsReference(e, 300, referenceSeed, reference, {});
        int calls = 0;
        auto stopAt300 = [&calls](const RunProgress& p) {
            ++calls;
            return p.IterationsCompleted == 300;
        };
        const SamplingOutcome out =
            SampleTotals(e, 5000, seed, fast, stopAt300, RunOptions{threads});
        EXPECT_TRUE(out.Stopped);
        EXPECT_EQ(out.IterationsDone, 300);
        // The reports at 100, 200 and 300; none may follow the one that asked to stop.
        EXPECT_EQ(calls, 3);
        EXPECT_EQ(Totals(fast, 300), Totals(reference, 300));
        for (int k = 300; k < 5000; ++k)
            ASSERT_EQ(fast.GetTotal(k), -7.0) << k;
        // The generator is where 300 iterations leave it.
        EXPECT_EQ(seed, referenceSeed);
    }
}

TEST(Run, SameSeedSameTotalsOtherwiseDifferent) {
    const Estimate e = MixedEstimate(10);
    SimulationSettings settings;
    settings.Iterations = 1000;
    RandomSeed seed;
    ResultStore store;
    SimulationResult result;
    // Runs with whatever state the seed has at the time and returns the totals as the run leaves
    // them, which is in ascending order.
    auto sortedAfterRun = [&] {
        EXPECT_EQ(RunSimulation(e, settings, seed, store, result, {}), RunStatus::Completed);
        return Totals(store, 1000);
    };
    SetSeed(seed, settings.SeedValue);
    const std::vector<double> first = sortedAfterRun();
    const std::vector<double> second = sortedAfterRun(); // the sequence goes on
    // Setting the seed again restarts the sequence, so the third run repeats the first although
    // another run came between them.
    SetSeed(seed, settings.SeedValue);
    const std::vector<double> third = sortedAfterRun();
    EXPECT_TRUE(std::is_sorted(first.begin(), first.end()));
    EXPECT_EQ(first, third);
    EXPECT_NE(first, second);
}

// The sort exactly as first written: plain recursion, counting ranges.
void LiteralSort(std::vector<double>& a, int lo, int hi, int& count) {
    // Ranges of one position or none return before the count, so the count is of ranges with at
    // least two positions.
    if (lo >= hi)
        return;
    ++count;
    // The first element is the pivot, and m marks the last position known to hold a smaller value.
    // In {3, 1} the 1 moves m to position 1, the final swap gives {1, 3}, and the count is 1.
    const double pivot = a[static_cast<std::size_t>(lo)];
    int m = lo;
    for (int j = lo + 1; j <= hi; ++j)
        if (a[static_cast<std::size_t>(j)] < pivot)
            std::swap(a[static_cast<std::size_t>(++m)], a[static_cast<std::size_t>(j)]);
    // Puts the pivot between the smaller values and the rest. Values equal to it stay on the
    // right, so a range of equal values loses just one position at each step.
    std::swap(a[static_cast<std::size_t>(lo)], a[static_cast<std::size_t>(m)]);
    LiteralSort(a, lo, m - 1, count);
    LiteralSort(a, m + 1, hi, count);
}

// The inputs include those that split worst: sorted, reversed and all equal. The order, the number
// of ranges and each report must agree with the plain recursion, because the gauge is worked out
// from the number of ranges.
TEST(Run, SortTotalsOrdersAndCountsLikePlainRecursion) {
    std::mt19937_64 rng(7);
    std::vector<std::vector<double>> inputs;
    std::vector<double> v(3000);
    for (double& x : v)
        x = std::uniform_real_distribution<double>(1000, 2000)(rng);
    inputs.push_back(v);
    for (double& x : v)
        x = static_cast<double>(rng() % 17); // many equal totals
    inputs.push_back(v);
    std::sort(v.begin(), v.end());
    inputs.push_back(v); // already sorted
    std::reverse(v.begin(), v.end());
    inputs.push_back(v);
    inputs.push_back(std::vector<double>(2000, 5.0)); // all equal
    inputs.push_back({3.0, 1.0});
    inputs.push_back({1.0});
    for (const std::vector<double>& input : inputs) {
        const int n = static_cast<int>(input.size());
        ResultStore store;
        for (int k = 0; k < n; ++k)
            store.SetTotal(k, input[static_cast<std::size_t>(k)]);
        std::vector<double> literal = input;
        int literalCount = 0;
        LiteralSort(literal, 0, n - 1, literalCount);
        std::vector<std::int32_t> reported;
        std::int32_t count = 0;
        const bool done = SortTotals(store, 0, n - 1, static_cast<std::uint16_t>(n), count,
                                     [&](const RunProgress& p) {
                                         EXPECT_EQ(p.Phase, RunPhase::SortingTotals);
                                         // The 2000 equal totals make 1999 ranges, so their gauge
                                         // ends at 155, while an input that splits better ends
                                         // lower. For the single total n - 1 is 0, but it makes no
                                         // range and this is never reached.
                                         EXPECT_EQ(p.Gauge, p.SortCallCount * 155 / (n - 1));
                                         reported.push_back(p.SortCallCount);
                                         return false;
                                     });
        EXPECT_TRUE(done);
        EXPECT_EQ(Totals(store, n), literal);
        EXPECT_EQ(count, literalCount);
        ASSERT_EQ(reported.size(), static_cast<std::size_t>(literalCount));
        // The count already includes the range being reported, so the reports run 1, 2, 3 and on
        // without a gap.
        for (std::size_t r = 0; r < reported.size(); ++r)
            EXPECT_EQ(reported[r], static_cast<std::int32_t>(r + 1));
    }
}

// With equal totals each range splits off only its first position, so plain recursion would nest
// 39999 calls deep. The sort has to get through this without using the stack in that way, yet
// still count the same ranges.
TEST(Run, SortOfFortyThousandEqualTotalsDoesNotRecurseDeeply) {
    ResultStore store;
    Fill(store, 12.5);
    std::int32_t count = 0;
    EXPECT_TRUE(SortTotals(store, 0, 39999, 40000, count, {}));
    EXPECT_EQ(count, 39999); // one range per position but the last
}

// Compares by bits because == takes -0 and +0 as equal and a NaN as unequal to itself. All
// positions up to the capacity are included, so a write past the sorted totals shows too.
std::vector<std::uint64_t> StoreBits(const ResultStore& store) {
    std::vector<std::uint64_t> bits(ResultStore::kCapacity);
    for (int k = 0; k < ResultStore::kCapacity; ++k) {
        const double x = store.GetTotal(k);
        std::memcpy(&bits[static_cast<std::size_t>(k)], &x, 8);
    }
    return bits;
}

// The sort without reports may work in another way but must leave the same bits as the quicksort.
// Zeros of both signs are equal under <, so their final places depend on the quicksort's swaps;
// with NaN each comparison is false, so its result need not even be ascending.
TEST(Run, SortWithoutReportsLeavesTheQuicksortsOrder) {
    const double inf = std::numeric_limits<double>::infinity();
    std::mt19937_64 rng(11);
    auto some = [&rng](int n, auto draw) {
        std::vector<double> v(static_cast<std::size_t>(n));
        for (double& x : v)
            x = draw();
        return v;
    };
    std::vector<std::vector<double>> inputs = {
        some(40000,
             [&] { return RoundReal6(std::uniform_real_distribution<double>(3e5, 4e5)(rng)); }),
        some(40000, [&] { return static_cast<double>(rng() % 50); }),         // ties, +0 among them
        some(40000, [&] { return -static_cast<double>(rng() % 50) * 0.25; }), // -0 and negatives
        some(5000, [&] { return rng() % 3 == 0 ? -0.0 : static_cast<double>(rng() % 7) - 3; }),
        some(5000, [&] { return rng() % 3 == 0 ? 0.0 : -0.0; }), // both zeros: the quicksort
        some(5000, [&] { return rng() % 5 == 0 ? std::nan("") : static_cast<double>(rng() % 9); }),
        some(5000,
             [&] { // infinities, the ends of the range, every sign
                 const double pick[] = {inf, -inf, kReal6Max, -kReal6Max, 0x1p-128, -0x1p-128, 1.5};
                 return pick[rng() % std::size(pick)];
             }),
        some(3000,
             [&] { // any bits but NaN
                 std::uint64_t b;
                 double x;
                 // Draws again while the bits form a NaN, the only value that differs from itself.
                 do {
                     b = rng();
                     std::memcpy(&x, &b, 8);
                 } while (x != x);
                 return x;
             }),
        std::vector<double>(40000, 7.0),
        {2.0, 1.0},
        {1.0},
    };
    // Relies on the random totals being the first input; the sorted and the reversed inputs are
    // made from them.
    std::vector<double> sorted = inputs[0];
    std::sort(sorted.begin(), sorted.end());
    inputs.push_back(sorted);
    inputs.push_back(std::vector<double>(sorted.rbegin(), sorted.rend()));
    for (const std::vector<double>& input : inputs) {
        const int n = static_cast<int>(input.size());
        ResultStore quick, unreported;
        // Both stores get the same filling, so that positions past n compare equal unless one of
        // the sorts writes there.
        Fill(quick, 123.0);
        Fill(unreported, 123.0);
        for (int k = 0; k < n; ++k) {
            quick.SetTotal(k, input[static_cast<std::size_t>(k)]);
            unreported.SetTotal(k, input[static_cast<std::size_t>(k)]);
        }
        std::int32_t count = 0;
        ASSERT_TRUE(SortTotals(quick, 0, n - 1, static_cast<std::uint16_t>(n), count, {}));
        SortTotalsUnreported(unreported, static_cast<std::uint16_t>(n));
        ASSERT_EQ(StoreBits(unreported), StoreBits(quick)) << n << " totals, first " << input[0];
    }
}

// A run without a callback sorts without reports; with one that only
// counts, by the quicksort: the same store and result, for estimates whose
// totals tie, are 0 or -0.
TEST(Run, RunWithoutCallbackGivesTheRunWithOne) {
    // In the last estimate the exact sums run from -2^-128 (2^-128 - 2^-127) to 2^-127 (2^-126 -
    // 2^-127), so they take both signs.
    const Estimate estimates[] = {MixedEstimate(100), MixedEstimate(3), EstimateOf({Normal(0, 0)}),
                                  EstimateOf({Normal(-100, 0), Triangular(2, 2, 2)}),
                                  // Sums below the smallest stored real: totals of -0 and +0.
                                  EstimateOf({Triangular(-0x1p-127, -0x1p-127, -0x1p-127),
                                              Triangular(0x1p-128, 0x1p-128, 0x1p-126)})};
    for (const Estimate& e : estimates) {
        for (std::int32_t seedValue : {7, 1000, -123456}) {
            for (std::uint16_t n :
                 {std::uint16_t{100}, std::uint16_t{1000}, std::uint16_t{40000}}) {
                SimulationSettings settings;
                settings.Iterations = n;
                settings.Classes = 50;
                ResultStore plain, counted;
                SimulationResult a, b;
                // Two seeds set to the same value, one for each run, so that the second run does
                // not go on where the first ended.
                RandomSeed seedA, seedB;
                SetSeed(seedA, seedValue);
                SetSeed(seedB, seedValue);
                int ranges = 0;
                ASSERT_EQ(RunSimulation(e, settings, seedA, plain, a, {}), RunStatus::Completed);
                ASSERT_EQ(RunSimulation(e, settings, seedB, counted, b,
                                        [&ranges](const RunProgress& p) {
                                            // Adds 1 for a report from the sort of the totals and
                                            // 0 for one from another phase.
                                            ranges += p.Phase == RunPhase::SortingTotals;
                                            return false;
                                        }),
                          RunStatus::Completed);
                // Shows that the second run did report its sort; without this the two runs could
                // have taken the same path and the comparison would prove nothing.
                EXPECT_GT(ranges, 0);
                ASSERT_EQ(StoreBits(plain), StoreBits(counted)) << e.ItemCount << " items, n " << n;
                ExpectSameResult(a, b);
                // The figures that ExpectSameResult leaves out.
                EXPECT_EQ(a.Skewness, b.Skewness);
                EXPECT_EQ(a.Kurtosis, b.Kurtosis);
                EXPECT_EQ(a.ClassPercents, b.ClassPercents);
                EXPECT_EQ(seedA, seedB);
            }
        }
    }
}

// The tenth report asks to stop. The count is then 10, since a range is counted before it is
// reported, and no range still waiting may be sorted or reported after that.
TEST(Run, StopDuringTheSortUnwinds) {
    ResultStore store;
    std::mt19937_64 rng(8);
    for (int k = 0; k < 1000; ++k)
        store.SetTotal(k, static_cast<double>(rng() % 100000));
    std::int32_t count = 0;
    int calls = 0;
    const bool done = SortTotals(store, 0, 999, 1000, count,
                                 [&calls](const RunProgress&) { return ++calls == 10; });
    EXPECT_FALSE(done);
    EXPECT_EQ(calls, 10);
    EXPECT_EQ(count, 10);
}

// The sensitivity sort as first written.
void LiteralSensitivitySort(std::vector<SensitivityEntry>& e, int lo, int hi) {
    if (lo >= hi)
        return;
    // The same partition as LiteralSort but with >, so the largest over-run comes first, and
    // without a count.
    const double pivot = e[static_cast<std::size_t>(lo)].ExpectedOverrun;
    int m = lo;
    for (int j = lo + 1; j <= hi; ++j)
        if (e[static_cast<std::size_t>(j)].ExpectedOverrun > pivot)
            std::swap(e[static_cast<std::size_t>(++m)], e[static_cast<std::size_t>(j)]);
    std::swap(e[static_cast<std::size_t>(lo)], e[static_cast<std::size_t>(m)]);
    LiteralSensitivitySort(e, lo, m - 1);
    LiteralSensitivitySort(e, m + 1, hi);
}

// The over-run is the mean of the three figures less the middle one: (100 + 100 + 1000) / 3 - 100
// = 300, (85 + 100 + 100) / 3 - 100 = -5 and (100 + 100 + 460) / 3 - 100 = 120. Falling order is
// therefore items 1, 3, 2.
TEST(Run, SensitivityRanking) {
    // Over-runs 300, -5 and 120 on lines 1, 2, 3.
    const Estimate e = EstimateOf(
        {Triangular(100, 100, 1000), Triangular(85, 100, 100), Triangular(100, 100, 460)});
    std::vector<SensitivityEntry> list = BuildSensitivity(e);
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0].ExpectedOverrun, 300.0);
    EXPECT_EQ(list[1].ExpectedOverrun, -5.0);
    EXPECT_EQ(list[2].ExpectedOverrun, 120.0);
    ASSERT_TRUE(SortSensitivity(list, 0, 2, {}));
    EXPECT_EQ(list[0].ItemNumber, 1);
    EXPECT_EQ(list[1].ItemNumber, 3);
    EXPECT_EQ(list[2].ItemNumber, 2);

    // Ties come out as the procedure leaves them, not in line order.
    std::mt19937_64 rng(9);
    for (int round = 0; round < 200; ++round) {
        const int count = 1 + static_cast<int>(rng() % 100);
        std::vector<SensitivityEntry> entries;
        // The over-runs take only the four values -1 to 2, so any list of five or more entries has
        // ties.
        for (int i = 1; i <= count; ++i)
            entries.push_back({static_cast<std::int16_t>(i), static_cast<double>(rng() % 4) - 1.0});
        std::vector<SensitivityEntry> literal = entries;
        LiteralSensitivitySort(literal, 0, count - 1);
        ASSERT_TRUE(SortSensitivity(entries, 0, count - 1, {}));
        ASSERT_EQ(entries, literal);
    }
}

TEST(Run, RunSimulationFillsTheResult) {
    const Estimate e = MixedEstimate(30);
    SimulationSettings settings;
    settings.Iterations = 2000;
    settings.Classes = 40;
    RandomSeed seed{3u};
    ResultStore store;
    SimulationResult result;
    std::vector<RunPhase> phases;
    ASSERT_EQ(RunSimulation(e, settings, seed, store, result,
                            [&phases](const RunProgress& p) {
                                // Notes a phase only when it differs from the one before, so the
                                // list holds the changes of phase, and a return to an earlier
                                // phase would show as an extra entry.
                                if (phases.empty() || phases.back() != p.Phase)
                                    phases.push_back(p.Phase);
                                return false;
                            }),
              RunStatus::Completed);
    EXPECT_EQ(phases,
              (std::vector<RunPhase>{RunPhase::Sampling, RunPhase::SamplingDone,
                                     RunPhase::SortingTotals, RunPhase::SortingSensitivity}));
    EXPECT_EQ(result.IterationsRun, 2000);
    EXPECT_EQ(result.ClassCount, 40);
    // The run leaves the store sorted, so its ends are the lowest and the highest total.
    EXPECT_EQ(result.LowestTotal, store.GetTotal(0));
    EXPECT_EQ(result.HighestTotal, store.GetTotal(1999));
    EXPECT_EQ(result.Sensitivity.size(), 30u);
    for (std::size_t r = 1; r < result.Sensitivity.size(); ++r)
        EXPECT_GE(result.Sensitivity[r - 1].ExpectedOverrun, result.Sensitivity[r].ExpectedOverrun);
    EXPECT_TRUE(result.Skewness.has_value());
    EXPECT_TRUE(result.Kurtosis.has_value());
}

TEST(Run, StoppedRunsLeaveThePreviousResult) {
    const Estimate e = MixedEstimate(12);
    SimulationSettings settings;
    settings.Iterations = 3000;
    RandomSeed seed{11u};
    ResultStore store;
    SimulationResult result;
    ASSERT_EQ(RunSimulation(e, settings, seed, store, result, {}), RunStatus::Completed);
    const SimulationResult before = result;

    // Other items and another number of iterations than in the completed run, so that anything the
    // stopped run wrote into the result would show.
    const Estimate other = MixedEstimate(4);
    SimulationSettings otherSettings;
    otherSettings.Iterations = 1000;
    otherSettings.Classes = 10;
    for (RunPhase stopIn : {RunPhase::Sampling, RunPhase::SamplingDone, RunPhase::SortingTotals,
                            RunPhase::SortingSensitivity}) {
        // Stops at the first report of the chosen phase. As the last one is the sensitivity sort,
        // no part of the result may be written before that sort is done. Only the result is held
        // to this, not the store.
        auto stop = [&](const RunProgress& p) { return p.Phase == stopIn; };
        EXPECT_EQ(RunSimulation(other, otherSettings, seed, store, result, stop),
                  RunStatus::Stopped);
        ExpectSameResult(result, before);
    }
}

// Ten equal items give a mean of 10 * 1000 and, as variances add, a deviation of sqrt(10) * 400 /
// 2.326, about 544. The mean of 40000 totals then has a standard error near 544 / 200 = 2.7, well
// within the 15 allowed. A kurtosis of 3 is the plain one of a normal distribution, not the excess
// over it.
TEST(Run, MomentsOfLargeRuns) {
    ResultStore store;
    SimulationResult result;
    SimulationSettings settings;
    settings.Iterations = 40000;
    RandomSeed seed{5u};
    // Many equal normal items: the total is normal.
    Estimate normal;
    // Items are numbered from 1, so the count is raised before it is used as the number.
    for (int i = 0; i < 10; ++i)
        normal.Item(++normal.ItemCount) = Normal(600, 1000);
    ASSERT_EQ(RunSimulation(normal, settings, seed, store, result, {}), RunStatus::Completed);
    EXPECT_NEAR(*result.Skewness, 0.0, 0.05);
    EXPECT_NEAR(*result.Kurtosis, 3.0, 0.1);
    EXPECT_NEAR(result.Mean, 10000.0, 15.0);
    EXPECT_NEAR(result.StandardDeviation, std::sqrt(10.0) * 400 / 2.326, 10.0);
    // One lognormal item is skewed to the right.
    const Estimate skewed = EstimateOf({LogNormal(80, 100, 150, 3.897, 0.2843, 54.58)});
    ASSERT_EQ(RunSimulation(skewed, settings, seed, store, result, {}), RunStatus::Completed);
    EXPECT_GT(*result.Skewness, 0.5);
}

} // namespace
} // namespace orv

namespace orv {
namespace {

// Items the checks accept can still make totals, or their sum over the run,
// too large for a stored real: the run then ends in Overflow and the result
// of the last completed run stays as it was.
TEST(Run, TotalsTooLargeEndTheRunWithoutAResult) {
    ResultStore store;
    SimulationResult result;
    RandomSeed seed{21u};
    SimulationSettings settings;
    settings.Iterations = 1000;
    // A completed run comes first, to give the overflowing runs a result they could spoil.
    ASSERT_EQ(RunSimulation(test::MixedEstimate(5), settings, seed, store, result, {}),
              RunStatus::Completed);
    const SimulationResult before = result;
    // The limit is about 1.7e38. In the first case each total, near 1e36, fits but 1000 of them
    // make about 1e39. In the second each item stays at or below 1.5e38, yet two of them make at
    // least 2e38 in one iteration.
    const struct {
        const char* name;
        Estimate estimate;
    } cases[] = {
        {"the sum of the totals", EstimateOf({Triangular(9e35, 1e36, 1.1e36)})},
        {"each total",
         EstimateOf({Triangular(1e38, 1.2e38, 1.5e38), Triangular(1e38, 1.2e38, 1.5e38)})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(RunSimulation(c.estimate, settings, seed, store, result, {}),
                  RunStatus::Overflow);
        ExpectSameResult(result, before);
    }
}

// One item of billions over 40000 iterations: the fourth powers of the
// deviations add up past the stored real's range, yet the kurtosis is that
// of the triangular distribution (it was shown as 0).
TEST(Run, KurtosisOfALargeEstimate) {
    // The deviation is about 2.5e8 and its fourth power about 3.9e33; times the kurtosis of 2.4
    // and 40000 iterations that is about 3.7e38, past the limit of about 1.7e38. The sum therefore
    // cannot be held as a stored real on the way. A kurtosis of 2.4 holds for any triangular
    // distribution, whatever its three figures.
    ResultStore store;
    SimulationResult result;
    RandomSeed seed;
    SetSeed(seed, 1);
    SimulationSettings settings;
    settings.Iterations = 40000;
    ASSERT_EQ(RunSimulation(EstimateOf({Triangular(1.6e9, 2.0e9, 2.8e9)}), settings, seed, store,
                            result, {}),
              RunStatus::Completed);
    ASSERT_TRUE(result.Kurtosis.has_value());
    EXPECT_NEAR(*result.Kurtosis, 2.4, 0.05);
    EXPECT_NEAR(*result.Skewness, 0.3054, 0.05);
    EXPECT_NEAR(result.StandardDeviation, 2.494e8, 0.05e8);
}

// The cases lie just outside the accepted 100 to 40000 iterations and 10 to 100 classes, or far
// outside. A refused run must not draw from the seed or touch the result, which is why one seed
// and one result serve all the cases.
TEST(Run, SettingsOutsideTheirRangesRunNothing) {
    const Estimate e = test::MixedEstimate(3);
    ResultStore store;
    SimulationResult result;
    RandomSeed seed{9u};
    struct Case {
        std::uint16_t iterations;
        std::int16_t classes;
    } cases[] = {{99, 50}, {40001, 50}, {65535, 50}, {1000, 9}, {1000, 101}, {1000, -5}};
    for (const Case& c : cases) {
        SimulationSettings s;
        s.Iterations = c.iterations;
        s.Classes = c.classes;
        EXPECT_EQ(RunSimulation(e, s, seed, store, result, {}), RunStatus::NotRunnable);
        EXPECT_EQ(seed.State, 9u);
        EXPECT_EQ(result.IterationsRun, 0);
    }
    // An estimate without items is refused in the same way as settings out of range.
    Estimate empty;
    EXPECT_EQ(RunSimulation(empty, SimulationSettings{}, seed, store, result, {}),
              RunStatus::NotRunnable);
    // The lower levels never pass the store's end.
    EXPECT_EQ(SampleTotals(e, 65535, seed, store, {}).IterationsDone, ResultStore::kCapacity);
}

} // namespace
} // namespace orv
