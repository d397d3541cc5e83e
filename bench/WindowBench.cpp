// What the simulation window's progress display adds to the largest run:
// the same 40000 x 100 run with no callback and with the window's own
// callback (labels, gauge and pending events at every 100 iterations and at
// every range of the sorts), on the offscreen platform.
// And the windows' part of the program's start, once the process's first window has paid for
// the fonts and the style: the main window built and shown with its first picture, and the
// other windows, which the program makes once that picture is up. The whole start, from the
// process's beginning to the main window on a desktop, is timed from outside (ui/README.md).
#include "BenchEstimate.h"

#include "ui/MainState.h"
#include "ui/RiskMain.h"
#include "ui/Simulate.h"

#include "simulation/Run.h"

#include <QApplication>
#include <QTest>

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

void BM_MainWindow_FirstPicture(benchmark::State& state) {
    for (auto _ : state) {
        ui::TMainForm form;
        form.show();
        if (!QTest::qWaitForWindowExposed(&form))
            state.SkipWithError("the main window was not exposed");
        benchmark::DoNotOptimize(form.grab());
    }
}
BENCHMARK(BM_MainWindow_FirstPicture)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_MainWindow_OtherWindows(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto form = std::make_unique<ui::TMainForm>();
        state.ResumeTiming();
        form->CreateForms();
        state.PauseTiming();
        form.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_MainWindow_OtherWindows)->Unit(benchmark::kMillisecond)->UseRealTime();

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
