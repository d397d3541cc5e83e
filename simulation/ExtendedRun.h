// The run of an extended estimate: the items sampled exactly as in the plain
// run, the correlated items' samples reordered across the iterations
// (Correlation.h), each risk event drawn from a stream of its own, and the
// totals summed per iteration in item order, then event order, rounded after
// each addition as in the plain run.  Then the sorts and the analysis of the
// plain run.  Without correlations or events the plain run itself runs.
#pragma once

#include "Correlation.h"
#include "EventSampling.h"
#include "FillLater.h"
#include "Run.h"

#include "core/ExtendedEstimate.h"

#include <optional>
#include <string>
#include <vector>

namespace orv {

struct CorrelationOutcome {
    std::vector<int> Items; // the correlated items (1-based), ascending; the matrices' order
    SquareMatrix Requested; // what the groups ask
    SquareMatrix Used;      // the nearest correlation matrix when Requested is not one
    SquareMatrix Achieved;  // the rank correlation of the samples as run
    bool Adjusted = false;  // Used differs from Requested
    double LargestChange = 0;
    int ChangedItemA = 0, ChangedItemB = 0; // the item numbers of the largest change
};

// "The correlations asked for are not consistent; the nearest consistent
// ones were used (the largest change: 0.1234 between items 2 and 5)." or ""
// when nothing was adjusted.
std::string CorrelationAdjustmentText(const CorrelationOutcome& outcome);

enum class DriverKind : std::uint8_t { Item, Event };

struct DriverEntry {
    DriverKind Kind = DriverKind::Item;
    int Index = 0; // 1-based item or event number
    std::string Description;
    double RankCorrelation = 0;        // Spearman's, of the samples with the totals
    double ContributionToVariance = 0; // percent: RankCorrelation^2 over the sum of all squares
};

using SampleColumns = FillLaterVector<double>;

// Every sample of a run, in iteration order.
struct RunSamples {
    int Iterations = 0;
    int ItemCount = 0;
    int EventCount = 0;
    SampleColumns Items;        // item j (0-based) of iteration i at j * Iterations + i
    SampleColumns Events;       // event e's impact (0 when it did not occur), likewise
    std::vector<double> Totals; // the total of iteration i

    const double* Item(int j) const {
        return Items.data() + static_cast<std::size_t>(j) * static_cast<std::size_t>(Iterations);
    }
    const double* Event(int e) const {
        return Events.data() + static_cast<std::size_t>(e) * static_cast<std::size_t>(Iterations);
    }
};

// Memory that a run no longer shows (the samples and row orders of the run
// before, the reordering's working memory), kept for the next run to write
// into, so that a rerun finds its memory ready.  Not a result: a copy of an
// outcome starts without it.
struct SpareMemory {
    RunSamples Samples;
    std::vector<std::vector<int>> Orders;
    CorrelationWork Correlation;

    SpareMemory() = default;
    SpareMemory(const SpareMemory&) {}
    SpareMemory& operator=(const SpareMemory&) {
        *this = SpareMemory();
        return *this;
    }
    SpareMemory(SpareMemory&&) noexcept = default;
    SpareMemory& operator=(SpareMemory&&) noexcept = default;
};

struct ExtendedOutcome {
    bool HasCorrelation = false;
    CorrelationOutcome Correlation;
    std::vector<RiskEventOutcome> RiskEvents; // one per event, in event order
    std::vector<DriverEntry> Drivers;         // largest |RankCorrelation| first
    RunSamples Samples;

    // What CompleteOutcome still has to work out: the achieved matrix and
    // the drivers of any run, and the samples of a run without extensions,
    // which the plain run does not keep.  PendingEstimate is the estimate
    // as run, PendingExtensions its extensions (none: the samples are
    // pending too); PendingStart the generator state it started from;
    // PendingOrders each correlated item's row order after the reordering
    // (InduceRankCorrelation).
    std::optional<Estimate> PendingEstimate;
    EstimateExtensions PendingExtensions;
    std::uint16_t PendingIterations = 0;
    std::uint32_t PendingStart = 0;
    std::vector<std::vector<int>> PendingOrders;

    SpareMemory Spare;
};

// Works out what a run left pending: a run without extensions has its
// samples drawn again (the same draws as the run, from its start state; no
// generator of the program's is touched); every run then gets its achieved
// matrix and its drivers.  Nothing to do for an outcome that has them.
void CompleteOutcome(ExtendedOutcome& outcome);

// The whole run.  With empty extensions it is RunSimulation itself (the same
// totals and generator state, `options` as there); the outcome then leaves
// the samples pending.  Every run leaves the achieved matrix and the drivers
// pending (CompleteOutcome), as analysis for the pages that show them.  With
// extensions the sampling runs on one thread; the callback sees every
// multiple of 100 as the totals are stored, and a stop at iteration i leaves
// the generator as i iterations of the plain run leave it.  The outcome is
// replaced only when the run completes; a rerun into it writes into the
// memory of the run before the one it replaces (SpareMemory).
RunStatus RunExtendedSimulation(const Estimate& estimate, const EstimateExtensions& extensions,
                                const SimulationSettings& settings, RandomSeed& seed,
                                ResultStore& store, SimulationResult& result,
                                ExtendedOutcome& outcome, const RunCallback& callback,
                                const RunOptions& options = {});

} // namespace orv
