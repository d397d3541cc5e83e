/*
 * Converts an estimate by reading it into the extended form and writing that under the type the
 * output's extension names. runConvert checks the names first, then reads, then refuses or drops
 * what an .rsk cannot hold, so the write is reached only with content meant for the target type.
 */
#include "ConvertCommand.h"

#include "CliOutput.h"
#include "OutputFiles.h"

#include "core/Text.h"
#include "distributions/EstimateJson.h"

#include <filesystem>
#include <iostream>
#include <memory>

namespace orv::cli {
namespace {

struct ConvertOptions {
    std::string input;
    std::string output;
    bool dropExtensions = false;
    bool force = false;
};

// Lowers ASCII letters only, independent of the locale: "Plan.RSK" matches, "plan.rsk.bak" does
// not, and neither does a file named just ".rsk", which has no extension.
bool isPlainEstimatePath(const std::string& path) {
    std::string ext = std::filesystem::path(path).extension().string();
    for (char& c : ext)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return ext == ".rsk";
}

// Returns the exit status: 2 for an output name of neither type, plan.Check's own status for
// refused names, 1 for later failures.
int runConvert(const ConvertOptions& o) {
    const bool toOrv = IsExtendedEstimatePath(o.output);
    if (!toOrv && !isPlainEstimatePath(o.output)) {
        std::cerr << "orv-cli: " << o.output << ": the output must end in .rsk or .orv\n";
        return 2;
    }
    OutputPlan plan(o.force);
    plan.Input(o.input);
    plan.File("out", o.output);
    if (const int status = plan.Check())
        return status;
    ExtendedEstimateContent content;
    if (!ReadEstimateOrReport(o.input, content))
        return 1;
    // Refers to content.Extensions itself, so the counts in the message below must be read before
    // the clearing further down.
    const EstimateExtensions& ext = content.Extensions;
    // Items are never dropped: an estimate without them is another estimate.
    if (const std::string kinds = OrvOnlyItemsText(content.Base.Items); !toOrv && !kinds.empty()) {
        // --drop-extensions does not get past this refusal. The text is Windows-1252 and is
        // converted for the terminal.
        std::cerr << "orv-cli: " << o.input << ": " << Cp1252ToUtf8(kinds)
                  << "\n";
        return 1;
    }
    // Matters only for an .rsk output; an .orv keeps the extensions even when --drop-extensions is
    // given.
    if (!toOrv && !ext.Empty()) {
        if (!o.dropExtensions) {
            std::cerr << "orv-cli: " << o.input << " has " << ext.Correlations.size()
                      << " correlation group(s) and " << ext.RiskEvents.size()
                      << " risk event(s), which an .rsk file cannot hold; give "
                         "--drop-extensions to convert without them\n";
            return 1;
        }
        content.Extensions = {};
    }
    // Without --force the new file is made exclusively: of two converts
    // racing for one name, exactly one succeeds.
    std::string backup;
    const FileError e = WriteAnyEstimateFile(
        o.output, content, o.force ? WriteMode::Replace : WriteMode::CreateNew, &backup);
    // Possible even after plan.Check passed, since another process can create the file in between.
    if (e == FileError::FileExists) {
        ReportExists(o.output);
        return 1;
    }
    if (e != FileError::None) {
        std::cerr << "orv-cli: " << o.output << ": " << WriteFailureText(e, backup, o.output)
                  << "\n";
        return 1;
    }
    std::cout << "Converted " << o.input << " into " << o.output << "\n";
    return 0;
}

} // namespace

void AddConvertCommand(CLI::App& app) {
    auto opts = std::make_shared<ConvertOptions>();
    CLI::App* cmd = app.add_subcommand(
        "convert", "Convert an estimate between the .rsk and the extended .orv file types");
    cmd->add_option("in", opts->input, "Estimate file to read (.rsk or .orv)")->required();
    cmd->add_option("out", opts->output, "Estimate file to write (.rsk or .orv)")->required();
    cmd->add_flag("--drop-extensions", opts->dropExtensions,
                  "Writing an .rsk: leave out the correlations and risk events it cannot hold");
    cmd->add_flag("--force", opts->force, "Replace the output file when it exists");
    // Throws for status 0 as well; the captured pointer keeps the options alive until parsing.
    cmd->callback([opts] { throw CLI::RuntimeError(runConvert(*opts)); });
}

} // namespace orv::cli
