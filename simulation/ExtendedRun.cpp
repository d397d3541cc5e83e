/*
 * Runs a simulation with risk events and rank correlations, and afterwards works out which items
 * and events drive its totals. RunExtendedSimulation samples the items from the program's
 * generator and the events from streams of their own, reorders the correlated columns, and only
 * then adds up the totals, since reordering moves values between iterations. An estimate without
 * extensions goes through RunSimulation and leaves just its estimate, iteration count and start
 * state. CompleteOutcome does the ranking later from the Pending fields, drawing a plain run's
 * samples again. Sample memory passes from one outcome to the next through Spare.
 */
#include "ExtendedRun.h"

#include "EventSampling.h"
#include "LaneMath.h"
#include "Sampling.h"
#include "Streams.h"
#include "TargetClones.h"

#include "core/Numbers.h"
#include "core/Real6.h"

#include <algorithm>
#include <cmath>

namespace orv {
namespace {

constexpr int kTotalLanes = 8;
using TotalLanes = lanes::VD<kTotalLanes>;

// Where the program's generator stands at the start of iteration i: the
// iterations are sampled in segments, each a whole number of iterations of
// UniformsPerIteration draws from its start state.
struct GeneratorTrack {
    // A stretch of iterations that begins at iteration First (0-based) with the generator in
    // State; it lasts until the next segment's First.
    struct Segment {
        int First = 0;
        std::uint32_t State = 0;
    };
    // Ascending in First. Two neighbours may share a First, with the same State, when the first
    // iteration of a pass is the one to be replayed.
    std::vector<Segment> Segments;
    std::uint32_t PerIteration = 0;

