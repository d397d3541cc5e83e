/*
 * Runs several estimate files under one seed and iteration count and reports them side by side,
 * each later run also as its difference to the first. The subcommand's callback passes the parsed
 * options to runCompare, which checks names and settings, reads every file and simulates them in
 * the order given. Only when all runs are complete does it build the compared rows and targets,
 * write the picture and the CSV set, and print text or JSON last. The runs stay in one vector that
 * the compared entries and the curves point into, so it must not change after they are built.
 */
#include "CompareCommand.h"

#include "CliOutput.h"
#include "Drawing.h"
#include "OutputFiles.h"
#include "RunSettings.h"
#include "SystemLocale.h"
#include "TargetOptions.h"

#include "core/Numbers.h"
#include "core/Version.h"
#include "distributions/EstimateJson.h"
#include "simulation/Comparison.h"
#include "simulation/ResultFiles.h"
#include "simulation/RunOverflow.h"
#include "simulation/StatisticsText.h"

#include <algorithm>
#include <iostream>
#include <iterator>
#include <memory>
#include <optional>

namespace orv::cli {
namespace {

struct CompareOptions {
    std::vector<std::string> files;
    RunSettingOptions run;
    // Kept as text, like the size, until ParseRunOutputOptions reads both; a failure there ends
    // the command with status 2 before an estimate is read.
    std::string threads = "0";
    std::string scurve;
    std::string size;
    bool json = false;
    // Also holds the --csv folder and the force flag, which governs the picture as well as the CSV
    // set.
    TargetOptions targets;
};

// A file's name as given and its completed run. Compared entries and curves point at the Result
// inside, so a FileRun must stay in place while they are in use.
struct FileRun {
    std::string File;
    CompletedRun Run;
};

// With two runs a line is 2 + 44 + 3 * 16 = 94 characters wide when the texts fit: the indent, the
// figure, two values and one difference.
constexpr int kFigureColumn = 44;
constexpr int kValueColumn = 16;

// Right-aligns a text, counting its width in bytes: "Run 2" has 5, so a 16-wide column puts 11
// blanks before it.
std::string padLeft(const std::string& text, int width) {
    return RepeatChar(' ', width - static_cast<int>(text.size())) + text;
}

// Columns are one per run, then one per later run: three files give Run 1, Run 2, Run 3, Run 2 -
// 1, Run 3 - 1. Each row's Values and Differences must come in that same order to stand under the
// right heading.
void printText(std::ostream& out, const std::vector<FileRun>& runs, const RunSetup& setup,
               const std::vector<ComparisonRow>& rows, Separators sep) {
    // The seed is printed even when the clock supplied it, so that the same comparison can be
    // asked for again with --seed.
    out << "Orvalis comparison of " << runs.size() << " runs: " << setup.Settings.Iterations
        << " iterations, seed " << setup.SeedValue << (setup.Seeded ? "" : " (from the clock)")
        << "\n";
    for (std::size_t i = 0; i < runs.size(); ++i)
        out << "  Run " << i + 1 << ": " << runs[i].File << "\n";
    out << "\n  " << std::string(kFigureColumn, ' ');
    for (std::size_t i = 0; i < runs.size(); ++i)
        out << padLeft("Run " + std::to_string(i + 1), kValueColumn);
    for (std::size_t i = 1; i < runs.size(); ++i)
        out << padLeft("Run " + std::to_string(i + 1) + " - 1", kValueColumn);
    out << "\n";
    for (const ComparisonRow& r : rows) {
        const std::string figure = ComparedFigureText(r, sep);
        out << "  " << figure << RepeatChar(' ', kFigureColumn - static_cast<int>(figure.size()));
        for (double v : r.Values)
            out << padLeft(ComparedValueText(r.Kind, v, sep, ComparedShares::Text), kValueColumn);
        for (double d : r.Differences)
            out << padLeft(ComparedDifferenceText(r.Kind, d, sep, ComparedShares::Text),
                           kValueColumn);
        out << "\n";
    }
}

// The lowest and highest totals are given here only; differenceJson has no entry for them.
nlohmann::json runJson(const FileRun& r, const TargetRequest& request,
                       const TargetResults& targets) {
    const SimulationResult& result = r.Run.Result;
    nlohmann::json j = {{"File", r.File},
                        {"Mean", JsonReal(result.Mean)},
                        {"StandardDeviation", JsonReal(result.StandardDeviation)},
                        {"SumOfLikelyCosts", JsonReal(r.Run.Figures.SumOfLikelyCosts)},
                        {"MedianCost", JsonReal(r.Run.Figures.MedianCost)},
                        {"LowestTotal", JsonReal(result.LowestTotal)},
                        {"HighestTotal", JsonReal(result.HighestTotal)}};
    AddTargetsJson(j, request, targets);
    return j;
}

long double minus(double a, double b) {
    return static_cast<long double>(a) - static_cast<long double>(b);
}

// Run `r`'s figures less the first run's, under the same keys.
nlohmann::json differenceJson(const FileRun& r, const TargetResults& t, const FileRun& first,
                              const TargetResults& firstTargets, const TargetRequest& request) {
    // This run less the first, so a positive number means this run's figure is larger: means of
    // 120 and 100 give 20.
    const auto diff = [](double a, double b) { return JsonReal(static_cast<double>(minus(a, b))); };
    const SimulationResult& a = r.Run.Result;
    const SimulationResult& b = first.Run.Result;
    nlohmann::json j = {
        {"File", r.File},
        {"Mean", diff(a.Mean, b.Mean)},
        {"StandardDeviation", diff(a.StandardDeviation, b.StandardDeviation)},
        {"SumOfLikelyCosts",
         diff(r.Run.Figures.SumOfLikelyCosts, first.Run.Figures.SumOfLikelyCosts)},
        {"MedianCost", diff(r.Run.Figures.MedianCost, first.Run.Figures.MedianCost)}};
    // Both target lists were computed from the same request, so index k is the same level in each.
    // Percent is that shared level and is copied, while the cost and contingency are subtracted.
    if (request.PercentilesAsked) {
        nlohmann::json p = nlohmann::json::array();
        for (std::size_t k = 0; k < t.Percentiles.size(); ++k)
            p.push_back({{"Percent", JsonReal(t.Percentiles[k].Percent)},
                         {"Cost", diff(t.Percentiles[k].Cost, firstTargets.Percentiles[k].Cost)},
                         {"Contingency", diff(t.Percentiles[k].Contingency,
                                              firstTargets.Percentiles[k].Contingency)}});
        j["Percentiles"] = p;
    }
    // Paired by index like the percentiles, with the budget itself copied. The key is left out
    // when no budget was asked for.
    if (!request.Budgets.empty()) {
        nlohmann::json bj = nlohmann::json::array();
        for (std::size_t k = 0; k < t.Budgets.size(); ++k)
            bj.push_back(
                {{"Budget", JsonReal(t.Budgets[k].Budget)},
                 {"ProbabilityNotExceeded", diff(t.Budgets[k].ProbabilityNotExceeded,
                                                 firstTargets.Budgets[k].ProbabilityNotExceeded)},
                 {"ProbabilityOverrun", diff(t.Budgets[k].ProbabilityOverrun,
                                             firstTargets.Budgets[k].ProbabilityOverrun)}});
        j["Budgets"] = bj;
    }
    return j;
}

// True when no picture was asked for or it was written; false only after a failure.
bool writeCurves(const CompareOptions& o, const std::vector<FileRun>& runs, ImageSize size) {
    if (o.scurve.empty())
        return true;
    // StartDrawing gives a null session unless DrawingAvailable has succeeded, which runCompare
    // sees to whenever --scurve is set.
    const std::unique_ptr<DrawingSession> drawing = StartDrawing();
    std::vector<NamedRun> curves;
    for (const FileRun& r : runs)
        curves.push_back({&r.Run.Result, r.File});
    const std::optional<std::string> bytes = drawing->SCurvesPicture(curves, o.scurve, size);
    if (!bytes) {
        std::cerr << "orv-cli: " << o.scurve << ": the picture could not be made\n";
        return false;
    }
    return WriteOutputOrReport(o.scurve, *bytes, o.targets.force);
}

// Returns an exit status, not a success flag: 0 when no folder was asked for or the set was
// written, else 1.
int writeCsv(const CompareOptions& o, const std::vector<FileRun>& runs, const RunSetup& setup,
             const std::vector<ComparedRun>& compared, const std::vector<ComparisonRow>& rows) {
    if (o.targets.csvFolder.empty())
        return 0;
    // run.csv says which runs the folder holds, as simulate's set does.
    std::vector<RunDescription> described;
    // Taken once before the loop, so that all rows of run.csv carry the same time.
    const std::string date = UtcTimestampNow();
    for (const FileRun& r : runs)
        described.push_back({r.File, setup.SeedValue, r.Run.Result.IterationsRun,
                             r.Run.Result.ClassCount, date, kVersion});
    // These names must match the list runCompare gives to plan.Folder, or the check before the run
    // would cover other files than the ones written here.
    const std::vector<NamedText> files = {
        {"comparison.csv", CsvText(ComparisonTable(compared, rows))},
        {"cumulative.csv", CsvText(ComparedCumulativeTable(compared))},
        RunCsvFile(described)};
    return OutputPlan(o.targets.force).WriteSet(o.targets.csvFolder, files) ? 0 : 1;
}

// Returns the exit status: 2 for refused arguments or run settings, 1 when reading, drawing,
// simulating or writing fails, or whatever plan.Check reports.
int runCompare(const CompareOptions& o) {
    if (o.files.size() < 2) {
        std::cerr << "orv-cli: compare needs at least two estimate files\n";
        return 2;
    }
    // Inputs and outputs are all declared before Check, so a refused name ends the command before
    // any estimate is read or simulated.
    OutputPlan plan(o.targets.force);
    for (const std::string& file : o.files)
        plan.Input(file);
    plan.File("--scurve", o.scurve);
    plan.Folder("--csv", o.targets.csvFolder, {"comparison.csv", "cumulative.csv", "run.csv"});
    if (const int status = plan.Check())
        return status;
    std::optional<RunOutputRequest> outputs = ParseRunOutputOptions(o.threads, o.size, o.targets);
    if (!outputs)
        return 2;
    if (!o.scurve.empty() && !DrawingAvailable())
        return 1;
    // The text reads as the windows do: with the system's separators.
    const std::optional<Separators> sep = o.json ? Separators() : TextSeparators();
    // With --json the optional always holds default separators, so only text output can stop here.
    if (!sep)
        return 1;
    // A reference into `outputs`: the default levels set below reach the targets, the rows and the
    // JSON, where PercentilesAsked decides whether percentiles are listed.
    TargetRequest& request = outputs->Targets;
    if (!request.PercentilesAsked) { // a comparison always shows some levels
        request.Percents.assign(std::begin(kDefaultPercentiles), std::end(kDefaultPercentiles));
        request.PercentilesAsked = true;
    }

    // The first file fixes the seed and the iterations of every run.
    std::vector<ExtendedEstimateContent> contents(o.files.size());
    // Every file is read before the first run, so an unreadable last file costs no simulation
    // time.
    for (std::size_t i = 0; i < o.files.size(); ++i) {
        if (!ReadEstimateOrReport(o.files[i], contents[i]))
            return 1;
        if (contents[i].Base.Items.empty()) {
            std::cerr << "orv-cli: " << o.files[i]
                      << ": the estimate has no cost items to simulate\n";
            return 1;
        }
    }
    // Only an extended estimate offers a seed of its own; for an .rsk the set-up is told that
    // there is none.
    const auto fileSeed = [&](std::size_t i) {
        return IsExtendedEstimatePath(o.files[i]) ? std::optional(contents[i].SeedValue)
                                                  : std::nullopt;
    };
    const std::optional<RunSetup> first =
        SetUpRun(o.run, contents[0].Base, o.files[0], fileSeed(0));
    if (!first)
        return 2;
    // The settled seed and iterations go back into option text, as if typed: a first run with seed
    // 7 and 5000 iterations hands "7" and "5000" to the later files. The other options stay as the
    // user gave them.
    RunSettingOptions same = o.run;
    same.seed = std::to_string(first->SeedValue);
    same.iterations = std::to_string(first->Settings.Iterations);

    std::vector<FileRun> runs;
    for (std::size_t i = 0; i < o.files.size(); ++i) {
        // The first file keeps the set-up already made; making it again could take a different
        // seed from the clock.
        std::optional<RunSetup> setup =
            i == 0 ? first : SetUpRun(same, contents[i].Base, o.files[i]);
        if (!setup)
            return 2;
        // Later files receive the seed as an option, so the first run's flag is copied to keep the
        // record of whether it came from the clock.
        setup->Seeded = first->Seeded;
        const Estimate estimate = EstimateOf(contents[i].Base);
        RunOptions options;
        options.Threads = outputs->Threads;
        FileRun r{o.files[i], RunEstimate(estimate, contents[i].Extensions, *setup, options)};
        // One overflowing run ends the whole command, before any output is written.
        if (r.Run.Status == RunStatus::Overflow) {
            std::cerr << "orv-cli: " << o.files[i] << ": "
                      << RunOverflowText(*r.Run.Totals, setup->Settings.Iterations) << "\n";
            return 1;
        }
        runs.push_back(std::move(r));
    }

    std::vector<ComparedRun> compared;
    std::vector<TargetResults> targets;
    // Pointers into `runs` are taken only now, since a push_back could move its elements.
    // `compared` and `targets` keep the order of `runs`, so one index serves all three.
    for (const FileRun& r : runs) {
        compared.push_back(
            {r.File, &r.Run.Result, r.Run.Totals.get(), r.Run.Figures.SumOfLikelyCosts});
        targets.push_back(ComputeTargets(request, *r.Run.Totals, r.Run.Result.IterationsRun,
                                         r.Run.Figures.SumOfLikelyCosts));
    }
    const std::vector<ComparisonRow> rows =
        CompareRuns(compared, request.Percents, request.Budgets);
    // Files are written before anything is printed, so a failed write leaves standard output
    // empty.
    if (!writeCurves(o, runs, outputs->PictureSize))
        return 1;
    if (const int status = writeCsv(o, runs, *first, compared, rows))
        return status;

    if (o.json) {
        nlohmann::json list = nlohmann::json::array(), differences = nlohmann::json::array();
        // Three files give three entries in Runs and two in Differences, whose first entry belongs
        // to the second file.
        for (std::size_t i = 0; i < runs.size(); ++i) {
            list.push_back(runJson(runs[i], request, targets[i]));
            if (i > 0)
                differences.push_back(
                    differenceJson(runs[i], targets[i], runs[0], targets[0], request));
        }
        WriteJson(std::cout, {{"Seed", first->SeedValue},
                              {"IterationsRun", first->Settings.Iterations},
                              {"Runs", list},
                              {"Differences", differences}});
    } else {
        printText(std::cout, runs, *first, rows, *sep);
    }
    return 0;
}

} // namespace

// The options are shared with the callback because parsing happens after this function has
// returned.
void AddCompareCommand(CLI::App& app) {
    auto opts = std::make_shared<CompareOptions>();
    CLI::App* cmd = app.add_subcommand(
        "compare", "Run several estimate files with the same seed and iterations and report "
                   "them side by side, with each one's differences to the first");
    // required() asks for one file at least; the minimum of two is checked in runCompare.
    cmd->add_option("files", opts->files, "Estimate files (.rsk or .orv), two or more")->required();
    AddRunSettingOptions(*cmd, opts->run);
    cmd->add_option(
        "--threads", opts->threads,
        "Sampling threads (0, the default: one per processor); results do not depend on it");
    cmd->add_flag("--json", opts->json, "Print JSON (reals with 17 significant digits)");
    cmd->add_option("--scurve", opts->scurve,
                    "Write every run's S curve in one picture (PNG, or SVG for a .svg name)");
    cmd->add_option("--size", opts->size, "Size of the picture, WIDTHxHEIGHT (default 632x376)");
    AddTargetOptions(*cmd, opts->targets);
    // Thrown on success too: the exception carries the status, 0 included, out of the parse.
    cmd->callback([opts] { throw CLI::RuntimeError(runCompare(*opts)); });
}

} // namespace orv::cli
