/*
 * Prints an estimate's cost data, a simulated report, or both, to PDF files. Options and outputs
 * are checked first, then the estimate is read and the run settings are prepared, and only then is
 * the drawing session started. The two printouts share that session and the same Estimate. They
 * are written one after the other, so a failure in the report leaves a finished cost data file in
 * place. Exit status 2 stands for wrong usage and 1 for other failures.
 */
#include "PrintCommand.h"

#include "CliOutput.h"
#include "Drawing.h"
#include "OutputFiles.h"
#include "RunSettings.h"
#include "TargetOptions.h"

#include "distributions/EstimateJson.h"
#include "simulation/ResultFiles.h"
#include "simulation/RunOutcome.h"
#include "simulation/RunOverflow.h"

#include <iostream>
#include <memory>

namespace orv::cli {

namespace {

// Empty costs or report means that this printout was not asked for; at least one has to be given.
struct PrintOptions {
    std::string file;
    std::string costs;
    std::string report;
    RunSettingOptions run;
    TargetOptions targets; // --budget and --percentiles only
    bool force = false;
};

// Writes a printout, or says it could not be made; false after the message
// (and then no file is left behind).
bool writePdf(const std::string& path, bool force, const std::optional<PrintedPdf>& pdf) {
    // Tested before any writing, so a failed drawing leaves an existing file at the path as it
    // was.
    if (!pdf) {
        std::cerr << "orv-cli: " << path << ": the printout could not be written\n";
        return false;
    }
    return WriteOutputOrReport(path, pdf->Bytes, force);
}

int runPrint(const PrintOptions& o) {
    if (o.costs.empty() && o.report.empty()) {
        std::cerr << "orv-cli: print needs --costs OUT.pdf or --report OUT.pdf\n";
        return 2;
    }
    // Targets are computed only for the report, so these options are refused without it instead of
    // being silently ignored.
    if (o.report.empty() && (!o.targets.budgets.empty() || o.targets.percentiles)) {
        std::cerr << "orv-cli: --budget and --percentiles go with --report\n";
        return 2;
    }
    // Registers both outputs together so that --costs and --report naming one file is found before
    // either is written.
    OutputPlan plan(o.force);
    plan.Input(o.file);
    plan.File("--costs", o.costs);
    plan.File("--report", o.report);
    if (const int status = plan.Check())
        return status;
    ExtendedEstimateContent extended;
    if (!ReadEstimateOrReport(o.file, extended))
        return 1;
    const EstimateFileContent& content = extended.Base;
    // Both are filled exactly when a report is asked for; the report section below relies on this
    // when it dereferences them without a test.
    std::optional<RunSetup> setup;
    std::optional<TargetRequest> request;
    if (!o.report.empty()) {
        request = ParseTargetOptions(o.targets);
        if (!request)
            return 2;
        // Only an extended estimate file brings its own seed value; for other files an empty
        // optional is passed on. The result depends on the file's contents, so this has to follow
        // the reading.
        setup = SetUpRun(o.run, content, o.file,
                         IsExtendedEstimatePath(o.file) ? std::optional(extended.SeedValue)
                                                        : std::nullopt);
        if (!setup)
            return 2;
    }
    // Comes after the option checks, so wrong options on an empty estimate are reported as usage
    // errors with status 2.
    if (content.Items.empty()) {
        std::cerr << "orv-cli: " << o.file << ": There is nothing to print !!\n";
        return 1;
    }
    const Estimate estimate = EstimateOf(content);

    // Asked as late as possible: the drawing support is not needed to report bad options, an
    // unreadable file or an empty estimate.
    if (!DrawingAvailable())
        return 1;
    const std::unique_ptr<DrawingSession> drawing = StartDrawing();

    if (!o.costs.empty()) {
        const std::optional<PrintedPdf> pdf = drawing->CostDataPdf(estimate);
        // A true result also proves that pdf holds a value, which the line printed next depends
        // on.
        if (!writePdf(o.costs, o.force, pdf))
            return 1;
        std::cout << o.costs << ": " << pdf->Pages << " page(s), " << estimate.ItemCount
                  << " item(s)\n";
    }
    if (!o.report.empty()) {
        RunOptions options;
        options.Drivers = true; // the report's Drivers page
        const CompletedRun& run =
            KeepUntilExit(RunEstimate(estimate, extended.Extensions, *setup, options));
        // Nothing is drawn for a run that overflowed; its totals are still there and serve to word
        // the message.
        if (run.Status == RunStatus::Overflow) {
            std::cerr << "orv-cli: " << o.file << ": "
                      << RunOverflowText(*run.Totals, setup->Settings.Iterations) << "\n";
            return 1;
        }
        // An extended estimate's report ends with its contingency breakdown.
        std::optional<ContingencyBreakdown> breakdown;
        if (!extended.Extensions.Empty()) {
            // Takes the same settings and seed state as the main run, so its figures belong to the
            // run being reported. If it does not complete, it is dropped and the report is printed
            // without a breakdown.
            breakdown = ComputeContingencyBreakdown(estimate, extended.Extensions,
                                                    setup->Settings, setup->Seed.State);
            if (breakdown->Status != RunStatus::Completed)
                breakdown.reset();
        }
        // Uses the iterations actually run, not the number asked for, so the levels match the
        // totals collected.
        const TargetResults targets =
            ComputeTargets(*request, *run.Totals, run.Result.IterationsRun,
                           run.Figures.SumOfLikelyCosts);
        // Filled by position, so the order has to follow the fields of ReportPrintRequest. The
        // breakdown goes in as a pointer, null when there is none, and the correlation text is
        // empty when the run had no correlation. The objects named here are locals that live until
        // the drawing has finished.
        const std::optional<PrintedPdf> pdf = drawing->ReportPdf(
            {estimate, run.Result, *run.Totals, run.Figures, setup->SeedValue,
             breakdown ? &*breakdown : nullptr, targets.Budgets, targets.Percentiles,
             run.Outcome.Drivers(), extended.Extensions,
             run.Outcome.HasCorrelation ? CorrelationAdjustmentText(run.Outcome.Correlation())
                                        : std::string()});
        if (!writePdf(o.report, o.force, pdf))
            return 1;
        std::cout << o.report << ": " << pdf->Pages << " page(s), " << estimate.ItemCount
                  << " item(s), seed " << setup->SeedValue << ", " << run.Result.IterationsRun
                  << " iterations\n";
    }
    return 0;
}

} // namespace

void AddPrintCommand(CLI::App& app) {
    // Shared with the callback, since the bound options are filled and used after this function
    // has returned.
    auto opts = std::make_shared<PrintOptions>();
    CLI::App* cmd = app.add_subcommand(
        "print", "Print an estimate file's cost data, or the whole report, to a PDF file");
    cmd->add_option("file", opts->file, "Estimate file (.rsk or .orv)")->required();
    cmd->add_option("--costs", opts->costs, "Write the cost data printout to this PDF file");
    cmd->add_option("--report", opts->report,
                    "Simulate, then write the whole report to this PDF file: the cost data, the "
                    "estimate's extensions, the three statistics pages, the targets (with "
                    "--budget or --percentiles), the drivers, both graphs and the breakdown");
    AddRunSettingOptions(*cmd, opts->run);
    // Adds only the level options, --budget and --percentiles, in keeping with what the targets
    // field is used for here.
    AddTargetLevelOptions(*cmd, opts->targets);
    cmd->add_flag("--force", opts->force, "Replace output files that exist already");
    // The exit status travels in CLI11's exception, also when it is 0.
    cmd->callback([opts] { throw CLI::RuntimeError(runPrint(*opts)); });
}

} // namespace orv::cli
