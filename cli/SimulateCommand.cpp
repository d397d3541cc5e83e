/*
 * Runs the Monte Carlo simulation of an estimate file and reports the result as text or JSON, with
 * optional pictures, CSV files and a contingency breakdown. The callback hands the parsed options
 * to runSimulate, which checks the output plan, the file and the option values before it starts
 * the run. The finished run is kept until the process ends, and the writers read from it by
 * reference. Files are written before standard output, so a failure to write one ends the command
 * without a report.
 */
#include "SimulateCommand.h"

#include "BreakdownOutput.h"
#include "CliOutput.h"
#include "Drawing.h"
#include "OutputFiles.h"
#include "ExtendedOutput.h"
#include "RunSettings.h"
#include "SystemLocale.h"
#include "TargetOptions.h"

#include "charts/GraphScale.h"
#include "core/Numbers.h"
#include "core/Version.h"
#include "distributions/EstimateJson.h"
#include "simulation/Random.h"
#include "simulation/Run.h"
#include "simulation/RunOverflow.h"
#include "simulation/Statistics.h"
#include "simulation/StatisticsText.h"

#include <iostream>
#include <memory>
#include <optional>
#include <sstream>

namespace orv::cli {
namespace {

// The options as the parser leaves them. An empty string means that the option was not given, and
// the numbers stay text until runSimulate has them checked. The defaults "5" and "0" go through
// the same checks as typed values.
struct SimulateOptions {
    std::string file;
    RunSettingOptions run;
    std::string interval = "5";
    std::string threads = "0";
    std::string histogram;
    std::string scurve;
    std::string size;
    std::string samples;
    bool json = false;
    bool totals = false;
    bool breakdown = false;
    TargetOptions targets;
};

// Asked twice, before the run to see whether drawing is available and after it to draw, so both
// places agree on when pictures are wanted.
bool wantsPictures(const SimulateOptions& o) {
    return !o.histogram.empty() || !o.scurve.empty();
}

// Writes the histogram and the S curve pictures asked for; false (after the
// message) when one cannot be written.
bool writePictures(const SimulateOptions& o, const SimulationResult& result, ImageSize size) {
    // Returning here means that a run without pictures does not start a drawing session.
    if (!wantsPictures(o))
        return true;
    // Pictures need no display.
    const std::unique_ptr<DrawingSession> drawing = StartDrawing();
    // The flag tells GraphPng which graph to draw: true for the histogram, false for the S curve.
    // The histogram comes first, so it is already on disk if the S curve then fails.
    const std::pair<const std::string*, bool> pictures[] = {{&o.histogram, true},
                                                            {&o.scurve, false}};
    for (const auto& [path, histogram] : pictures) {
        if (path->empty())
            continue;
        const std::optional<std::string> png = drawing->GraphPng(result, histogram, size);
        if (!png) {
            std::cerr << "orv-cli: " << *path << ": the picture could not be made\n";
            return false;
        }
        if (!WriteOutputOrReport(*path, *png, o.targets.force))
            return false;
    }
    return true;
}

// A figure without a value becomes null, so its key is still present and readers of the JSON need
// not test for a missing one.
nlohmann::json optionalReal(std::optional<double> v) {
    return v ? JsonReal(*v) : nlohmann::json(nullptr);
}

// Builds the part of the document that comes from the run itself. The caller adds the targets,
// correlation, risk events, drivers and breakdown to the returned object afterwards, so their keys
// must not clash with those set here.
nlohmann::json resultJson(const std::string& file, std::int32_t seedValue,
                          const SimulationResult& r, const StatisticsFigures& f,
                          const ResultStore& store, bool withTotals) {
    nlohmann::json cumulative = nlohmann::json::array();
    for (double c : r.CumulativeCosts)
        cumulative.push_back(JsonReal(c));
    nlohmann::json counts = nlohmann::json::array(), percents = nlohmann::json::array();
    // Classes are numbered from 1 to ClassCount inclusive, while the JSON arrays start at 0: class
    // 1 lands at index 0.
    for (int j = 1; j <= r.ClassCount; ++j) {
        counts.push_back(r.CountInClass(j));
        percents.push_back(JsonReal(r.PercentInClass(j)));
    }
    nlohmann::json sensitivity = nlohmann::json::array();
    for (const SensitivityEntry& e : r.Sensitivity)
        sensitivity.push_back(
            {{"ItemNumber", e.ItemNumber}, {"ExpectedOverrun", JsonReal(e.ExpectedOverrun)}});
    nlohmann::json contingency = nlohmann::json::array();
    for (const ContingencyRow& row : f.Contingency)
        contingency.push_back({{"ConfidenceLevel", row.ConfidenceLevel},
                               {"ContingencyValue", JsonReal(row.ContingencyValue)},
                               {"ContingencyPercent", optionalReal(row.ContingencyPercent)}});
    nlohmann::json doc = {
        {"File", file},
        {"Seed", seedValue},
        {"IterationsRun", r.IterationsRun},
        {"ClassCount", r.ClassCount},
        {"LowestTotal", JsonReal(r.LowestTotal)},
        {"HighestTotal", JsonReal(r.HighestTotal)},
        {"TotalRange", JsonReal(r.TotalRange)},
        {"ClassWidth", JsonReal(r.ClassWidth)},
        {"Mean", JsonReal(r.Mean)},
        {"StandardDeviation", JsonReal(r.StandardDeviation)},
        {"Skewness", optionalReal(r.Skewness)},
        {"Kurtosis", optionalReal(r.Kurtosis)},
        {"CumulativeCosts", cumulative},
        {"ClassCounts", counts},
        {"ClassPercents", percents},
        {"Sensitivity", sensitivity},
        {"MedianCost", JsonReal(f.MedianCost)},
        {"SumOfLikelyCosts", JsonReal(f.SumOfLikelyCosts)},
        {"ProbabilityBelowSLC", JsonReal(f.ProbabilityBelowSLC)},
        {"Contingency", contingency},
        {"MeanPrecisionPercent", optionalReal(f.MeanPrecisionPercent)},
        {"MeanPrecisionText", f.MeanPrecisionText},
    };
    const GraphScale scale = ComputeHistogramScale(r);
    doc["GraphScale"] = {{"XStep", JsonReal(scale.XStep)}, {"XStart", JsonReal(scale.XStart)},
                         {"XEnd", JsonReal(scale.XEnd)},   {"XIntervals", scale.XIntervals},
                         {"YMax", JsonReal(scale.YMax)},   {"YStep", JsonReal(scale.YStep)},
                         {"YIntervals", scale.YIntervals}, {"YTop", JsonReal(scale.YTop)}};
    doc["UnitCaption"] = UnitDivisor(r.HighestTotal).Caption;
    if (withTotals) {
        nlohmann::json totals = nlohmann::json::array();
        // Copies the totals in the order the store holds them; no sorting happens here. The array
        // has one number for each iteration run, up to tens of thousands, which is why it is added
        // on request only.
        for (int k = 0; k < r.IterationsRun; ++k)
            totals.push_back(JsonReal(store.GetTotal(k)));
        doc["SortedTotals"] = totals;
    }
    return doc;
}

// A caption padded to a column, then the value right-aligned in the next.
std::string line(const std::string& caption, const std::string& value) {
    // Two blanks, 22 columns of caption and 14 of value make 38 in all. "Lowest Cost :" has 13
    // characters and gets 9 blanks, and a value of 5 characters gets 9 in front. The sizes are
    // bytes, so captions should stay plain ASCII.
    return "  " + caption + RepeatChar(' ', 22 - static_cast<int>(caption.size())) +
           RepeatChar(' ', 14 - static_cast<int>(value.size())) + value + "\n";
}

// Counts bytes, not characters, so it suits numbers and ASCII text; displayWidth is there for
// descriptions.
std::string padLeft(const std::string& text, int width) {
    return RepeatChar(' ', width - static_cast<int>(text.size())) + text;
}

// Counts the characters of UTF-8 text by skipping continuation bytes, whose top two bits are 10.
// An e with an acute accent is C3 A9: C3 counts, A9 does not, which gives 1. Wide and combining
// characters also count as one each.
int displayWidth(const std::string& utf8) {
    int chars = 0;
    for (unsigned char ch : utf8)
        chars += (ch & 0xC0) != 0x80;
    return chars;
}

// Writes the report in a fixed order of sections. The interval must be above zero, because the
// last loop steps by it, and the result must come from a completed run.
void printText(std::ostream& out, const std::string& file, std::int32_t seedValue, bool seeded,
               const EstimateFileContent& content, const Estimate& estimate,
               const SimulationResult& r, const StatisticsFigures& f, int interval,
               const TargetResults& targets, Separators sep) {
    const ProjectHeading& h = content.Heading;
    out << "Orvalis simulation of " << file << "\n";
    if (!h.ProjectName.empty())
        out << "Project: " << TerminalUtf8(h.ProjectName) << "\n";
    if (!h.ClientName.empty())
        out << "Client: " << TerminalUtf8(h.ClientName) << "\n";
    // The seed is shown even when it came from the clock, and the note in brackets tells the
    // reader so.
    out << r.IterationsRun << " iterations, " << r.ClassCount << " classes, seed " << seedValue
        << (seeded ? "" : " (from the clock)") << "\n\n";

    out << "MAIN  STATISTICS\n\n";
    out << "BASIC STATISTICS\n";
    out << line("Lowest Cost :", CostText(r.LowestTotal, sep));
    out << line("Highest Cost :", CostText(r.HighestTotal, sep));
    out << line("Std Deviation :", CostText(r.StandardDeviation, sep));
    out << line("Iterations Run :", CostText(r.IterationsRun, sep));
    out << line("Kurtosis :", MomentText(r.Kurtosis, sep));
    out << "    " << KurtosisDescription(r.Kurtosis) << "\n";
    out << line("Skewness :", MomentText(r.Skewness, sep));
    out << "    " << SkewnessDescription(r.Skewness) << "\n";
    out << "\nAVERAGES\n";
    out << line("Median Cost :", CostText(f.MedianCost, sep));
    out << line("Mean Cost :", CostText(r.Mean, sep));
    out << "  At the 99% confidence level this mean\n";
    // The precision text arrives with a plain decimal point, unlike the costs above, so its
    // separator is exchanged here before it goes into the sentence.
    out << "  " << MeanPrecisionSentence(WithDecimalSeparator(f.MeanPrecisionText, sep.Decimal)) << "\n";
    out << "\nCONTINGENCY ANALYSIS\n";
    out << line("Sum of Likely Costs :", CostText(f.SumOfLikelyCosts, sep));
    out << line("Prob of being < SLC :", PercentText(f.ProbabilityBelowSLC, sep.Decimal));
    out << "  Confidence     Required Contingency\n";
    out << "  Level             (Value)   (Percent)\n";
    for (const ContingencyRow& row : f.Contingency) {
        // A level of 80 gives "80 %", four characters, which padLeft moves one column to the right
        // so that it lines up with "100 %".
        const std::string level = std::to_string(row.ConfidenceLevel) + " %";
        out << "  " << padLeft(level, 5) << padLeft(CostText(row.ContingencyValue, sep), 20)
            << padLeft(PercentText(row.ContingencyPercent, sep.Decimal), 12) << "\n";
    }

    PrintTargetsText(out, targets, sep);

    out << "\nSENSITIVITY ANALYSIS\n";
    out << "  Rank  Description                     Expected Over-run\n";
    for (std::size_t i = 0; i < r.Sensitivity.size(); ++i) {
        const SensitivityEntry& e = r.Sensitivity[i];
        std::string description = TerminalUtf8(estimate.Item(e.ItemNumber).Description);
        // Padded by characters and not by bytes: a description of 10 letters, one of them taking
        // two bytes, gets 20 blanks and not 19. The width is measured after TerminalUtf8, on the
        // text that is printed.
        description += RepeatChar(' ', 30 - displayWidth(description));
        out << "  " << RankText(static_cast<int>(i + 1)) << "  " << description << " "
            << GridCostText(e.ExpectedOverrun, sep) << "\n";
    }

    out << "\nCUMULATIVE  PROBABILITIES\n";
    out << "  Probability       Project Cost\n";
    // CumulativeCosts is indexed by whole percent, so it needs entries 0 to 100. An interval of 5
    // prints 21 rows (j from 0 to 20, index 100 last), and an interval of 1 prints 101.
    for (int j = 0; j * interval <= 100; ++j)
        out << "  " << ProbabilityText(j * interval) << "  "
            << GridCostText(r.CumulativeCosts[static_cast<std::size_t>(j) *
                                              static_cast<std::size_t>(interval)], sep)
            << "\n";
}

// The files of the --csv set this run writes.
std::vector<std::string> csvFileNames(const SimulateOptions& o) {
    // These names go into the output plan before the run, so they must match what is written after
    // it. A file added to extraCsv in runSimulate needs its name here too, under the same
    // condition.
    std::vector<std::string> names = {"items.csv", "histogram.csv", "cumulative.csv",
                                      "sensitivity.csv", "totals.csv", "run.csv"};
    if (o.targets.percentiles)
        names.push_back("percentiles.csv");
    if (!o.targets.budgets.empty())
        names.push_back("budgets.csv");
    if (o.breakdown)
        names.push_back("breakdown.csv");
    return names;
}

// Returns the exit status: 2 for an option value that is refused, 1 for an estimate, drawing, run
// or picture that fails, 0 after the report. The output plan and the CSV writer supply their own
// status. The checks come before the simulation so that a mistake does not cost a whole run.
int runSimulate(const SimulateOptions& o) {
    OutputPlan plan(o.targets.force);
    plan.Input(o.file);
    plan.File("--histogram", o.histogram);
    plan.File("--scurve", o.scurve);
    plan.File("--samples", o.samples);
    plan.Folder("--csv", o.targets.csvFolder, csvFileNames(o));
    // The plan must know the input and all outputs before it is checked, and the check comes
    // before the estimate is even read. Any status but 0 ends the command.
    if (const int status = plan.Check())
        return status;
    ExtendedEstimateContent extended;
    if (!ReadEstimateOrReport(o.file, extended))
        return 1;
    const EstimateFileContent& content = extended.Base;
    // Tested before the settings, so an empty estimate is reported as such even when its
    // iterations or classes are out of range.
    if (content.Items.empty()) {
        std::cerr << "orv-cli: " << o.file << ": the estimate has no cost items to simulate\n";
        return 1;
    }

    // An .orv file keeps its seed; an .rsk has none.
    const std::optional<RunSetup> setup =
        SetUpRun(o.run, content, o.file,
                 IsExtendedEstimatePath(o.file) ? std::optional(extended.SeedValue) : std::nullopt);
    if (!setup)
        return 2;
    const auto interval = IntegerOption("--interval", o.interval, 1, 5);
    if (!interval)
        return 2;
    // IntegerOption lets 2, 3 and 4 through, as it knows only a range, so they are refused here.
    if (*interval != 1 && *interval != 5) {
        std::cerr << "orv-cli: --interval must be 1 or 5, not \"" << o.interval << "\"\n";
        return 2;
    }
    const std::optional<RunOutputRequest> outputs =
        ParseRunOutputOptions(o.threads, o.size, o.targets);
    if (!outputs)
        return 2;
    // Asked before the run, so that a missing drawing module is reported at once and not after the
    // simulation.
    if (wantsPictures(o) && !DrawingAvailable())
        return 1;
    // The text reads as the windows do: with the system's separators.
    const std::optional<Separators> sep = o.json ? Separators() : TextSeparators();
    // With --json the separators are default ones and this test cannot fail, so JSON output does
    // not depend on the system's number format.
    if (!sep)
        return 1;
    const TargetRequest& request = outputs->Targets;

    const bool seeded = setup->Seeded;
    const std::int32_t seedValue = setup->SeedValue;

    const Estimate estimate = EstimateOf(content);

    // Only what the output shows: the JSON keeps its Drivers and Correlation keys, the text
    // report shows the drivers of an extended estimate only.
    RunOptions options;
    options.Threads = outputs->Threads;
    options.Drivers = o.json || !extended.Extensions.Empty();
    // The samples are kept only when --samples names a file; WriteSamplesFile below relies on
    // this.
    options.KeepSamples = !o.samples.empty();
    // The reference stays valid to the end of the process, so result, figures and store below may
    // point into it. The setup is passed as a copy, which leaves its seed at the starting state
    // for the breakdown.
    const CompletedRun& run =
        KeepUntilExit(RunEstimate(estimate, extended.Extensions, *setup, options));
    // Must come before the figures are used, since an overflowed run has none. No output file has
    // been written at this point.
    if (run.Status == RunStatus::Overflow) {
        std::cerr << "orv-cli: " << o.file << ": " << RunOverflowText(*run.Totals, setup->Settings.Iterations) << "\n";
        return 1;
    }
    const SimulationResult& result = run.Result;
    const StatisticsFigures& figures = run.Figures;
    const ResultStore& store = *run.Totals;
    // Needs the finished run: targets are worked out from the stored totals and the sum of likely
    // costs.
    const TargetResults targets =
        ComputeTargets(request, store, result.IterationsRun, figures.SumOfLikelyCosts);
    // The steps start where the run started.
    std::optional<ContingencyBreakdown> breakdown;
    if (o.breakdown) {
        // Simulates again from the same settings and starting seed, so its steps can be compared
        // with the main run. Just the thread count is passed on, as the drivers and samples of
        // these runs are not used here.
        breakdown = ComputeContingencyBreakdown(estimate, extended.Extensions, setup->Settings,
                                                setup->Seed.State,
                                                RunOptions{outputs->Threads});
        // An overflow in a breakdown step fails the whole command, though the main run completed,
        // and still before any file is written.
        if (breakdown->Status != RunStatus::Completed) {
            std::cerr << "orv-cli: " << o.file << ": " << kRunOverflowMessage << "\n";
            return 1;
        }
    }
    if (!writePictures(o, result, outputs->PictureSize))
        return 1;
    // The description of the run always goes with the CSV set. Its time stamp is taken here, after
    // the simulation, and not at the start of the command.
    std::vector<NamedText> extraCsv = {RunCsvFile({o.file, seedValue, result.IterationsRun,
                                                   result.ClassCount, UtcTimestampNow(),
                                                   kVersion})};
    if (breakdown)
        extraCsv.push_back(BreakdownCsvFile(*breakdown));
    if (const int status = WriteCsvOption(o.targets, estimate, result, store, targets, extraCsv))
        return status;
    // Last of the files: if it cannot be written, the pictures and CSV files made before it stay
    // on disk, but no report is printed.
    if (!o.samples.empty() && !WriteSamplesFile(o.samples, run.Outcome.Samples, o.targets.force))
        return 1;

    if (o.json) {
        // --totals has an effect only here; the text report does not look at it.
        nlohmann::json doc = resultJson(o.file, seedValue, result, figures, store, o.totals);
        AddTargetsJson(doc, request, targets);
        doc["Correlation"] = CorrelationJson(run.Outcome);
        doc["RiskEvents"] = RiskEventsJson(extended.Extensions, run.Outcome);
        doc["Drivers"] = DriversJson(run.Outcome);
        if (breakdown)
            doc["Breakdown"] = BreakdownJson(*breakdown);
        WriteJson(std::cout, doc);
        // Moved away after it has been written, so doc must not be read below this line.
        KeepUntilExit(std::move(doc));
    } else {
        printText(std::cout, o.file, seedValue, seeded, content, estimate, result, figures,
                  static_cast<int>(*interval), targets, *sep);
        // Follows the main report on the same stream, and the breakdown comes last, if one was
        // asked for.
        PrintExtendedText(std::cout, extended.Extensions, run.Outcome, *sep);
        if (breakdown)
            PrintBreakdownText(std::cout, *breakdown, *sep);
    }
    return 0;
}

} // namespace

// Binds each option to a field of one shared SimulateOptions, which the callback keeps alive until
// the command has run.
void AddSimulateCommand(CLI::App& app) {
    auto opts = std::make_shared<SimulateOptions>();
    CLI::App* cmd = app.add_subcommand(
        "simulate", "Run the Monte Carlo simulation of an estimate file and report the statistics");
    cmd->add_option("file", opts->file, "Estimate file (.rsk or .orv)")->required();
    // Adds --seed, --iterations and --classes, whose texts SetUpRun checks once the file has been
    // read.
    AddRunSettingOptions(*cmd, opts->run);
    cmd->add_flag("--json", opts->json, "Print JSON (reals with 17 significant digits)");
    cmd->add_flag("--totals", opts->totals, "With --json: include the sorted totals");
    cmd->add_flag("--breakdown", opts->breakdown,
                  "Also run the contingency breakdown: the items alone, with the correlations, "
                  "with the correlations and risk events, and each event's share of the P80");
    cmd->add_option("--interval", opts->interval,
                    "Steps of the cumulative probability table in the text report: 1 or 5 (%)");
    cmd->add_option(
        "--threads", opts->threads,
        "Sampling threads (0, the default: one per processor); results do not depend on it");
    cmd->add_option("--histogram", opts->histogram, "Write the histogram as a PNG picture");
    cmd->add_option("--scurve", opts->scurve, "Write the S curve as a PNG picture");
    cmd->add_option("--size", opts->size, "Size of the pictures, WIDTHxHEIGHT (default 632x376)");
    // The fields behind --csv and the overwriting of files live in opts->targets, so they are not
    // bound in this function.
    AddTargetOptions(*cmd, opts->targets);
    cmd->add_option("--samples", opts->samples,
                    "Write every iteration's item samples, event impacts and total as CSV");
    // CLI11 takes the exit status from the exception, which is thrown after a successful run too,
    // with status 0.
    cmd->callback([opts] { throw CLI::RuntimeError(runSimulate(*opts)); });
}

} // namespace orv::cli
