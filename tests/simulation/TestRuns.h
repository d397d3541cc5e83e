// A whole run of an estimate for the simulation tests, with what it leaves.
#pragma once

#include "TestEstimates.h"

#include "simulation/Run.h"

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

} // namespace orv::test
