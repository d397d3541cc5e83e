// The simulation run, one pipeline for every estimate, plain or extended:
// sample the items, reorder the correlated ones, draw the risk events, sum
// the totals, sort them, rank the items, analyse; the drivers only when they
// are asked for.  Nothing here knows about windows: progress goes to a
// callback, which also says whether the user asked to stop.
#pragma once

#include "Random.h"
#include "ResultStore.h"
#include "RunOutcome.h"
#include "SimulationResult.h"

#include "core/Estimate.h"
#include "core/ExtendedEstimate.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace orv {

enum class RunPhase : std::uint8_t {
    Sampling,           // after every 100th iteration
    SamplingDone,       // once, after the last iteration, before the sorts
    SortingTotals,      // on entering each non-empty range of SortTotals
    SortingSensitivity, // on entering each non-empty range of SortSensitivity
};

struct RunProgress {
    RunPhase Phase = RunPhase::Sampling;
    std::uint16_t Iterations = 0;          // n of the run
    std::uint16_t IterationsCompleted = 0; // Sampling: the multiple of 100 just reached
    std::int32_t SortCallCount = 0;        // SortingTotals: non-empty ranges entered so far
    // Sampling: IterationsCompleted * 100 div n.  SortingTotals:
    // SortCallCount * 155 div (n - 1), which may pass 100 (a gauge leaves
    // such a value unshown).  Other phases: -1, the gauge stays as it is.
    int Gauge = -1;
};

// Called at each moment the run lets the user interface breathe; returns
// true when a stop was asked.  An empty function never stops.
using RunCallback = std::function<bool(const RunProgress&)>;

// What a run is asked for beyond its totals and SimulationResult.  Nothing
// a run gives depends on Threads.
struct RunOptions {
    // Threads for every stage; 0 takes one per processor.
    int Threads = 0;
    // Keep every sample in RunOutcome::Samples (the samples file); the
    // drivers can then be asked for later (the Drivers page).
    bool KeepSamples = false;
    // Work out the drivers and the achieved correlations in the run, from
    // its samples, which are then let go unless KeepSamples says otherwise.
    bool Drivers = false;
};

struct SamplingOutcome {
    bool Stopped = false;
    // Totals written: n, or the iteration at which the stop was seen.
    std::uint16_t IterationsDone = 0;
};

// Samples n iterations into positions 0 .. n - 1 of the store (n above the
// store's capacity counts as the capacity).  The
// generator continues from `seed` and is left after the last draw of the
// last iteration done.  The callback sees every multiple of 100 in order,
// once that many totals are stored; a stop ends the sampling there, with
// positions from that iteration on left as they were.  Runs in vector lanes
// and threads, with the same totals and the same final state as
// SampleTotalsReference.
SamplingOutcome SampleTotals(const Estimate& estimate, std::uint16_t n, RandomSeed& seed,
                             ResultStore& store, const RunCallback& callback,
                             const RunOptions& options = {});

// The same, one iteration after the other with SampleItem: the plain loop
// the fast one is checked against.
SamplingOutcome SampleTotalsReference(const Estimate& estimate, std::uint16_t n, RandomSeed& seed,
                                      ResultStore& store, const RunCallback& callback);

// Sorts positions lo .. hi of the store ascending: a quicksort whose pivot is
// the range's first total, values strictly below it moved left in one pass
// (equal ones stay right of it).  Each non-empty range entered counts in
// sortCallCount and is reported to the callback before it is partitioned; a
// stop leaves the sort unfinished.  The smaller part is sorted first and the
// larger one by looping, so the depth stays below log2 of the range; the
// order produced and the count are those of plain recursion.  Returns false
// when stopped.
bool SortTotals(ResultStore& store, int lo, int hi, std::uint16_t n, std::int32_t& sortCallCount,
                const RunCallback& callback);

// Positions 0 .. n - 1 of the store as SortTotals(store, 0, n - 1, ...)
// leaves them, every value's bits in the same place (-0 and +0 included),
// for a run without a callback: in the rows' order (RowOrder.h), a tenth of
// the quicksort's time, except for totals with a NaN or zeros of both signs,
// which the quicksort itself sorts.
void SortTotalsUnreported(ResultStore& store, std::uint16_t n);

