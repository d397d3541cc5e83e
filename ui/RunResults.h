// The results of the runs, apart from the estimate they were made from: the
// totals' store, the last completed run and what the result windows derived
// from it.  A change to the estimate leaves them as they are; the next
// completed run replaces them.
#pragma once

#include "SessionRuns.h"

#include "simulation/ResultStore.h"
#include "simulation/RunOutcome.h"
#include "simulation/SimulationResult.h"
#include "simulation/Statistics.h"
#include "simulation/Targets.h"

#include <cstdint>
#include <iterator>
#include <memory>
#include <optional>
#include <vector>

namespace orv::ui {

struct RunResults {
    // The totals of the runs: allocated when the main window is created,
    // released by Exit.
    std::unique_ptr<ResultStore> Totals;
    // The last completed run; HasResult once there is one.
    SimulationResult Result;
    bool HasResult = false;
    // What the last completed run adds for the extensions: the correlation
    // matrices, the events' occurrences, the drivers and every sample.
    RunOutcome Outcome;
    // The figures the statistics window derived when last shown (its printout reads them).
    StatisticsFigures Figures;
    // The generator's state when the last completed run started (the report names it).
    std::optional<std::int32_t> RunSeed;
    // What the Targets page was last given, kept for the session.
    std::vector<double> TargetBudgets;
    std::vector<double> TargetPercents{std::begin(kDefaultPercentiles),
                                       std::end(kDefaultPercentiles)};
    // The completed runs of the session, for comparing.
    SessionRuns Session;
};

} // namespace orv::ui
