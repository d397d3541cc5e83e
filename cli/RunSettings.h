// The run options orv-cli simulate and print share (--seed, --iterations,
// --classes), checked against the estimate file's own settings, and the run.
#pragma once

#include "core/EstimateFile.h"
#include "simulation/Random.h"
#include "simulation/ResultStore.h"
#include "simulation/Run.h"
#include "simulation/SimulationResult.h"
#include "simulation/Statistics.h"

#include <CLI/CLI.hpp>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace orv::cli {

struct RunSettingOptions {
    std::string seed;
    std::string iterations;
    std::string classes;
};

void AddRunSettingOptions(CLI::App& command, RunSettingOptions& options);

// An integer option through the program's one integer parser; prints the
// reason and returns nothing when the text is not a number in range.
std::optional<std::int64_t> IntegerOption(const std::string& name, const std::string& text,
                                          std::int64_t min, std::int64_t max);

struct RunSetup {
    SimulationSettings Settings;
    RandomSeed Seed;
    bool Seeded = false;        // from --seed, else from the clock
    std::int32_t SeedValue = 0; // the generator's state at the start
};

// The file's iterations and classes unless the options give others (values
// outside the accepted ranges are refused, and so are the file's own unless
// an option replaces them), and the seed: --seed, else the file's own seed
// (an .orv file keeps one), else the clock.  Nothing after the message on
// stderr: wrong usage.
std::optional<RunSetup> SetUpRun(const RunSettingOptions& options,
                                 const EstimateFileContent& content, const std::string& file,
                                 std::optional<std::int32_t> fileSeed = std::nullopt);

struct CompletedRun {
    std::unique_ptr<ResultStore> Totals = std::make_unique<ResultStore>();
    SimulationResult Result;
    StatisticsFigures Figures;
    RunOutcome Outcome; // correlations, risk events, and what `options` asked for
    // Completed, or Overflow (kRunOverflowMessage): then no figure may be shown.
    RunStatus Status = RunStatus::Completed;
};

// The run of the estimate with its correlations and risk events (none: exactly the plain run),
// with the drivers and the samples when `options` asks for them.
CompletedRun RunEstimate(const Estimate& estimate, const EstimateExtensions& extensions,
                         RunSetup setup, const RunOptions& options = {});

// `value`, kept until the process ends: orv-cli ends right after a
// command's output, and the system takes back the memory of a run (tens of
// megabytes for a large estimate) and of its JSON document at once as the
// process ends, where freeing them block by block first took 4 ms and 0.3 ms
// of the largest estimate's run on 15 threads.
template <typename T> const T& KeepUntilExit(T value) {
    // Never freed, and never unreachable: a leak checker reports none.
    static auto* const kept = new std::vector<std::unique_ptr<T>>();
    kept->push_back(std::make_unique<T>(std::move(value)));
    return *kept->back();
}

} // namespace orv::cli
