/*
 * Turns the run options typed by the user into a checked setup and runs the estimate with it. The
 * command line parser fills RunSettingOptions with plain text, SetUpRun reads that text through
 * IntegerOption and combines it with the file's own settings, and RunEstimate hands the setup to
 * the simulation. SetUpRun stops at the first bad value, so one message at most is printed.
 */
#include "RunSettings.h"

#include "core/Numbers.h"

#include <iostream>

namespace orv::cli {

// The options are bound as text, so an empty string means "not given" and the range checks can
// wait until the file is read. The parser keeps references to the fields of `o`, which must
// therefore outlive the parsing.
void AddRunSettingOptions(CLI::App& cmd, RunSettingOptions& o) {
    cmd.add_option("--seed", o.seed,
                   "Start the generator from this seed value (as the seed dialog does); "
                   "without it the generator is seeded from the clock");
    cmd.add_option("--iterations", o.iterations, "Iterations, 100 to 40000 (default: the file's)");
    cmd.add_option("--classes", o.classes, "Histogram classes, 10 to 100 (default: the file's)");
}

std::optional<std::int64_t> IntegerOption(const std::string& name, const std::string& text,
                                          std::int64_t min, std::int64_t max) {
    const std::optional<std::int64_t> v = ParseInteger(text, min, max);
    if (!v)
        std::cerr << "orv-cli: " << name << " must be a whole number from " << min << " to " << max
                  << ", not \"" << text << "\"\n";
    return v;
}

std::optional<RunSetup> SetUpRun(const RunSettingOptions& o, const EstimateFileContent& content,
                                 const std::string& file, std::optional<std::int32_t> fileSeed) {
    RunSetup setup;
    SimulationSettings& settings = setup.Settings;
    settings.Iterations = content.Iterations;
    settings.Classes = content.Classes;
    if (!o.iterations.empty()) {
        const auto v =
            IntegerOption("--iterations", o.iterations, SimulationSettings::kMinIterations,
                          SimulationSettings::kMaxIterations);
        if (!v)
            return std::nullopt;
        // The messages give 40000 as the upper limit, which fits these unsigned 16 bits (up to
        // 65535) but would not fit signed ones (up to 32767).
        settings.Iterations = static_cast<std::uint16_t>(*v);
    } else if (settings.Iterations < SimulationSettings::kMinIterations ||
               settings.Iterations > SimulationSettings::kMaxIterations) {
        std::cerr << "orv-cli: " << file << ": the file's iterations setting "
                  << settings.Iterations << " is outside 100 to 40000; give --iterations\n";
        return std::nullopt;
    }
    if (!o.classes.empty()) {
        const auto v = IntegerOption("--classes", o.classes, SimulationSettings::kMinClasses,
                                     SimulationSettings::kMaxClasses);
        if (!v)
            return std::nullopt;
        settings.Classes = static_cast<std::int16_t>(*v);
    } else if (settings.Classes < SimulationSettings::kMinClasses ||
               settings.Classes > SimulationSettings::kMaxClasses) {
        std::cerr << "orv-cli: " << file << ": the file's classes setting " << settings.Classes
                  << " is outside 10 to 100; give --classes\n";
        return std::nullopt;
    }
    // True for a seed kept in the file as well as for --seed; false only when the clock is used.
    setup.Seeded = !o.seed.empty() || fileSeed.has_value();
    if (!o.seed.empty()) {
        const auto v = IntegerOption("--seed", o.seed, INT32_MIN, INT32_MAX);
        if (!v)
            return std::nullopt;
        SetSeed(setup.Seed, static_cast<std::int32_t>(*v));
    } else if (fileSeed) {
        SetSeed(setup.Seed, *fileSeed);
    } else {
        SeedFromClock(setup.Seed);
    }
    // Read after the three branches, because a seed from the clock is not known before then.
    setup.SeedValue = static_cast<std::int32_t>(setup.Seed.State);
    return setup;
}

// The setup is taken by value, so the caller's copy still holds the starting seed whatever the
// simulation does to this one.
CompletedRun RunEstimate(const Estimate& estimate, const EstimateExtensions& extensions,
                         RunSetup setup, const RunOptions& options) {
    CompletedRun run;
    run.Status = RunSimulation(estimate, extensions, setup.Settings, setup.Seed, *run.Totals,
                               run.Result, run.Outcome, {}, options);
    // After an overflow the figures keep their defaults; callers must test Status before they read
    // them.
    if (run.Status != RunStatus::Completed)
        return run;
    run.Figures = ComputeStatisticsFigures(run.Result, *run.Totals, estimate);
    return run;
}

} // namespace orv::cli
