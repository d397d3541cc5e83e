/*
 * Carries the budget, percentile and CSV options of a run from the command line to its output. The
 * Add functions bind the options to a TargetOptions, and the Parse functions turn its texts into
 * checked numbers before the run, so a typing mistake costs no simulation. ComputeTargets then
 * reads the result store for those numbers, and its one TargetResults serves the JSON, the text
 * report and the CSV files, which keeps the three in agreement. A failure reaches the caller as an
 * empty optional or a status of 1.
 */
#include "TargetOptions.h"

#include "CliOutput.h"
#include "OutputFiles.h"
#include "RunSettings.h"

#include "core/Numbers.h"
#include "simulation/ResultCaptions.h"
#include "simulation/ResultFiles.h"
#include "simulation/ResultTables.h"
#include "simulation/StatisticsText.h"
#include "simulation/TargetsText.h"

#include <cmath>
#include <iostream>

namespace orv::cli {

// CLI11 keeps references to the fields of `o` and fills them while it parses, so the object must
// outlive the parse. The budgets stay text here and are judged later by ParseTargetOptions, which
// can then quote the faulty word in its message.
void AddTargetLevelOptions(CLI::App& command, TargetOptions& o) {
    command.add_option("--budget", o.budgets,
                       "A budget to test: the probability that the total cost does not exceed "
                       "it and of overrun (repeatable)");
    command.add_option("--percentiles", o.percentiles,
                       "Comma-separated percents, 0 to 100 (decimals allowed): the cost at each, "
                       "its contingency over the sum of likely costs and the share achieved");
}

void AddTargetOptions(CLI::App& command, TargetOptions& o) {
    AddTargetLevelOptions(command, o);
    command.add_option("--csv", o.csvFolder,
                       "Write the result tables as CSV files into this folder (made when "
                       "missing)");
    command.add_flag("--force", o.force,
                     "Replace output files that exist already (every file this command writes); "
                     "with --csv, the files of an earlier set that this run does not write go");
}

std::optional<TargetRequest> ParseTargetOptions(const TargetOptions& o) {
    TargetRequest r;
    for (const std::string& text : o.budgets) {
        const std::optional<long double> v = ParseReal(text);
        // Finiteness is tested after narrowing to double, the type that is stored: a long double
        // can hold 1e400, but as a double that is infinite and no usable budget.
        if (!v || !std::isfinite(static_cast<double>(*v))) {
            std::cerr << "orv-cli: --budget must be a number, not \"" << text << "\"\n";
            return std::nullopt;
        }
        r.Budgets.push_back(static_cast<double>(*v));
    }
    if (o.percentiles) {
        const auto list = ParsePercentList(*o.percentiles);
        if (!list) {
            std::cerr << "orv-cli: --percentiles must be a comma-separated list of percents "
                         "from 0 to 100, not \""
                      << *o.percentiles << "\"\n";
            return std::nullopt;
        }
        r.Percents = *list;
        // The flag records that the option was given, which AddTargetsJson goes by. Budgets need
        // no such flag, as each one given leaves an entry in its list.
        r.PercentilesAsked = true;
    }
    return r;
}

std::optional<RunOutputRequest> ParseRunOutputOptions(const std::string& threads,
                                                      const std::string& size,
                                                      const TargetOptions& targets) {
    const auto threadCount = IntegerOption("--threads", threads, 0, 1024);
    if (!threadCount)
        return std::nullopt;
    const std::optional<ImageSize> pictureSize = PictureSizeOption(size);
    if (!pictureSize)
        return std::nullopt;
    std::optional<TargetRequest> request = ParseTargetOptions(targets);
    if (!request)
        return std::nullopt;
    // The range check on the thread count, at most 1024, is what makes the narrowing to int
    // lossless.
    return RunOutputRequest{static_cast<int>(*threadCount), *pictureSize, std::move(*request)};
}

TargetResults ComputeTargets(const TargetRequest& request, const ResultStore& store,
                             std::uint16_t n, double sumOfLikelyCosts) {
    // The sum of likely costs goes to the percentiles alone, as the base their contingency is
    // measured from.
    return {ComputeBudgetTargets(store, n, request.Budgets),
            ComputePercentileTargets(store, n, request.Percents, sumOfLikelyCosts)};
}

void AddTargetsJson(nlohmann::json& doc, const TargetRequest& request,
                    const TargetResults& targets) {
    // Without a budget the key is left out altogether and not written as an empty array.
    if (!request.Budgets.empty()) {
        nlohmann::json budgets = nlohmann::json::array();
        for (const BudgetTarget& b : targets.Budgets)
            budgets.push_back({{"Budget", JsonReal(b.Budget)},
                               {"ProbabilityNotExceeded", JsonReal(b.ProbabilityNotExceeded)},
                               {"ProbabilityOverrun", JsonReal(b.ProbabilityOverrun)}});
        doc["Budgets"] = budgets;
    }
    if (request.PercentilesAsked) {
        nlohmann::json percentiles = nlohmann::json::array();
        for (const PercentileTarget& p : targets.Percentiles)
            percentiles.push_back({{"Percent", JsonReal(p.Percent)},
                                   {"Cost", JsonReal(p.Cost)},
                                   {"Contingency", JsonReal(p.Contingency)},
                                   {"Achieved", JsonReal(p.Achieved)}});
        doc["Percentiles"] = percentiles;
    }
}

void PrintTargetsText(std::ostream& out, const TargetResults& targets, Separators sep) {
    if (targets.Budgets.empty() && targets.Percentiles.empty())
        return;
    namespace c = captions;
    out << "\nTARGETS\n";
    for (const BudgetTarget& b : targets.Budgets)
        out << "  " << c::kBudget << " " << TargetCostText(b.Budget, sep) << ": "
            << c::kProbabilityNotExceeded << " "
            << TextShareText(b.ProbabilityNotExceeded, sep.Decimal) << ", "
            << c::kProbabilityOverrun << " " << TextShareText(b.ProbabilityOverrun, sep.Decimal)
            << "\n";
    for (const PercentileTarget& p : targets.Percentiles)
        out << "  " << LevelNameText(p.Percent, sep) << " " << c::kCost << " "
            << TargetCostText(p.Cost, sep) << ", " << c::kContingency << " "
            << TargetCostText(p.Contingency, sep) << ", " << c::kAchieved << " "
            << TextShareText(p.Achieved, sep.Decimal) << "\n";
}

int WriteCsvOption(const TargetOptions& o, const Estimate& estimate, const SimulationResult& result,
                   const ResultStore& store, const TargetResults& targets,
                   const std::vector<NamedText>& extraFiles) {
    // An empty folder means that --csv was not given, which counts as success; an empty value
    // typed by the user is already refused in main.cpp.
    if (o.csvFolder.empty())
        return 0;
    std::vector<NamedText> files =
        ResultCsvFiles(estimate, result, store, targets.Percentiles, targets.Budgets);
    // The extra files join before the one WriteSet call, so they fall under the same --force rule
    // as the tables and appear or fail together with them.
    files.insert(files.end(), extraFiles.begin(), extraFiles.end());
    return OutputPlan(o.force).WriteSet(o.csvFolder, files) ? 0 : 1;
}

} // namespace orv::cli
