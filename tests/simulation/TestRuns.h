// A whole run of an estimate for the simulation tests, with what it leaves.
#pragma once

#include "TestEstimates.h"

#include "simulation/Run.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace orv::test {

struct RunOf {
    RunStatus Status;
    RandomSeed Seed;
    std::vector<double> SortedTotals;
    SimulationResult Result;
    RunOutcome Outcome;
};

// n iterations and 20 classes, the generator from `start`.
inline RunOf RunFrom(const Estimate& e, const EstimateExtensions& x, std::uint16_t n,
                     std::uint32_t start, const RunOptions& options,
                     const RunCallback& callback = {}) {
    SimulationSettings s;
    s.Iterations = n;
    s.Classes = 20;
    RunOf r;
    ResultStore store;
    r.Seed = {start};
    r.Status = RunSimulation(e, x, s, r.Seed, store, r.Result, r.Outcome, callback, options);
    r.SortedTotals = Totals(store, n);
    return r;
}

// Two runs' drivers are the same, to the bit, in the same order.
inline void ExpectSameDrivers(const std::vector<DriverEntry>& got,
                              const std::vector<DriverEntry>& want) {
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t d = 0; d < got.size(); ++d) {
        EXPECT_EQ(got[d].Kind, want[d].Kind) << d;
        EXPECT_EQ(got[d].Index, want[d].Index) << d;
        EXPECT_EQ(got[d].Description, want[d].Description) << d;
        EXPECT_EQ(got[d].RankCorrelation, want[d].RankCorrelation) << d;
        EXPECT_EQ(got[d].ContributionToVariance, want[d].ContributionToVariance) << d;
    }
}

} // namespace orv::test