// One entry per item 1 .. ItemCount, in line order.
std::vector<SensitivityEntry> BuildSensitivity(const Estimate& estimate);

// Sorts entries lo .. hi (0-based) into descending order of ExpectedOverrun by
// the same quicksort, strictly greater entries moved left, so ties come out
// in the order this procedure gives them.  The callback sees each non-empty
// range.  Returns false when stopped.
bool SortSensitivity(std::vector<SensitivityEntry>& entries, int lo, int hi,
                     const RunCallback& callback);

// NotRunnable: the settings are outside their ranges or the estimate has no
// item; nothing was changed.  Overflow: the run was sampled and sorted, but a
// total or the sum of the totals is outside the stored real's range, so no
// figure can be given; the result is left untouched (kRunOverflowMessage
// says so to the user).
enum class RunStatus : std::uint8_t { Completed, Stopped, NotRunnable, Overflow };

// What the program and orv-cli tell the user about a run that ended in
// RunStatus::Overflow.
inline constexpr const char* kRunOverflowMessage =
    "The simulated project costs are too large: a total cost, or the sum of all the "
    "total costs, exceeds the largest number Orvalis can hold (about 1.7E+38).\n\n"
    "No results can be shown. Reduce the costs of the estimate or the number of iterations.";

// The whole run of an estimate with its extensions (correlation groups and
// risk events; none: the plain run) for the settings' iterations and classes.
// The stages, in order (Run.cpp):
//   1. the items: every iteration's samples in item order from the program's
//      generator, 8 iterations side by side in vector lanes, blocks of them on
//      all threads (Sampling.h); each item's column kept only when a later
//      stage or the outcome needs it.  A run of items alone asked for its
//      drivers and none of its samples samples item after item instead, each
//      item's column of every iteration at once (SampleItemColumn), adds it
//      to the totals in item order and keeps only its compact order
//      (CompactOrder.h) for the drivers of stage 7;
//   2. the correlated items' columns reordered across the iterations
//      (InduceRankCorrelation), no sample changing value;
//   3. the risk events, each from a stream of its own (SampleRiskEvents);
//   4. the totals: per iteration the items in item order, then the events in
//      event order, rounded to a stored real after each addition;
//   5. the totals stored in order, the callback told every 100th (a run of
//      the items alone does this as the sampling goes);
//   6. SamplingDone, SortTotals, the sensitivity ranking, AnalyzeResults;
//   7. the drivers and the achieved correlations, when `options` asks.
// The generator continues from `seed` and is left where the items' draws
// leave it (the events and the reordering draw from streams of their own).
// A stop at iteration i leaves positions 0 .. i - 1 of the store with the
// new totals and the generator where i iterations leave it.  The result and
// the outcome are replaced only when the run completes; a rerun into the
// same outcome writes into the memory of the run before the one it replaces.
// Settings outside their ranges (SimulationSettings::RunnableRanges) or an
// empty estimate give NotRunnable; totals that AnalyzeResults cannot take
// give Overflow.
RunStatus RunSimulation(const Estimate& estimate, const EstimateExtensions& extensions,
                        const SimulationSettings& settings, RandomSeed& seed, ResultStore& store,
                        SimulationResult& result, RunOutcome& outcome, const RunCallback& callback,
                        const RunOptions& options = {});

// Stage 6 of the run alone, for totals made otherwise: with the settings'
// iterations' totals in the store, the SamplingDone report, SortTotals (or,
// without a callback, SortTotalsUnreported), the sensitivity ranking and
// AnalyzeResults.
RunStatus FinishRun(const Estimate& estimate, const SimulationSettings& settings,
                    ResultStore& store, SimulationResult& result, const RunCallback& callback);

// Stage 4's addition, for totals made otherwise (the contingency breakdown's
// runs without one event): totals[i] = the stored real of totals[i] +
// column[i] for i in 0 .. n - 1, 8 rows at a time.
void AddColumnRounded(double* totals, const double* column, int n);

// The same run of the estimate alone, with nothing beyond the result.
RunStatus RunSimulation(const Estimate& estimate, const SimulationSettings& settings,
                        RandomSeed& seed, ResultStore& store, SimulationResult& result,
                        const RunCallback& callback, const RunOptions& options = {});

} // namespace orv
