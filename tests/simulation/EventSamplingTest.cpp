#include "simulation/EventSampling.h"
#include "simulation/Run.h"
#include "simulation/Streams.h"

#include "TestEstimates.h"

#include "distributions/Distributions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>
#include <limits>
#include <map>
#include <string>

namespace orv {
namespace {

// FNV-1a over the bit patterns of the values, in order.
std::uint64_t BitsHash(const double* values, int n) {
    std::uint64_t h = 0xCBF2'9CE4'8422'2325ull;
    for (int i = 0; i < n; ++i) {
        const auto bits = std::bit_cast<std::uint64_t>(values[i]);
        for (int b = 0; b < 64; b += 8) {
            h ^= (bits >> b) & 0xFF;
            h *= 0x0000'0100'0000'01B3ull;
        }
    }
    return h;
}

std::string Hex(std::uint64_t v) {
    char text[24];
    std::snprintf(text, sizeof text, "0x%016llx", static_cast<unsigned long long>(v));
    return text;
}

CostItem Described(CostItem impact) {
    impact.Description = "Event";
    impact.ExpectedCost = ComputeExpectedCost(impact);
    return impact;
}

struct PinnedEvent {
    RiskEvent Event;
    std::int32_t Occurrences;
    std::uint64_t MeanImpactBits;
    std::uint64_t ImpactsHash; // BitsHash of the impacts in iteration order
};

// The impacts, occurrences and mean impacts of a run of 39997 iterations
// from 4321, as the event sampling drew them when these values were taken:
// every shape of impact, probabilities near 0, at one half and 1, one below
// the smallest uniform, and a normal impact clipped at zero about half the
// time.  Any change of a draw, of the order of the draws or of the
// occurrence test shows here.
TEST(EventSampling, ImpactsAreTheDrawsTheyWereWhenPinned) {
    const CostItem triangular = Described(test::Triangular(100, 200, 600));
    const CostItem normal = Described(test::Normal(1000, 2000));
    const CostItem lognormal =
        Described(test::LogNormal(80, 100, 150, std::log(49.25), 0.2843, 54.58));
    const CostItem constant = Described(test::Triangular(50, 50, 50));
    const CostItem clipped = Described(test::Normal(-3000, 0));
    const PinnedEvent pinned[] = {
        {{0.001, triangular}, 41, 0x407206b74ac72000ull, 0x44a5c6b56995356dull},
        {{0.5, triangular}, 19918, 0x4072b6e96e636000ull, 0x69922439496e2cd2ull},
        {{1, triangular}, 39997, 0x4072ca2fcd756000ull, 0xc5029e47f4241f48ull},
        {{0.001, normal}, 36, 0x40a0bbf17b5c6000ull, 0x886f7d7000ae2265ull},
        {{0.5, normal}, 19939, 0x409f4c41d6e16000ull, 0x9e1397416e19f7efull},
        {{1, normal}, 39997, 0x409f2c422b472000ull, 0xb6e6c24a4532e4e6ull},
        {{0.001, lognormal}, 32, 0x405b92a2529ec000ull, 0x8f4999a907f3864dull},
        {{0.5, lognormal}, 20149, 0x405a79aa45616000ull, 0x2da9d2a56305a875ull},
        {{1, lognormal}, 39997, 0x405a744a9b0fc000ull, 0xba3e53db4f659d85ull},
        {{0.5, constant}, 19891, 0x4049000000000000ull, 0x119057ededc0fdf4ull},
        {{0.5, clipped}, 19966, 0x407f94a346286000ull, 0x7f009f339e615e54ull},
        {{1e-12, triangular}, 0, 0x0000000000000000ull, 0x05a3dcb9c334ff45ull},
        {{0.999, lognormal}, 39957, 0x405a7dbd459bc000ull, 0x8f1eefb964c466cbull},
    };
    EstimateExtensions x;
    for (const PinnedEvent& p : pinned)
        x.RiskEvents.push_back(p.Event);
    const Estimate e = test::MixedEstimate(4);
    constexpr int n = 39997; // not a whole number of lane groups or blocks
    SimulationSettings settings;
    settings.Iterations = n;
    settings.Classes = 20;
    RandomSeed seed{4321};
    ResultStore store;
    SimulationResult result;
    RunOutcome outcome;
    RunOptions keep;
    keep.KeepSamples = true;
    ASSERT_EQ(RunSimulation(e, x, settings, seed, store, result, outcome, {}, keep),
              RunStatus::Completed);
    ASSERT_EQ(outcome.RiskEvents.size(), std::size(pinned));
    for (std::size_t k = 0; k < std::size(pinned); ++k) {
        SCOPED_TRACE(k);
        const RiskEventOutcome& o = outcome.RiskEvents[k];
        EXPECT_EQ(o.Occurrences, pinned[k].Occurrences);
        EXPECT_EQ(Hex(std::bit_cast<std::uint64_t>(o.MeanImpact)), Hex(pinned[k].MeanImpactBits));
        EXPECT_EQ(Hex(BitsHash(outcome.Samples.Event(static_cast<int>(k)), n)),
                  Hex(pinned[k].ImpactsHash));
    }
    // The totals add the items in order, then the events, rounded after each
    // addition.
    EXPECT_EQ(Hex(BitsHash(outcome.Samples.Totals.data(), n)), Hex(0x3b1f73430f152a3eull));
}

// An event's draws follow its stream number, not its place in the list:
// removing, inserting or moving events leaves every other event's impacts
// as they were, to the bit.  An event numbered like its position (as a file
// without numbers reads) draws what it drew before events had numbers.
TEST(EventSampling, EachEventKeepsItsDrawsWhateverHappensToTheOthers) {
    const CostItem triangular = Described(test::Triangular(100, 200, 600));
    const CostItem normal = Described(test::Normal(1000, 2000));
    const CostItem lognormal =
        Described(test::LogNormal(80, 100, 150, std::log(49.25), 0.2843, 54.58));
    const RiskEvent a{0.3, triangular, 1}, b{0.6, normal, 2}, c{0.9, lognormal, 3},
        d{0.5, normal, 4};
    constexpr int n = 3001;
    constexpr std::uint32_t start = 77;
    // Each event's impacts, by its stream number.
    const auto impactsOf = [&](const std::vector<RiskEvent>& events) {
        std::vector<double> impacts(events.size() * n);
        std::vector<RiskEventOutcome> outcomes;
        SampleRiskEvents(events, n, start, impacts.data(), outcomes);
        std::map<std::int32_t, std::vector<double>> byStream;
        for (std::size_t e = 0; e < events.size(); ++e)
            byStream[events[e].Stream].assign(impacts.begin() + static_cast<long>(e * n),
                                              impacts.begin() + static_cast<long>((e + 1) * n));
        return byStream;
    };
    const auto before = impactsOf({a, b, c});
    struct Edit {
        const char* name;
        std::vector<RiskEvent> events;
        std::int32_t changed; // the stream of the event added or changed (0: none)
    };
    const Edit edits[] = {
        {"the first removed", {b, c}, 0},
        {"the middle one removed", {a, c}, 0},
        {"one inserted at the front", {d, a, b, c}, 4},
        {"one inserted in the middle", {a, d, b, c}, 4},
        {"reordered", {c, a, b}, 0},
        {"one changed", {a, RiskEvent{0.1, triangular, 2}, c}, 2},
    };
    for (const Edit& edit : edits) {
        SCOPED_TRACE(edit.name);
        const auto after = impactsOf(edit.events);
        for (const auto& [stream, impacts] : after) {
            if (stream != edit.changed) {
                EXPECT_EQ(impacts, before.at(stream)) << "stream " << stream;
            }
        }
    }
    // Numbered by position is what events without numbers draw.
    RiskEvent a0 = a, b0 = b, c0 = c;
    a0.Stream = b0.Stream = c0.Stream = 0;
    std::vector<double> expected = before.at(1);
    expected.insert(expected.end(), before.at(2).begin(), before.at(2).end());
    expected.insert(expected.end(), before.at(3).begin(), before.at(3).end());
    std::vector<double> all(3 * n);
    std::vector<RiskEventOutcome> outcomes;
    SampleRiskEvents({a0, b0, c0}, n, start, all.data(), outcomes);
    EXPECT_EQ(all, expected);
}

// The uniform of a draw whose output has the high 32 bits k.
double UniformOf(std::uint64_t k) {
    return (static_cast<double>(k) + 0.5) * 0x1p-32;
}

// The threshold t of p is right when the uniform of k = t - 1 is below p and
// that of k = t is not: both tests rise with k, so this pins t.  Probabilities
// on the uniforms' grid, one step of a double either side, halfway between
// two uniforms, and those outside 0 < p <= 1.
TEST(EventSampling, TheThresholdTellsTheUniformsBelowTheProbability) {
    std::vector<double> probabilities = {1.0,
                                         0.5,
                                         0.001,
                                         0.999,
                                         1e-12,
                                         0x1p-33,
                                         0x1p-32,
                                         std::numeric_limits<double>::denorm_min(),
                                         std::numeric_limits<double>::min(),
                                         0.0,
                                         -0.0,
                                         -1.0,
                                         1.5,
                                         std::numeric_limits<double>::infinity(),
                                         std::numeric_limits<double>::quiet_NaN()};
    for (std::uint64_t k : {0ull, 1ull, 2ull, 3ull, 1000ull, 0x7FFF'FFFFull, 0x8000'0000ull,
                            0xFFFF'FFFEull, 0xFFFF'FFFFull}) {
        for (double p : {UniformOf(k), static_cast<double>(k) * 0x1p-32}) {
            probabilities.push_back(p);
            probabilities.push_back(std::nextafter(p, 0.0));
            probabilities.push_back(std::nextafter(p, 2.0));
        }
    }
    for (double p : probabilities) {
        SCOPED_TRACE(p);
        const std::uint64_t t = OccurrenceThreshold(p);
        ASSERT_LE(t, 1ull << 32);
        if (t > 0) {
            EXPECT_LT(UniformOf(t - 1), p);
        }
        if (t < (1ull << 32)) {
            EXPECT_FALSE(UniformOf(t) < p);
        }
    }
    EXPECT_EQ(OccurrenceThreshold(1.0), 1ull << 32);
    EXPECT_EQ(OccurrenceThreshold(0.5), 1ull << 31);
    EXPECT_EQ(OccurrenceThreshold(UniformOf(7)), 7u);
    EXPECT_EQ(OccurrenceThreshold(std::nextafter(UniformOf(7), 1.0)), 8u);
}

// A probability equal to one iteration's occurrence uniform leaves that
// iteration out, and the next double up takes it in; nothing else changes.
// Every value of the column is written, zeros included.
TEST(EventSampling, AProbabilityOnADrawnUniformLeavesThatIterationOut) {
    const CostItem impact = Described(test::Normal(100, 300));
    constexpr int n = 1030, at = 1027; // in the second block, in a group of its own
    constexpr std::uint32_t start = 99;
    SplitMix64 stream(StreamSeed(start, StreamPurpose::RiskEvent, 1));
    double u = 0;
    for (int i = 0; i <= at; ++i) {
        u = stream.Uniform();
        stream.Uniform();
        stream.Uniform();
    }
    const std::vector<RiskEvent> atTheDraw = {{0.5, impact}, {u, impact}};
    const std::vector<RiskEvent> above = {{0.5, impact}, {std::nextafter(u, 2.0), impact}};
    std::vector<double> left(2 * n, std::numeric_limits<double>::quiet_NaN()), right = left;
    std::vector<RiskEventOutcome> leftOutcomes, rightOutcomes;
    SampleRiskEvents(atTheDraw, n, start, left.data(), leftOutcomes);
    SampleRiskEvents(above, n, start, right.data(), rightOutcomes);
    ASSERT_EQ(leftOutcomes.size(), 2u);
    ASSERT_EQ(rightOutcomes.size(), 2u);
    EXPECT_EQ(rightOutcomes[1].Occurrences, leftOutcomes[1].Occurrences + 1);
    EXPECT_EQ(left[n + at], 0.0);
    EXPECT_GT(right[n + at], 0.0);
    right[n + at] = 0;
    EXPECT_EQ(left, right);
    EXPECT_EQ(std::count_if(left.begin(), left.end(), [](double v) { return !(v >= 0); }), 0);
}

} // namespace
} // namespace orv
