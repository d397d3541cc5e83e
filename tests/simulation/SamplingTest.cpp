/*
 * Checks the sampling of single cost items and of whole iterations against values worked out
 * separately. The item tests draw the uniform or normal deviate from a copy of the generator state
 * and let SampleItem use the original, so both see the same draws and a formula can predict the
 * sample. The iteration tests take PlainTotals, a simple loop over SampleItem, as the reference
 * for SampleIterations and SampleIterationsNarrow, which must use up the uniforms in the same
 * order.
 */
#include "simulation/Sampling.h"

#include "TestEstimates.h"

#include "core/Real6.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace orv {
namespace {

using test::EstimateOf;
using test::LogNormal;
using test::MixedEstimate;
using test::Normal;
using test::StateBeforeZeroUniform;
using test::Triangular;

TEST(Sampling, UniformsConsumedPerDistribution) {
    struct Case {
        const char* name;
        CostItem item;
        int uniforms;
    } cases[] = {
        {"triangular", Triangular(80, 100, 150), 1},
        {"triangular high = low", Triangular(100, 100, 100), 0},
        {"triangular high = low, other likely", Triangular(90, 100, 90), 0},
        {"normal", Normal(60, 100), 2},
        {"lognormal", LogNormal(80, 100, 150, 3.897, 0.2843, 54.58), 2},
    };
    for (const Case& c : cases) {
        RandomSeed seed{777u};
        SampleItem(c.item, seed);
        // The expected state is 777 moved on by exactly c.uniforms steps. One draw too many or too
        // few would shift the draws of the items that follow in an iteration.
        EXPECT_EQ(seed.State, LcgJump::Steps(static_cast<std::uint64_t>(c.uniforms)).Apply(777u))
            << c.name;
        EXPECT_EQ(UniformsPerSample(c.item), c.uniforms) << c.name;
    }
}

TEST(Sampling, TriangularWithoutRangeYieldsTheLikelyCost) {
    RandomSeed seed{5u};
    // With high equal to low the likely cost comes back even when it lies outside that range, and
    // no uniform is used up.
    EXPECT_EQ(SampleItem(Triangular(90, 100, 90), seed), 100.0);
    EXPECT_EQ(seed.State, 5u);
}

TEST(Sampling, TriangularIsTheInverseDistribution) {
    const CostItem item = Triangular(80, 100, 150);
    RandomSeed seed{2024u};
    for (int i = 0; i < 2000; ++i) {
        RandomSeed copy = seed;
        const long double u = UniformRandom(copy);
        const double x = SampleItem(item, seed);
        const long double L = 80, M = 100, H = 150;
        // The branches meet at u = 20 / 70 = 2/7: the first gives 80 + sqrt(2/7 * 20 * 70) = 100,
        // the second 150 - sqrt(5/7 * 50 * 70) = 100.
        const long double expected = u <= (M - L) / (H - L)
                                         ? L + std::sqrt(u * (M - L) * (H - L))
                                         : H - std::sqrt((1 - u) * (H - M) * (H - L));
        EXPECT_NEAR(x, static_cast<double>(expected), 2e-12 * static_cast<double>(expected));
        EXPECT_EQ(x, RoundReal6(x));
        EXPECT_GE(x, 80.0);
        EXPECT_LE(x, 150.0);
    }
    // u = 0 gives the low cost exactly.
    RandomSeed zero{StateBeforeZeroUniform(1)};
    EXPECT_EQ(SampleItem(item, zero), 80.0);
}

TEST(Sampling, NormalIsClippedAtZero) {
    const CostItem item = Normal(30, 100); // Sigma about 30.095
    ASSERT_NEAR(item.Sigma, 30.095, 0.001);
    int clipped = 0, unclipped = 0;
    // Deviates low enough to clip are rare, roughly four in 10,000, hence the long search. The
    // multiplication wraps modulo 2^32, and as the factor is odd, no two values of s give the same
    // state.
    for (std::uint32_t s = 0; s < 200000 && (clipped < 3 || unclipped < 3); ++s) {
        RandomSeed forDeviate{s * 2654435761u};
        RandomSeed forSample = forDeviate;
        const double z = NormalDeviate(forDeviate);
        const double x = SampleItem(item, forSample);
        EXPECT_GE(x, 0.0);
        // The cost reaches 0 at z = -100 / 30.095, about -3.323. Deviates from -3.33 to -3.3 are
        // checked only for x >= 0, so rounding near the clip cannot decide the outcome.
        if (z < -3.33) {
            EXPECT_EQ(x, 0.0) << "deviate " << z;
            ++clipped;
        } else if (z > -3.3) {
            EXPECT_NEAR(x, 100 + z * item.Sigma, 1e-9);
            EXPECT_EQ(x, RoundReal6(x));
            ++unclipped;
        }
    }
    EXPECT_GE(clipped, 3);
}

TEST(Sampling, LogNormalIsShiftedExponential) {
    const CostItem item = LogNormal(80, 100, 150, 3.897, 0.2843, 54.58);
    RandomSeed seed{99u};
    for (int i = 0; i < 2000; ++i) {
        RandomSeed copy = seed;
        const long double z = NormalDeviate(copy);
        const double x = SampleItem(item, seed);
        // Uses the item's fields, which LogNormal has rounded, rather than the literals above. A
        // deviate of 0 gives exp(3.897) + 54.58, about 103.83.
        const long double expected = std::exp(item.Mu + z * item.Sigma) + item.Shift;
        EXPECT_NEAR(x, static_cast<double>(expected), 1e-10 * static_cast<double>(expected));
        EXPECT_GT(x, item.Shift);
        EXPECT_EQ(x, RoundReal6(x));
    }
}

// The wide loop against SampleItem summed one iteration after another.
std::vector<double> PlainTotals(const Estimate& e, std::uint32_t state, int count) {
    RandomSeed seed{state};
    std::vector<double> totals;
    for (int i = 0; i < count; ++i) {
        // The total is rounded after each addition, in line order, and one seed runs on through
        // all iterations. Rounding once at the end could change the last bits, which the tests
        // compare.
        double total = 0;
        for (int line = 1; line <= e.ItemCount; ++line)
            total = RoundReal6(total + SampleItem(e.Item(line), seed));
        totals.push_back(total);
    }
    return totals;
}

TEST(Sampling, WideLoopGivesTheTotalsOfThePlainOne) {
    const struct {
        Estimate Items;
        bool NonNegative;
    } cases[] = {
        {MixedEstimate(1), true},
        {MixedEstimate(2), true},
        {MixedEstimate(13), true},
        {MixedEstimate(100), true},
        {EstimateOf({Triangular(5, 5, 5)}), true},
        {EstimateOf({Normal(30, 100)}), true},
        // Negative samples and totals (a hand-made file could hold such
        // items): the loop's general rounding.
        {EstimateOf({Triangular(-50, 10, 40), Triangular(-5, -5, -5), Normal(30, 100),
                     Triangular(-900, -100, -20)}),
         false},
        // Lognormals whose exponent passes the clamps (infinite and zero
        // samples), likely costs outside the range, and bounds beyond the
        // stored real's range (NaN samples and totals).
        {EstimateOf({LogNormal(1, 2, 3, 800, 1, 0), LogNormal(1, 2, 3, -800, 1, 0),
                     Triangular(10, 200, 20), LogNormal(1, 2, 3, 0, 900, 0),
                     Triangular(-10, -200, 20)}),
         false},
        {EstimateOf({Triangular(1, 2, 3), Triangular(-1e300, 0, 1e300)}), false},
    };
    for (const auto& [e, nonNegative] : cases) {
        const SamplingPlan plan = MakeSamplingPlan(e);
        EXPECT_EQ(plan.SamplesNonNegative, nonNegative);
        for (std::uint32_t state : {0u, 1000u, 0xDEADBEEFu}) {
            // Divided by 8 these counts leave 1, 7 or 0, so a loop working in groups of eight
            // meets partial as well as full groups.
            for (int count : {1, 7, 8, 9, 63, 800, 1001}) {
                // SampleIterations runs the x86-64-v4 build where the processor has
                // it; the narrow one is what the others run.
                std::vector<double> wide(static_cast<std::size_t>(count), -1.0);
                std::vector<double> narrow(static_cast<std::size_t>(count), -1.0);
                ASSERT_EQ(SampleIterations(plan, state, count, wide.data()), -1);
                ASSERT_EQ(SampleIterationsNarrow(plan, state, count, narrow.data()), -1);
                const std::vector<double> plain = PlainTotals(e, state, count);
                // Bits, so that NaN and -0 count too.
                ASSERT_EQ(0, std::memcmp(wide.data(), plain.data(), plain.size() * 8))
                    << e.ItemCount << " items, state " << state << ", count " << count;
                ASSERT_EQ(0, std::memcmp(narrow.data(), plain.data(), plain.size() * 8))
                    << e.ItemCount << " items, state " << state << ", count " << count;
            }
        }
    }
}

TEST(Sampling, WideLoopReportsTheIterationWhoseFirstUniformIsZero) {
    // One triangular item (1 uniform) and one normal item (2): the normal's
    // first uniform of iteration r is draw 3r + 2.
    const Estimate e = EstimateOf({Triangular(80, 100, 150), Normal(60, 100)});
    const SamplingPlan plan = MakeSamplingPlan(e);
    ASSERT_EQ(plan.UniformsPerIteration, 3u);
    for (int r : {0, 3, 7, 8, 100, 799}) {
        // For r = 7 this is draw 23: iterations 0 to 6 use draws 1 to 21, the triangular item
        // takes 22 and the normal item starts with 23.
        const std::uint32_t state =
            StateBeforeZeroUniform(3ull * static_cast<std::uint64_t>(r) + 2);
        std::vector<double> wide(800, -1.0), narrow(800, -1.0);
        EXPECT_EQ(SampleIterations(plan, state, 800, wide.data()), r);
        EXPECT_EQ(SampleIterationsNarrow(plan, state, 800, narrow.data()), r);
        // The totals before iteration r must already be right when the loop reports it; what the
        // vectors hold from r on is not checked.
        const std::vector<double> plain = PlainTotals(e, state, r);
        EXPECT_TRUE(std::equal(plain.begin(), plain.end(), wide.begin())) << r;
        EXPECT_TRUE(std::equal(plain.begin(), plain.end(), narrow.begin())) << r;
    }
    // A zero uniform drawn by a triangular item changes nothing.
    const std::uint32_t state = StateBeforeZeroUniform(3ull * 5 + 1);
    // Draw 16 is the first of iteration 5 and belongs to the triangular item, which turns a
    // uniform of 0 into its low cost, so no iteration is reported.
    std::vector<double> wide(20, -1.0);
    EXPECT_EQ(SampleIterations(plan, state, 20, wide.data()), -1);
    EXPECT_EQ(wide, PlainTotals(e, state, 20));
}

} // namespace
} // namespace orv
