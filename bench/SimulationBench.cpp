// Speed of the simulation engine on the largest run: 40000 iterations of a
// 100-item estimate of mixed distributions.
#include "BenchEstimate.h"

#include "simulation/Analysis.h"
#include "simulation/Breakdown.h"
#include "simulation/CompactOrder.h"
#include "simulation/Correlation.h"
#include "simulation/EventSampling.h"
#include "simulation/RowOrder.h"
#include "simulation/Run.h"
#include "simulation/Statistics.h"
#include "simulation/Streams.h"
#include "simulation/WorkerThreads.h"

#include "core/Real6.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <thread>
#include <vector>

namespace orv {
namespace {

constexpr std::uint16_t kIterations = 40000;

int AllThreads() {
    return ThreadsFor(0);
}

SimulationSettings LargestRunSettings() {
    SimulationSettings settings;
    settings.Iterations = kIterations;
    settings.Classes = 50;
    return settings;
}

// The whole engine as Analyze runs it, and the figures of the statistics page.
void WholeRun(benchmark::State& state, int threads) {
    const Estimate e = bench::MixedHundredItems();
    const SimulationSettings settings = LargestRunSettings();
    ResultStore store;
    SimulationResult result;
    RandomSeed seed{1000u};
    const RunCallback nothing = [](const RunProgress&) { return false; };
    for (auto _ : state) {
        RunSimulation(e, settings, seed, store, result, nothing, RunOptions{threads});
        StatisticsFigures f = ComputeStatisticsFigures(result, store, e);
        benchmark::DoNotOptimize(f);
    }
    state.counters["threads"] = threads;
}

void BM_WholeRun_OneThread(benchmark::State& state) {
    WholeRun(state, 1);
}
void BM_WholeRun_AllThreads(benchmark::State& state) {
    WholeRun(state, AllThreads());
}

// The same with the plain one-iteration-at-a-time sampling loop.
void BM_WholeRun_ReferenceLoop(benchmark::State& state) {
    const Estimate e = bench::MixedHundredItems();
    ResultStore store;
    SimulationResult result;
    RandomSeed seed{1000u};
    for (auto _ : state) {
        SampleTotalsReference(e, kIterations, seed, store, {});
        std::int32_t count = 0;
        SortTotals(store, 0, kIterations - 1, kIterations, count, {});
        std::vector<SensitivityEntry> s = BuildSensitivity(e);
        SortSensitivity(s, 0, static_cast<int>(s.size()) - 1, {});
        AnalyzeResults(store, kIterations, 50, result);
        StatisticsFigures f = ComputeStatisticsFigures(result, store, e);
        benchmark::DoNotOptimize(f);
    }
}

void Sampling(benchmark::State& state, int threads) {
    const Estimate e = bench::MixedHundredItems();
    ResultStore store;
    RandomSeed seed{1000u};
    for (auto _ : state)
        SampleTotals(e, kIterations, seed, store, {}, RunOptions{threads});
    state.SetItemsProcessed(state.iterations() * kIterations * e.ItemCount);
    state.counters["threads"] = threads;
}

void BM_Sampling_OneThread(benchmark::State& state) {
    Sampling(state, 1);
}
void BM_Sampling_AllThreads(benchmark::State& state) {
    Sampling(state, AllThreads());
}

void BM_Sampling_ReferenceLoop(benchmark::State& state) {
    const Estimate e = bench::MixedHundredItems();
    ResultStore store;
    RandomSeed seed{1000u};
    for (auto _ : state)
        SampleTotalsReference(e, kIterations, seed, store, {});
    state.SetItemsProcessed(state.iterations() * kIterations * e.ItemCount);
}

// The sort of 40000 fresh totals, with a callback at every range as the
// window gives one.
void BM_SortTotals(benchmark::State& state) {
    const Estimate e = bench::MixedHundredItems();
    ResultStore store;
    RandomSeed seed{1000u};
    const RunCallback nothing = [](const RunProgress&) { return false; };
    for (auto _ : state) {
        state.PauseTiming();
        SampleTotals(e, kIterations, seed, store, {});
        state.ResumeTiming();
        std::int32_t count = 0;
        SortTotals(store, 0, kIterations - 1, kIterations, count, nothing);
        benchmark::DoNotOptimize(count);
    }
}

// The same sort as a run without a callback (orv-cli) has it.
void BM_SortTotals_Unreported(benchmark::State& state) {
    const Estimate e = bench::MixedHundredItems();
    ResultStore store;
    RandomSeed seed{1000u};
    for (auto _ : state) {
        state.PauseTiming();
        SampleTotals(e, kIterations, seed, store, {});
        state.ResumeTiming();
        SortTotalsUnreported(store, kIterations);
        benchmark::ClobberMemory();
    }
}

void BM_AnalyzeAndFigures(benchmark::State& state) {
    const Estimate e = bench::MixedHundredItems();
    ResultStore store;
    SimulationResult result;
    RandomSeed seed{1000u};
    SampleTotals(e, kIterations, seed, store, {});
    std::int32_t count = 0;
    SortTotals(store, 0, kIterations - 1, kIterations, count, {});
    for (auto _ : state) {
        AnalyzeResults(store, kIterations, 50, result);
        StatisticsFigures f = ComputeStatisticsFigures(result, store, e);
        benchmark::DoNotOptimize(f);
    }
}

// The largest extended run: the 100 items all in one correlation group and
// 100 risk events (one of the items' shapes each, probabilities 1 % to 100 %),
// on one thread, against BM_WholeRun_OneThread.
EstimateExtensions LargestExtensions(const Estimate& e) {
    EstimateExtensions x;
    CorrelationGroup all;
    for (int i = 1; i <= e.ItemCount; ++i)
        all.Items.push_back(i);
    all.Coefficient = 0.5;
    x.Correlations = {all};
    for (int k = 1; k <= kMaxRiskEvents; ++k)
        x.RiskEvents.push_back({k / 100.0, e.Item(k)});
    return x;
}

void ExtendedRun(benchmark::State& state, const EstimateExtensions& x, bool drivers = false) {
    const Estimate e = bench::MixedHundredItems();
    const SimulationSettings settings = LargestRunSettings();
    ResultStore store;
    SimulationResult result;
    RunOutcome outcome;
    RandomSeed seed{1000u};
    const RunCallback nothing = [](const RunProgress&) { return false; };
    RunOptions options;
    options.Threads = 1;
    options.Drivers = drivers;
    for (auto _ : state) {
        RunSimulation(e, x, settings, seed, store, result, outcome, nothing, options);
        StatisticsFigures f = ComputeStatisticsFigures(result, store, e);
        benchmark::DoNotOptimize(f);
    }
}

// No extensions: the plain run, then its samples drawn again for the drivers.
void BM_ExtendedRun_NoExtensions(benchmark::State& state) {
    ExtendedRun(state, {});
}
void BM_ExtendedRun_Largest(benchmark::State& state) {
    ExtendedRun(state, LargestExtensions(bench::MixedHundredItems()));
}
// The same, then the achieved matrix and the drivers, which the run leaves
// for the pages that show them.
void BM_ExtendedRun_LargestWithDrivers(benchmark::State& state) {
    ExtendedRun(state, LargestExtensions(bench::MixedHundredItems()), true);
}
// Only the group, or only the events.
void BM_ExtendedRun_CorrelationOnly(benchmark::State& state) {
    EstimateExtensions x = LargestExtensions(bench::MixedHundredItems());
    x.RiskEvents.clear();
    ExtendedRun(state, x);
}
void BM_ExtendedRun_EventsOnly(benchmark::State& state) {
    EstimateExtensions x = LargestExtensions(bench::MixedHundredItems());
    x.Correlations.clear();
    ExtendedRun(state, x);
}
void BM_ExtendedRun_EventsOnlyWithDrivers(benchmark::State& state) {
    EstimateExtensions x = LargestExtensions(bench::MixedHundredItems());
    x.Correlations.clear();
    ExtendedRun(state, x, true);
}

// The contingency breakdown of the largest extended estimate: the items
// alone, with the group, with the group and the events, and the 80 % cost
// without each event in turn; on all threads, and on one.
void Breakdown(benchmark::State& state, int threads) {
    const Estimate e = bench::MixedHundredItems();
    const EstimateExtensions x = LargestExtensions(e);
    for (auto _ : state) {
        ContingencyBreakdown b =
            ComputeContingencyBreakdown(e, x, LargestRunSettings(), 1000u, RunOptions{threads});
        benchmark::DoNotOptimize(b);
    }
}
void BM_Breakdown_Largest(benchmark::State& state) {
    Breakdown(state, 0);
}
void BM_Breakdown_LargestOneThread(benchmark::State& state) {
    Breakdown(state, 1);
}

// What each orv-cli simulate path asks of the run, for the 100 items x 40000
// iterations: the text report of a plain estimate (the totals and their
// analysis only), its --json (the drivers too, from the run's own samples),
// and the largest extended estimate (the drivers are in both its outputs).
void CliSimulate(benchmark::State& state, const EstimateExtensions& x, bool drivers, int threads) {
    const Estimate e = bench::MixedHundredItems();
    const SimulationSettings settings = LargestRunSettings();
    RunOptions options;
    options.Threads = threads;
    options.Drivers = drivers;
    for (auto _ : state) {
        // A fresh store and outcome each time, as a process has them.
        auto store = std::make_unique<ResultStore>();
        SimulationResult result;
        RunOutcome outcome;
        RandomSeed seed{7u};
        RunSimulation(e, x, settings, seed, *store, result, outcome, {}, options);
        StatisticsFigures f = ComputeStatisticsFigures(result, *store, e);
        benchmark::DoNotOptimize(f);
        benchmark::DoNotOptimize(outcome.Drivers().data());
    }
    state.counters["threads"] = ThreadsFor(threads);
}

void BM_CliSimulate_PlainText(benchmark::State& state) {
    CliSimulate(state, {}, false, 0);
}
void BM_CliSimulate_PlainText_OneThread(benchmark::State& state) {
    CliSimulate(state, {}, false, 1);
}
void BM_CliSimulate_PlainJson(benchmark::State& state) {
    CliSimulate(state, {}, true, 0);
}
void BM_CliSimulate_PlainJson_OneThread(benchmark::State& state) {
    CliSimulate(state, {}, true, 1);
}
void BM_CliSimulate_Largest(benchmark::State& state) {
    CliSimulate(state, LargestExtensions(bench::MixedHundredItems()), true, 0);
}
void BM_CliSimulate_Largest_OneThread(benchmark::State& state) {
    CliSimulate(state, LargestExtensions(bench::MixedHundredItems()), true, 1);
}
// The single run the breakdown is measured against: the largest run on all
// threads, without the drivers (BM_Breakdown_Largest).
void BM_ExtendedRun_LargestAllThreads(benchmark::State& state) {
    CliSimulate(state, LargestExtensions(bench::MixedHundredItems()), false, 0);
}

// The yardstick of the engine on one thread: the same draws from the same
// generator with the same rounding, written as plainly as C++ allows (the C
// library's log, sin and exp, one sample after the other), then a sort.
// It must give the engine's lowest, median and highest totals to the bit,
// or it is not the same work.
struct MinimalItem {
    int Kind = 0; // 0 triangular, 1 normal, 2 lognormal
    double L = 0, M = 0, H = 0, Sigma = 0, Mu = 0, Shift = 0;
};

std::vector<double> MinimalLoop(const std::vector<MinimalItem>& items, int n, std::uint32_t state) {
    const auto uniform = [&state] {
        state = state * 134775813u + 1u;
        return (static_cast<double>(static_cast<std::int32_t>(state)) + 2147483648.0) * 0x1p-32;
    };
    const auto normal = [&] {
        double u1 = uniform();
        while (u1 == 0.0)
            u1 = uniform();
        const double u2 = uniform();
        return std::sqrt(-2.0 * std::log(u1)) * std::sin(6.283185307179586 * u2);
    };
    std::vector<double> totals(static_cast<std::size_t>(n));
    for (double& total : totals) {
        double sum = 0;
        for (const MinimalItem& it : items) {
            double x;
            if (it.Kind == 0) {
                const double u = uniform();
                const double c = (it.M - it.L) / (it.H - it.L);
                x = u <= c ? it.L + std::sqrt(u * ((it.M - it.L) * (it.H - it.L)))
                           : it.H - std::sqrt((1.0 - u) * ((it.H - it.M) * (it.H - it.L)));
            } else if (it.Kind == 1) {
                x = std::max(0.0, it.M + normal() * it.Sigma);
            } else {
                x = std::max(0.0, std::exp(it.Mu + normal() * it.Sigma) + it.Shift);
            }
            sum = RoundReal6(sum + RoundReal6(x));
        }
        total = sum;
    }
    std::sort(totals.begin(), totals.end());
    return totals;
}

void BM_MinimalLoop_OneThread(benchmark::State& state) {
    const Estimate e = bench::MixedHundredItems();
    std::vector<MinimalItem> items;
    for (int line = 1; line <= e.ItemCount; ++line) {
        const CostItem& c = e.Item(line);
        items.push_back({static_cast<int>(c.Distribution), c.LowCost, c.LikelyCost, c.HighCost,
                         c.Sigma, c.Mu, c.Shift});
    }
    ResultStore store;
    SimulationResult result;
    RandomSeed seed{1000u};
    RunSimulation(e, LargestRunSettings(), seed, store, result, {}, RunOptions{1});
    const std::vector<double> check = MinimalLoop(items, kIterations, 1000u);
    if (check.front() != store.GetTotal(0) || check.back() != store.GetTotal(kIterations - 1) ||
        check[kIterations / 2] != store.GetTotal(kIterations / 2)) {
        state.SkipWithError("the loop does not give the engine's totals");
        return;
    }
    for (auto _ : state) {
        std::vector<double> totals = MinimalLoop(items, kIterations, 1000u);
        benchmark::DoNotOptimize(totals.data());
    }
}

// The 100 risk events of the largest run alone: every occurrence draw and
// the impacts where the events occur, 40000 iterations each.
void BM_RiskEvents_Hundred(benchmark::State& state) {
    const EstimateExtensions x = LargestExtensions(bench::MixedHundredItems());
    std::vector<double> impacts(x.RiskEvents.size() * kIterations);
    std::vector<RiskEventOutcome> outcomes;
    std::uint32_t start = 1000u;
    for (auto _ : state) {
        SampleRiskEvents(x.RiskEvents, kIterations, start++, impacts.data(), outcomes);
        benchmark::DoNotOptimize(impacts.data());
        benchmark::DoNotOptimize(outcomes.data());
    }
}

// The row order of one column of 40000 values, the step behind every rank
// of the extended run: an item's samples (on the stored real's grid), an
// event's impacts (0 where it does not occur) and a column of scores (any
// double, both signs; as floats too), into caller-owned memory with working
// space kept between calls, as the run sorts its columns.
template <typename T> void RowOrderOf(benchmark::State& state, const std::vector<T>& column) {
    const int n = static_cast<int>(column.size());
    std::vector<int> order(column.size());
    RowOrderScratch scratch;
    for (auto _ : state) {
        RowOrder(column.data(), n, order.data(), scratch);
        benchmark::DoNotOptimize(order.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(column.size()));
}

// The outcome of a run that keeps every sample, on one thread.
RunOutcome KeptSamplesOf(const Estimate& e, const EstimateExtensions& x, std::uint32_t start) {
    ResultStore store;
    SimulationResult result;
    RunOutcome outcome;
    RandomSeed seed{start};
    RunOptions keep;
    keep.Threads = 1;
    keep.KeepSamples = true;
    RunSimulation(e, x, LargestRunSettings(), seed, store, result, outcome, {}, keep);
    return outcome;
}

std::vector<double> LargestRunColumn(int which) {
    const Estimate e = bench::MixedHundredItems();
    EstimateExtensions x;
    x.RiskEvents.push_back({0.5, e.Item(2)});
    const RunOutcome outcome = KeptSamplesOf(e, x, 1000u);
    const double* c = which == 0 ? outcome.Samples.Item(1) : outcome.Samples.Event(0);
    return {c, c + kIterations};
}

std::vector<double> ScoresColumn() {
    std::vector<double> column = LargestRunColumn(0);
    for (double& v : column)
        v = (v - 3000) / 777.0; // any double, both signs
    return column;
}

void BM_RowOrder_ItemSamples(benchmark::State& state) {
    RowOrderOf(state, LargestRunColumn(0));
}
void BM_RowOrder_EventImpacts(benchmark::State& state) {
    RowOrderOf(state, LargestRunColumn(1));
}
void BM_RowOrder_Scores(benchmark::State& state) {
    RowOrderOf(state, ScoresColumn());
}
// Standard normal values (both signs, many exponents near zero), as a
// column of the scores after the reordering holds them.
void BM_RowOrder_NormalScores(benchmark::State& state) {
    SplitMix64 stream(5);
    std::vector<double> column(kIterations);
    for (double& v : column)
        v = std::sqrt(-2 * std::log(stream.Uniform())) * std::cos(2 * M_PI * stream.Uniform());
    RowOrderOf(state, column);
}
void BM_RowOrder_FloatScores(benchmark::State& state) {
    const std::vector<double> scores = ScoresColumn();
    RowOrderOf(state, std::vector<float>(scores.begin(), scores.end()));
}
// The form that returns a vector of its own (and allocates its working space).
void BM_RowOrder_ScoresIntoNewVector(benchmark::State& state) {
    const std::vector<double> column = ScoresColumn();
    for (auto _ : state) {
        std::vector<int> order = RowOrder(column.data(), static_cast<int>(column.size()));
        benchmark::DoNotOptimize(order);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(column.size()));
}

// The compact orders of all the items' columns of the plain estimate, one
// after the other on one thread in reused working memory, as the run that
// ranks its items as it samples them makes them (the orders' own memory
// reused too: what a run pays for the first touch of it is not in this).
void BM_CompactOrder_HundredColumns(benchmark::State& state) {
    const Estimate e = bench::MixedHundredItems();
    const RunOutcome outcome = KeptSamplesOf(e, {}, 7u);
    std::vector<CompactOrder> orders(static_cast<std::size_t>(e.ItemCount));
    CompactOrderScratch scratch;
    for (auto _ : state) {
        for (int j = 0; j < e.ItemCount; ++j)
            MakeCompactOrder(outcome.Samples.Item(j), kIterations,
                             orders[static_cast<std::size_t>(j)], scratch);
        benchmark::DoNotOptimize(orders.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * e.ItemCount * kIterations);
}

BENCHMARK(BM_CliSimulate_PlainText)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CliSimulate_PlainText_OneThread)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CliSimulate_PlainJson)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CliSimulate_PlainJson_OneThread)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CliSimulate_Largest)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CliSimulate_Largest_OneThread)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_MinimalLoop_OneThread)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_WholeRun_OneThread)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ExtendedRun_NoExtensions)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ExtendedRun_Largest)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ExtendedRun_LargestWithDrivers)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ExtendedRun_CorrelationOnly)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ExtendedRun_EventsOnly)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ExtendedRun_EventsOnlyWithDrivers)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ExtendedRun_LargestAllThreads)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Breakdown_Largest)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Breakdown_LargestOneThread)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RiskEvents_Hundred)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_WholeRun_AllThreads)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_WholeRun_ReferenceLoop)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Sampling_OneThread)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Sampling_AllThreads)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Sampling_ReferenceLoop)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SortTotals)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SortTotals_Unreported)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_AnalyzeAndFigures)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CompactOrder_HundredColumns)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RowOrder_ItemSamples)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_RowOrder_EventImpacts)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_RowOrder_Scores)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_RowOrder_NormalScores)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_RowOrder_FloatScores)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_RowOrder_ScoresIntoNewVector)->Unit(benchmark::kMicrosecond)->UseRealTime();

} // namespace
} // namespace orv

BENCHMARK_MAIN();
