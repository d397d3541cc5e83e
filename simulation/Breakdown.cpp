/*
 * Splits an estimate's contingency into what the items' own spread, the correlations and the risk
 * events add. ComputeContingencyBreakdown gets three cumulative steps from one start state, takes
 * the differences between neighbours, then divides the events' increment among the events by
 * leaving each out in turn. At most two simulations run, because the middle step can be rebuilt
 * from the last run's samples. Steps must be filled before increments, and increments before
 * shares. BreakdownTable and BreakdownTextRows turn the result into rows, the first with raw
 * figures, the second with formatted text.
 */
#include "Breakdown.h"

#include "FillLater.h"
#include "Statistics.h"
#include "StatisticsText.h"
#include "WorkerThreads.h"

#include "core/Real6.h"
#include "core/Text.h"

#include <algorithm>
#include <atomic>
#include <thread>

namespace orv {
namespace {

// Holds a simulated run or one rebuilt by analyseTotals. stepOf passes the Totals pointer on to
// the BreakdownStep, so the store outlives this object, and two steps taken from the same run
// share one store.
struct StepRun {
    RunStatus Status = RunStatus::NotRunnable;
    std::shared_ptr<ResultStore> Totals = std::make_shared<ResultStore>();
    SimulationResult Result;
    RunSamples Samples; // only when asked for
};

// One variant of the estimate run from `start`, as the program runs it.
StepRun runVariant(const Estimate& estimate, const EstimateExtensions& extensions,
                   const SimulationSettings& settings, std::uint32_t start,
                   const RunOptions& options, bool keepSamples) {
    StepRun run;
    // A fresh local seed for each call, so every variant begins at the same state.
    RandomSeed seed{start};
    RunOutcome outcome;
    RunOptions asked = options;
    asked.KeepSamples = keepSamples;
    run.Status = RunSimulation(estimate, extensions, settings, seed, *run.Totals, run.Result,
                               outcome, {}, asked);
    if (keepSamples)
        run.Samples = std::move(outcome.Samples);
    return run;
}

void addColumn(std::vector<double>& totals, const double* column) {
    AddColumnRounded(totals.data(), column, static_cast<int>(totals.size()));
}

// The items' totals of a run's samples: the items added in item order,
// rounded after each addition, as the run adds them.
std::vector<double> itemTotals(const RunSamples& samples) {
    std::vector<double> totals(static_cast<std::size_t>(samples.Iterations), 0.0);
    for (int j = 0; j < samples.ItemCount; ++j)
        addColumn(totals, samples.Item(j));
    return totals;
}

// The run of the items' totals as they are, through the run's own sort and analysis.
StepRun analyseTotals(const Estimate& estimate, const SimulationSettings& settings,
                      const std::vector<double>& totals) {
    StepRun run;
    for (std::size_t i = 0; i < totals.size(); ++i)
        run.Totals->SetTotal(static_cast<int>(i), totals[i]);
    run.Status = FinishRun(estimate, settings, *run.Totals, run.Result, {});
    return run;
}

// Expects a completed run: the levels are looked up in its totals with the iteration count stored
// in its result.
BreakdownStep stepOf(BreakdownStepKind kind, const StepRun& run, double slc) {
    BreakdownStep step;
    step.Kind = kind;
    step.Mean = run.Result.Mean;
    for (std::size_t l = 0; l < kBreakdownLevels.size(); ++l)
        step.Levels[l] = ComputePercentileTarget(*run.Totals, run.Result.IterationsRun,
                                                 kBreakdownLevels[l], slc);
    step.Result = run.Result;
    step.Totals = run.Totals;
    return step;
}

// The inner max keeps the upper bound at 1 or more, as std::clamp needs its limits in order. With
// 3 jobs and 8 from ThreadsFor the answer is 3, so no more threads run than there are events.
int threadCount(const RunOptions& options, int jobs) {
    return std::clamp(ThreadsFor(options.Threads), 1, std::max(jobs, 1));
}

// Step 3's 80 % cost without each event in turn: the items' totals and every
// other event's impacts added in their order, as the run adds them, the
// cost picked at the position of the one rule for a cost at a level (CostAtConfidence).  The sums
// of the items and the first k events are kept, so the run without event e only adds the events
// after it to the sum before it.  On all threads, one event at a time each, the longest first.
std::vector<double> p80WithoutEach(const RunSamples& samples, const std::vector<double>& items,
                                   const RunOptions& options) {
    const int events = samples.EventCount;
    const int n = samples.Iterations;
    const int position =
        ConfidencePosition(static_cast<std::uint16_t>(n), kBreakdownLevels[kBreakdownP80]);
    const auto column = static_cast<std::size_t>(n);
    // before[e]: the items and events 0 .. e - 1.
    FillLaterVector<double> before(column * static_cast<std::size_t>(events));
    // Column 0 is the items alone; there must be at least one event for it to have a place.
    std::copy(items.begin(), items.end(), before.begin());
    // Each column is the previous one plus one event, so before[2] is the items, event 0 and event
    // 1. With 1000 iterations and 20 events this holds 20000 values.
    for (int e = 1; e < events; ++e) {
        double* here = before.data() + column * static_cast<std::size_t>(e);
        std::copy_n(here - column, column, here);
        AddColumnRounded(here, samples.Event(e - 1), n);
    }
    std::vector<double> without(static_cast<std::size_t>(events), 0.0);
    std::atomic<int> next{0};
    const auto work = [&] {
        std::vector<double> totals(column);
        // The atomic counter gives each event to exactly one thread, so no two threads write the
        // same element of `without` and no lock is needed. Event e has events - 1 - e columns left
        // to add, so counting upwards starts the longest work first.
        for (int e = next++; e < events; e = next++) {
            const double* start = before.data() + column * static_cast<std::size_t>(e);
            std::copy_n(start, column, totals.begin());
            // Of 4 events, the run without event 1 starts from the items plus event 0 and adds
            // events 2 and 3.
            for (int f = e + 1; f < events; ++f)
                AddColumnRounded(totals.data(), samples.Event(f), n);
            // Puts at `position` the value a full sort would put there, without ordering the rest.
            // The changed order does no harm, as the next event overwrites the whole column.
            std::nth_element(totals.begin(), totals.begin() + position, totals.end());
            without[static_cast<std::size_t>(e)] = totals[static_cast<std::size_t>(position)];
        }
    };
    // The calling thread takes events too, hence one helper fewer than the thread count.
    std::vector<std::thread> helpers = StartWorkerThreads(threadCount(options, events) - 1, work);
    work();
    // The helpers refer to this function's locals, so they must end before it returns.
    for (std::thread& t : helpers)
        t.join();
    return without;
}

// Each increment is a step's cost less that of the step before, the first less the sum of likely
// costs. At a given level they therefore add up, but for rounding, to the last step's cost above
// that sum. With a sum of 100 and 80 % costs of 120, 125 and 140 they are 20, 5 and 15. An
// increment can be negative.
void fillIncrements(ContingencyBreakdown& b) {
    const auto difference = [](double a, double from) {
        return static_cast<double>(static_cast<long double>(a) - static_cast<long double>(from));
    };
    const IncrementKind kinds[] = {IncrementKind::EstimatingUncertainty, IncrementKind::Correlation,
                                   IncrementKind::RiskEvents};
    for (std::size_t s = 0; s < b.Increments.size(); ++s) {
        b.Increments[s].Kind = kinds[s];
        for (std::size_t l = 0; l < kBreakdownLevels.size(); ++l)
            b.Increments[s].At[l] =
                difference(b.Steps[s].Levels[l].Cost,
                           s == 0 ? b.SumOfLikelyCosts : b.Steps[s - 1].Levels[l].Cost);
    }
}

// Reads Steps and Increments, and needs `without` in the order of extensions.RiskEvents. The
// effects of single events need not add up to their joint increment, so they are scaled to it.
// With an 80 % cost of 140, costs of 130 and 134 without each event and an increment of 12, the
// effects are 10 and 6, their sum 16 and the shares 7.5 and 4.5.
void fillShares(ContingencyBreakdown& b, const EstimateExtensions& extensions,
                const std::vector<double>& without) {
    const double p80 = b.Steps[2].Levels[kBreakdownP80].Cost;
    const double increment = b.Increments[2].At[kBreakdownP80];
    long double sum = 0;
    for (double w : without)
        sum += static_cast<long double>(p80) - w;
    for (std::size_t e = 0; e < without.size(); ++e) {
        EventShare share;
        share.Index = static_cast<int>(e) + 1;
        share.Description = extensions.RiskEvents[e].Impact.Description;
        share.P80Without = without[e];
        const long double own = static_cast<long double>(p80) - without[e];
        // A zero sum leaves nothing to scale by: the share is then 0 if the increment is 0 as
        // well, and otherwise stays empty and shows as a blank cell.
        if (sum != 0)
            share.ShareOfP80 = static_cast<double>(own * increment / sum);
        else if (increment == 0)
            share.ShareOfP80 = 0.0;
        b.Events.push_back(share);
    }
}

} // namespace

// Describes to the reader what p80WithoutEach and fillShares compute, so a change to their rule
// has to be made here too.
const char* const kBreakdownNote =
    "Every step runs the same items with the same seed and iterations. The costs at each level "
    "follow the Targets page's rule. An event's share is the 80 % cost with every event less the "
    "80 % cost without that event (the other events drawn as before), scaled so that the shares "
    "add up to the risk events' increment.";

const char* BreakdownStepName(BreakdownStepKind kind) {
    switch (kind) {
    case BreakdownStepKind::ItemsAlone:
        return "Items alone";
    case BreakdownStepKind::WithCorrelations:
        return "With correlations";
    case BreakdownStepKind::WithEvents:
        return "With correlations and risk events";
    }
    return "";
}

const char* IncrementName(IncrementKind kind) {
    switch (kind) {
    case IncrementKind::EstimatingUncertainty:
        return "Estimating uncertainty";
    case IncrementKind::Correlation:
        return "Correlation";
    case IncrementKind::RiskEvents:
        return "Risk events";
    }
    return "";
}

ContingencyBreakdown ComputeContingencyBreakdown(const Estimate& estimate,
                                                 const EstimateExtensions& extensions,
                                                 const SimulationSettings& settings,
                                                 std::uint32_t startState,
                                                 const RunOptions& options) {
    ContingencyBreakdown b;
    // Returns before anything is recorded, so the result holds just its default values.
    if (!settings.RunnableRanges() || estimate.ItemCount < 1)
        return b;
    b.Iterations = settings.Iterations;
    b.StartState = startState;
    b.SumOfLikelyCosts = SumOfLikelyCosts(estimate);
    const bool correlated = !extensions.Correlations.empty();
    const bool events = !extensions.RiskEvents.empty();
    EstimateExtensions correlationsOnly;
    correlationsOnly.Correlations = extensions.Correlations;

    // Step 1 always runs on its own; step 3 runs with everything, keeping
    // its samples when there are events to take away.  Step 2 is step 1
    // without correlations, step 3 without events, and otherwise step 3's
    // reordered items without the events: the events are drawn from
    // streams of their own, so they change neither the items' samples nor
    // their order.
    const StepRun first = runVariant(estimate, {}, settings, startState, options, false);
    // A run that does not complete hands its own status back; the iterations, start state and sum
    // of likely costs are set by then, the steps are not.
    if (first.Status != RunStatus::Completed) {
        b.Status = first.Status;
        return b;
    }
    StepRun last;
    if (correlated || events) {
        last = runVariant(estimate, extensions, settings, startState, options, events);
        if (last.Status != RunStatus::Completed) {
            b.Status = last.Status;
            return b;
        }
    }
    std::vector<double> items;
    StepRun middle;
    if (correlated && events) {
        items = itemTotals(last.Samples);
        middle = analyseTotals(estimate, settings, items);
        if (middle.Status != RunStatus::Completed) {
            b.Status = middle.Status;
            return b;
        }
    }
    // Picks runs by reference, without copying. With no correlations step 2 is step 1 and the
    // correlation increment is 0; with no events step 3 is step 2 and the events' increment is 0.
    const StepRun& second = correlated ? (events ? middle : last) : first;
    const StepRun& third = correlated || events ? last : first;

    b.Status = RunStatus::Completed;
    b.Steps[0] = stepOf(BreakdownStepKind::ItemsAlone, first, b.SumOfLikelyCosts);
    b.Steps[1] = stepOf(BreakdownStepKind::WithCorrelations, second, b.SumOfLikelyCosts);
    b.Steps[2] = stepOf(BreakdownStepKind::WithEvents, third, b.SumOfLikelyCosts);
    fillIncrements(b);
    if (events) {
        // Still empty when there are no correlations, as the middle step was then not rebuilt.
        if (items.empty())
            items = itemTotals(last.Samples);
        fillShares(b, extensions, p80WithoutEach(last.Samples, items, options));
    }
    return b;
}

// Each row has seven cells to match Header, with an empty cell where a part has no such figure:
// increments have no mean, and events have a share at P80 alone. Status is not looked at here, so
// that is left to the caller.
ResultTable BreakdownTable(const ContingencyBreakdown& b) {
    ResultTable t;
    t.Header = {"Part", "Index", "Name", "Mean", "P50", "P80", "P90"};
    for (std::size_t s = 0; s < b.Steps.size(); ++s) {
        const BreakdownStep& step = b.Steps[s];
        t.Rows.push_back({std::string("Step"), static_cast<std::int64_t>(s + 1),
                          std::string(BreakdownStepName(step.Kind)), step.Mean, step.Levels[0].Cost,
                          step.Levels[1].Cost, step.Levels[2].Cost});
    }
    for (std::size_t s = 0; s < b.Increments.size(); ++s) {
        const BreakdownIncrement& inc = b.Increments[s];
        t.Rows.push_back({std::string("Increment"), static_cast<std::int64_t>(s + 1),
                          std::string(IncrementName(inc.Kind)), TableCell(), inc.At[0], inc.At[1],
                          inc.At[2]});
    }
    for (const EventShare& e : b.Events)
        t.Rows.push_back({std::string("Event"), static_cast<std::int64_t>(e.Index),
                          Cp1252ToUtf8(e.Description), TableCell(), TableCell(),
                          e.ShareOfP80 ? TableCell(*e.ShareOfP80) : TableCell(), TableCell()});
    return t;
}

// Gives the rows in BreakdownTable's order, each with four texts for mean, P50, P80 and P90.
// Increments and shares are differences and use the signed format; step costs use the plain one.
std::vector<BreakdownTextRow> BreakdownTextRows(const ContingencyBreakdown& b,
                                                Separators separators) {
    const auto cost = [&](double v) { return TrimmedBlanks(CostText(v, separators)); };
    const auto signedCost = [&](double v) { return SignedCostText(v, separators); };
    std::vector<BreakdownTextRow> rows;
    for (const BreakdownStep& step : b.Steps)
        rows.push_back({BreakdownStepName(step.Kind),
                        {cost(step.Mean), cost(step.Levels[0].Cost), cost(step.Levels[1].Cost),
                         cost(step.Levels[2].Cost)}});
    for (const BreakdownIncrement& inc : b.Increments)
        rows.push_back(
            {IncrementName(inc.Kind),
             {std::string(), signedCost(inc.At[0]), signedCost(inc.At[1]), signedCost(inc.At[2])}});
    for (const EventShare& e : b.Events)
        rows.push_back({"Event " + std::to_string(e.Index) + ": " + Cp1252ToUtf8(e.Description),
                        {std::string(), std::string(),
                         e.ShareOfP80 ? signedCost(*e.ShareOfP80) : std::string(), std::string()}});
    return rows;
}

} // namespace orv
