#include "simulation/ExtendedRun.h"

#include "TestEstimates.h"

#include "distributions/Distributions.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdio>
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
    ExtendedOutcome outcome;
    ASSERT_EQ(RunExtendedSimulation(e, x, settings, seed, store, result, outcome, {}),
              RunStatus::Completed);
    ASSERT_EQ(outcome.RiskEvents.size(), std::size(pinned));
    for (std::size_t k = 0; k < std::size(pinned); ++k) {
        SCOPED_TRACE(k);
        const RiskEventOutcome& o = outcome.RiskEvents[k];
        EXPECT_EQ(o.Occurrences, pinned[k].Occurrences);
        EXPECT_EQ(Hex(std::bit_cast<std::uint64_t>(o.MeanImpact)),
                  Hex(pinned[k].MeanImpactBits));
        EXPECT_EQ(Hex(BitsHash(outcome.Samples.Event(static_cast<int>(k)), n)),
                  Hex(pinned[k].ImpactsHash));
    }
    // The totals add the items in order, then the events, rounded after each
    // addition.
    EXPECT_EQ(Hex(BitsHash(outcome.Samples.Totals.data(), n)), Hex(0x3b1f73430f152a3eull));
}

} // namespace
} // namespace orv
