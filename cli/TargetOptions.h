// The targets and table options of orv-cli simulate: --budget (repeatable),
// --percentiles LIST, --csv DIR and --force.
#pragma once

#include "charts/PictureSize.h"
#include "simulation/ResultFiles.h"
#include "simulation/ResultStore.h"
#include "simulation/SimulationResult.h"
#include "simulation/Targets.h"

#include "core/Estimate.h"
#include "core/Numbers.h"

#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

namespace orv::cli {

struct TargetOptions {
    std::vector<std::string> budgets;
    std::optional<std::string> percentiles;
    std::string csvFolder;
    bool force = false;
};

// --budget and --percentiles (simulate, compare and print --report).
void AddTargetLevelOptions(CLI::App& command, TargetOptions& options);
// Those, --csv and --force.
void AddTargetOptions(CLI::App& command, TargetOptions& options);

// The budgets and percents asked for, checked before the run.
struct TargetRequest {
    std::vector<double> Budgets;
    std::vector<double> Percents;
    bool PercentilesAsked = false;
};

// Nothing (after the message on stderr) when a budget is not a number or
// the percent list is not one.
std::optional<TargetRequest> ParseTargetOptions(const TargetOptions& options);

// What every run command's output options ask for: --threads (0 .. 1024),
// --size WIDTHxHEIGHT and the budgets and levels, checked in that order.
struct RunOutputRequest {
    int Threads = 0;
    ImageSize PictureSize;
    TargetRequest Targets;
};
// Nothing (after the message on stderr) when one of them is wrong.
std::optional<RunOutputRequest> ParseRunOutputOptions(const std::string& threads,
                                                      const std::string& size,
                                                      const TargetOptions& targets);

struct TargetResults {
    std::vector<BudgetTarget> Budgets;
    std::vector<PercentileTarget> Percentiles;
};

TargetResults ComputeTargets(const TargetRequest& request, const ResultStore& store,
                             std::uint16_t n, double sumOfLikelyCosts);

// "Budgets" when budgets were asked for, "Percentiles" when percents were.
void AddTargetsJson(nlohmann::json& doc, const TargetRequest& request,
                    const TargetResults& targets);

// The TARGETS section of the text report; nothing when none was asked for.
void PrintTargetsText(std::ostream& out, const TargetResults& targets, Separators separators = {});

// Writes the CSV files into --csv's folder, `extraFiles` (breakdown.csv)
// joining the set; 0, or 1 after the message.
int WriteCsvOption(const TargetOptions& options, const Estimate& estimate,
                   const SimulationResult& result, const ResultStore& store,
                   const TargetResults& targets, const std::vector<NamedText>& extraFiles = {});

} // namespace orv::cli