    // Takes the last segment that begins at or before i and jumps ahead from its state. With
    // segments at 0, 250 and 251, iteration 300 is 49 * PerIteration steps past the state of the
    // segment at 251. Needs at least one segment and i >= 0; i = n gives the state after the whole
    // run.
    std::uint32_t StateAt(int i) const {
        const Segment* s = &Segments.front();
        for (const Segment& candidate : Segments)
            if (candidate.First <= i)
                s = &candidate;
        return LcgJump::Steps(static_cast<std::uint64_t>(i - s->First) * PerIteration)
            .Apply(s->State);
    }
};

// Every item's sample of iterations 0 .. n - 1, the same draws in the same
// order as the plain run; an iteration whose normal deviate draws its first
// uniform again goes the plain way.  Returns where the generator stood at
// each iteration's start.
GeneratorTrack sampleItems(const Estimate& estimate, int n, std::uint32_t start,
                           RunSamples& samples) {
    const SamplingPlan plan = MakeSamplingPlan(estimate);
    GeneratorTrack track;
    track.PerIteration = plan.UniformsPerIteration;
    // Only the sampling call needs these totals; they are dropped on return. The run's own totals
    // come from sumTotals, once events and reordering are in.
    std::vector<double> totals(static_cast<std::size_t>(n));
    const auto stride = static_cast<std::size_t>(n);
    int first = 0;
    std::uint32_t state = start;
    while (first < n) {
        track.Segments.push_back({first, state});
        // The result is an offset from first, not from 0: the iteration that has to be replayed
        // one item at a time, or negative when the pass got through to n.
        const int redraw = SampleIterationsKeepingSamples(
            plan, state, n - first, totals.data() + first, samples.Items.data() + first, stride);
        if (redraw < 0) {
            state =
                LcgJump::Steps(static_cast<std::uint64_t>(n - first) * plan.UniformsPerIteration)
                    .Apply(state);
            break;
        }
        // The replay starts from the state before this iteration's draws, found by jumping over
        // the redraw iterations ahead of it, and overwrites the iteration's value in each item's
        // column.
        const int at = first + redraw;
        RandomSeed here{
            LcgJump::Steps(static_cast<std::uint64_t>(redraw) * plan.UniformsPerIteration)
                .Apply(state)};
        for (int j = 0; j < estimate.ItemCount; ++j)
            samples.Items[static_cast<std::size_t>(j) * stride + static_cast<std::size_t>(at)] =
                SampleItem(estimate.Item(j + 1), here);
        // The replayed iteration is a segment by itself: an extra draw means its length is not
        // PerIteration, so positions after it can't be counted from here. The next segment starts
        // from the state the replay really reached.
        track.Segments.push_back(
            {at, LcgJump::Steps(static_cast<std::uint64_t>(redraw) * plan.UniformsPerIteration)
                     .Apply(state)});
        first = at + 1;
        state = here.State;
    }
    // Closes the track at n, so that StateAt(n) is right even when the last iteration was a
    // replayed one.
    track.Segments.push_back({n, state});
    return track;
}

// Reorders the item columns in place, so it must run after sampleItems and before sumTotals. Its
// scores use a stream derived from start, which leaves the program's generator where it was.
// orders[i] ends up belonging to target.Items[i].
void correlate(const EstimateExtensions& extensions, int n, std::uint32_t start,
               RunSamples& samples, CorrelationOutcome& outcome,
               std::vector<std::vector<int>>& orders, CorrelationWork& work) {
    const CorrelationTarget target = BuildCorrelationTarget(extensions.Correlations);
    outcome.Items = target.Items;
    outcome.Requested = target.Requested;
    const NearestCorrelation nearest = NearestCorrelationMatrix(target.Requested);
    outcome.Used = nearest.Matrix;
    outcome.Adjusted = nearest.Changed;
    outcome.LargestChange = nearest.LargestChange;
    // Row and Column index the target matrix; Items turns them into the 1-based item numbers that
    // CorrelationAdjustmentText shows.
    if (nearest.Changed) {
        outcome.ChangedItemA = target.Items[static_cast<std::size_t>(nearest.Row)];
        outcome.ChangedItemB = target.Items[static_cast<std::size_t>(nearest.Column)];
    }
    std::vector<double*> columns;
    for (int item : target.Items)
        columns.push_back(samples.Items.data() +
                          static_cast<std::size_t>(item - 1) * static_cast<std::size_t>(n));
    InduceRankCorrelation(columns, n, outcome.Used,
                          StreamSeed(start, StreamPurpose::CorrelationScores, 0), &orders, work);
}

// Every item and event with the rank correlation of its samples with the
// totals, largest magnitude first (ties in item, then event order).  The
// ranks of the items in `knownItems` are `known`; the others' are worked out
// one column at a time.
std::vector<DriverEntry> rankDrivers(const Estimate& estimate, const EstimateExtensions& extensions,
                                     const RunSamples& samples, const std::vector<int>& knownItems,
                                     const std::vector<std::vector<double>>& known) {
    std::vector<DriverEntry> drivers;
    const int n = samples.Iterations;
    // A single iteration has no spread to correlate, so the list stays empty.
    if (n < 2)
        return drivers;
    const std::vector<double> totalRanks = AverageRanks(samples.Totals.data(), n);
    // Indexed by item number - 1; null marks an item whose ranks must still be worked out. The
    // pointers refer into known.
    std::vector<const std::vector<double>*> itemRanks(static_cast<std::size_t>(samples.ItemCount));
    for (std::size_t i = 0; i < knownItems.size(); ++i)
        itemRanks[static_cast<std::size_t>(knownItems[i] - 1)] = &known[i];
    for (int j = 0; j < samples.ItemCount; ++j) {
        const std::vector<double>* ranks = itemRanks[static_cast<std::size_t>(j)];
        const double r = ranks != nullptr
                             ? CorrelationOfRanks(*ranks, totalRanks)
                             : CorrelationOfRanks(AverageRanks(samples.Item(j), n), totalRanks);
        drivers.push_back({DriverKind::Item, j + 1, estimate.Item(j + 1).Description, r, 0});
    }
    for (int e = 0; e < samples.EventCount; ++e)
        drivers.push_back({DriverKind::Event, e + 1,
                           extensions.RiskEvents[static_cast<std::size_t>(e)].Impact.Description,
                           CorrelationOfRanks(AverageRanks(samples.Event(e), n), totalRanks), 0});
    // Each squared correlation is scaled to a share of their sum: 0.6 and 0.3 give 0.36 / 0.45 =
    // 80 % and 0.09 / 0.45 = 20 %. If no column correlates with the totals, the sum is 0 and each
    // share is set to 0 rather than divided.
    double squares = 0;
    for (const DriverEntry& d : drivers)
        squares += d.RankCorrelation * d.RankCorrelation;
    for (DriverEntry& d : drivers)
        d.ContributionToVariance =
            squares > 0 ? 100 * d.RankCorrelation * d.RankCorrelation / squares : 0;
    // The stable sort is what keeps ties in item, then event order, the order in which they were
    // appended.
    std::stable_sort(drivers.begin(), drivers.end(),
                     [](const DriverEntry& a, const DriverEntry& b) {
                         return std::fabs(a.RankCorrelation) > std::fabs(b.RankCorrelation);
                     });
    return drivers;
}

// totals[i] = the stored real of totals[i] + column[i], 8 rows at a time.
ORV_TARGET_CLONES void addColumn(double* totals, const double* column, int n) {
    int i = 0;
    for (; i + kTotalLanes <= n; i += kTotalLanes) {
        TotalLanes t, c;
        __builtin_memcpy(&t, totals + i, sizeof t);
        __builtin_memcpy(&c, column + i, sizeof c);
        t = lanes::RoundReal6<kTotalLanes>(t + c);
        __builtin_memcpy(totals + i, &t, sizeof t);
    }
    // The rows left over from the groups of 8, rounded in the same way: for n = 1003 the lanes do
    // 1000 and this loop 3.
    for (; i < n; ++i)
        totals[i] = RoundReal6(totals[i] + column[i]);
}

// Totals in item order, then event order, rounded after each addition.
void sumTotals(RunSamples& samples) {
    const int n = samples.Iterations;
    // The totals start from zero because reused memory may hold those of an earlier run.
    samples.Totals.assign(static_cast<std::size_t>(n), 0.0);
    for (int j = 0; j < samples.ItemCount; ++j)
        addColumn(samples.Totals.data(), samples.Item(j), n);
    for (int e = 0; e < samples.EventCount; ++e)
        addColumn(samples.Totals.data(), samples.Event(e), n);
}

// Columns for the samples of a run, in the memory of `reuse`.
RunSamples emptySamples(const Estimate& estimate, const EstimateExtensions& extensions, int n,
                        RunSamples reuse) {
    RunSamples s = std::move(reuse);
    s.Iterations = n;
    s.ItemCount = estimate.ItemCount;
    s.EventCount = static_cast<int>(extensions.RiskEvents.size());
    // Every sample is written by the sampling: the items' by sampleItems,
    // the events' (0 where an event does not occur) by SampleRiskEvents.
    s.Items.resize(static_cast<std::size_t>(n) * static_cast<std::size_t>(s.ItemCount));
    s.Events.resize(static_cast<std::size_t>(n) * static_cast<std::size_t>(s.EventCount));
    return s;
}

} // namespace

std::string CorrelationAdjustmentText(const CorrelationOutcome& o) {
    if (!o.Adjusted)
        return {};
    return "The correlations asked for are not consistent; the nearest consistent ones were used "
           "(the largest change: " +
           FormatNumber(o.LargestChange, 0, 4, 4, true) + " between items " +
           std::to_string(o.ChangedItemA) + " and " + std::to_string(o.ChangedItemB) + ").";
}

// Does its work once per run: the reset of PendingEstimate at the end makes a further call return
// at once.
void CompleteOutcome(ExtendedOutcome& outcome) {
    if (!outcome.PendingEstimate)
        return;
    const Estimate& estimate = *outcome.PendingEstimate;
    const EstimateExtensions& extensions = outcome.PendingExtensions;
    if (extensions.Empty()) { // a plain run: its samples are drawn again
        const int n = outcome.PendingIterations;
        outcome.Samples = emptySamples(estimate, {}, n, std::move(outcome.Spare.Samples));
        sampleItems(estimate, n, outcome.PendingStart, outcome.Samples);
        sumTotals(outcome.Samples);
    }
    const int n = outcome.Samples.Iterations;
    std::vector<std::vector<double>> correlatedRanks;
    correlatedRanks.reserve(outcome.PendingOrders.size());
    // Ranks follow from the row orders kept by the reordering, so the correlated columns need no
    // second sort. Without correlation there are no orders, and rankDrivers ranks each column
    // itself.
    for (std::size_t i = 0; i < outcome.PendingOrders.size(); ++i)
        correlatedRanks.push_back(RanksInOrder(
            outcome.Samples.Item(outcome.Correlation.Items[i] - 1), outcome.PendingOrders[i]));
    if (outcome.HasCorrelation) {
        std::vector<const double*> correlated;
        for (const std::vector<double>& r : correlatedRanks)
            correlated.push_back(r.data());
        outcome.Correlation.Achieved = CorrelationOfRankColumns(correlated, n);
    }
    outcome.Drivers = rankDrivers(estimate, extensions, outcome.Samples, outcome.Correlation.Items,
                                  correlatedRanks);
    // Cleared only now, as estimate and extensions above refer to these very fields.
    outcome.PendingEstimate.reset();
    outcome.PendingExtensions = {};
    outcome.Spare.Orders = std::move(outcome.PendingOrders);
    outcome.PendingOrders.clear();
}

RunStatus RunExtendedSimulation(const Estimate& estimate, const EstimateExtensions& extensions,
                                const SimulationSettings& settings, RandomSeed& seed,
                                ResultStore& store, SimulationResult& result,
                                ExtendedOutcome& outcome, const RunCallback& callback,
                                const RunOptions& options) {
    if (!settings.RunnableRanges() || estimate.ItemCount < 1)
        return RunStatus::NotRunnable;
    // Kept before anything draws: it seeds the event and score streams, and lets CompleteOutcome
    // repeat a plain run.
    const std::uint32_t start = seed.State;
    const int n = settings.Iterations;
    ExtendedOutcome fresh;
    // The memory of the run before the one shown; the one shown keeps its
    // own until this run completes and takes its place.
    SpareMemory spare = std::move(outcome.Spare);
    // Called only on completion, so a stopped or failed run leaves the shown samples and drivers
    // in place. The outgoing samples become the spare ones, as do its row orders if
    // CompleteOutcome has not already moved them there.
    const auto replace = [&] {
        fresh.Spare = std::move(spare);
        fresh.Spare.Samples = std::move(outcome.Samples);
        if (!outcome.PendingOrders.empty())
            fresh.Spare.Orders = std::move(outcome.PendingOrders);
        outcome = std::move(fresh);
    };

    if (extensions.Empty()) {
        const RunStatus status =
            RunSimulation(estimate, settings, seed, store, result, callback, options);
        if (status != RunStatus::Completed)
            return status;
        fresh.PendingEstimate = estimate;
        fresh.PendingIterations = settings.Iterations;
        fresh.PendingStart = start;
        replace();
        return status;
    }
    fresh.Samples = emptySamples(estimate, extensions, n, std::move(spare.Samples));

    const GeneratorTrack track = sampleItems(estimate, n, start, fresh.Samples);
    SampleRiskEvents(extensions.RiskEvents, n, start, fresh.Samples.Events.data(),
                     fresh.RiskEvents);
    fresh.HasCorrelation = !extensions.Correlations.empty();
    if (fresh.HasCorrelation) {
        fresh.PendingOrders = std::move(spare.Orders);
        correlate(extensions, n, start, fresh.Samples, fresh.Correlation, fresh.PendingOrders,
                  spare.Correlation);
    }
    sumTotals(fresh.Samples);

    // Sampling is already finished here; the loop hands the totals to the store and reports after
    // each 100 iterations.
    for (int i = 1; i <= n; ++i) {
        store.SetTotal(i - 1, fresh.Samples.Totals[static_cast<std::size_t>(i - 1)]);
        if (i % 100 == 0 && callback) {
            RunProgress p;
            p.Phase = RunPhase::Sampling;
            p.Iterations = static_cast<std::uint16_t>(n);
            p.IterationsCompleted = static_cast<std::uint16_t>(i);
            p.Gauge = i * 100 / n;
            if (callback(p)) {
                // Leaves the generator as if only the first i iterations had been drawn, although
                // the items were sampled up to n.
                seed.State = track.StateAt(i);
                return RunStatus::Stopped;
            }
        }
    }
    // Only the items' draws count towards the final state, since events and scores have their own
    // streams. It is set before FinishRun, so it holds whatever status that returns.
    seed.State = track.StateAt(n);
    const RunStatus status = FinishRun(estimate, settings, store, result, callback);
    if (status != RunStatus::Completed)
        return status;
    // Copies, so that CompleteOutcome works on the estimate as it was run, even if the caller
    // changes it in between.
    fresh.PendingEstimate = estimate;
    fresh.PendingExtensions = extensions;
    replace();
    return status;
}

} // namespace orv
