/*
 * Reads a fixed-column print file and saves its items as a new estimate file. The subcommand fills
 * an ImportOptions, and runImport then checks the output, reads the whole input, parses it and
 * writes the result, stopping at the first failure. Wrong usage gives exit status 2, and a failure
 * to read, parse or write gives 1. The output is not touched until the items have been parsed and
 * accepted by the document.
 */
#include "ImportCommand.h"

#include "OutputFiles.h"
#include "SystemLocale.h"

#include "core/EstimateDocument.h"
#include "core/EstimateFile.h"
#include "core/Text.h"
#include "distributions/EstimateJson.h"
#include "distributions/PrnImport.h"

#include <iostream>
#include <memory>
#include <optional>
#include <sys/stat.h>

namespace orv::cli {
namespace {

struct ImportOptions {
    std::string input;
    std::string output;
    bool force = false;
    std::string decimalSeparator; // "." or ","; empty: the system's
};

int runImport(const ImportOptions& o) {
    // Tested before the plan because the extension decides which type of file is written.
    if (!IsExtendedEstimatePath(o.output) && !HasExtension(o.output, "rsk")) {
        std::cerr << "orv-cli: " << o.output << ": the output must end in .rsk or .orv\n";
        return 2;
    }
    OutputPlan plan(o.force);
    plan.Input(o.input);
    plan.File("--out", o.output);
    // Run before reading, so a clash or an existing output is reported without parsing anything.
    if (const int status = plan.Check())
        return status;
    std::string bytes;
    const FileError readError = ReadWholeFile(o.input, bytes);
    if (readError != FileError::None) {
        std::cerr << "orv-cli: " << o.input << ": " << DescribeFileError(readError, o.input, false)
                  << "\n";
        return 1;
    }
    EditBuffer buffer;
    // The costs are read as the window's import reads them: with the
    // system's decimal separator, unless one is given.
    const std::optional<Separators> system =
        o.decimalSeparator.empty() ? TextSeparators() : Separators();
    if (!system)
        return 1;
    // The option accepts only "." or ",", so its first character is the whole value.
    const char decimal = o.decimalSeparator.empty() ? system->Decimal : o.decimalSeparator[0];
    const PrnImportResult r = ImportPrn(bytes, buffer, decimal);
    // Messages are shown before Ok is tested, so remarks on an import that succeeded reach the
    // user too.
    for (const ImportMessage& m : r.Messages)
        std::cerr << "orv-cli: " << o.input << ": " << m.Text << "\n";
    if (!r.Ok)
        return 1;
    if (r.Items.empty()) {
        std::cerr << "orv-cli: " << o.input << ": There is nothing to save !!\n";
        return 1;
    }
    // A new, nameless estimate with the program's start-up settings, as the
    // program's Import makes it, of the type the output's extension names.
    // Without --force the file is made only if no other has appeared meanwhile.
    EstimateDocument imported;
    std::string backup;
    // Items the document refuses become a RangeCheck error without a write being tried. Both
    // failures then share the reporting below.
    const FileError writeError =
        !imported.Import(r.Items)
            ? FileError::RangeCheck
            : WriteAnyEstimateFile(o.output, imported.Content(),
                                   o.force ? WriteMode::Replace : WriteMode::CreateNew, &backup);
    // Possible even though Check passed, when the file was created between the check and the
    // write; CreateNew refuses to replace it.
    if (writeError == FileError::FileExists) {
        ReportExists(o.output);
        return 1;
    }
    if (writeError != FileError::None) {
        std::cerr << "orv-cli: " << o.output << ": "
                  << WriteFailureText(writeError, backup, o.output) << "\n";
        return 1;
    }
    std::cout << "Imported " << r.Items.size() << (r.Items.size() == 1 ? " item" : " items")
              << " into " << o.output << "\n";
    return 0;
}

} // namespace

void AddImportCommand(CLI::App& app) {
    // Shared because the option bindings and the callback use the object after this function has
    // returned; the callback's copy keeps it alive.
    auto opts = std::make_shared<ImportOptions>();
    CLI::App* cmd = app.add_subcommand(
        "import", "Import a fixed-column ASCII print file into an estimate file");
    cmd->add_option("file", opts->input, "ASCII print file (.prn)")->required();
    cmd->add_option("--out", opts->output, "Estimate file to write (.rsk or .orv, by its extension)")->required();
    cmd->add_flag("--force", opts->force, "Replace the output file when it exists");
    cmd->add_option("--decimal-separator", opts->decimalSeparator,
                    "The decimal separator of the file's costs, . or , (default: the "
                    "system's, as the window's import reads them)")
        ->check(CLI::IsMember({".", ","}));
    // CLI11 carries the exit status in the exception, so success is thrown as well, with status 0.
    cmd->callback([opts] { throw CLI::RuntimeError(runImport(*opts)); });
}

} // namespace orv::cli
