// What the simulation window's progress display adds to the largest run:
// the same 40000 x 100 run with no callback and with the window's own
// callback (labels, gauge and pending events at every 100 iterations and at
// every range of the sorts), on the offscreen platform.
#include "BenchEstimate.h"

#include "ui/MainState.h"
#include "ui/Simulate.h"

#include "simulation/Run.h"

#include <QApplication>

#include <benchmark/benchmark.h>

namespace orv {
namespace {

constexpr std::uint16_t kIterations = 40000;

void run(benchmark::State& state, bool withWindow) {
    ui::MainState s;
    s.Document = bench::MixedHundredItems();
    s.Settings.Iterations = kIterations;
    s.Totals = std::make_unique<ResultStore>();
    ui::TSimulForm window(s);
    window.show();
    QApplication::processEvents();
    long reports = 0;
    const RunCallback callback = [&](const RunProgress& p) {
        ++reports;
        return withWindow ? window.ReportProgress(p) : false;
    };
    for (auto _ : state) {
        reports = 0;
        RunSimulation(s.Document, s.Settings, s.Generator, *s.Totals, s.Result, callback,
                      RunOptions{1});
    }
    state.counters["reports"] = static_cast<double>(reports);
}

void BM_Run_NoDisplay(benchmark::State& state) {
    run(state, false);
}
void BM_Run_WindowDisplay(benchmark::State& state) {
    run(state, true);
}

BENCHMARK(BM_Run_NoDisplay)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Run_WindowDisplay)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
} // namespace orv

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
