#include "ImportCommand.h"

#include "core/EstimateDocument.h"
#include "core/EstimateFile.h"
#include "distributions/PrnImport.h"

#include <iostream>
#include <memory>
#include <sys/stat.h>

namespace orv::cli {
namespace {

struct ImportOptions {
    std::string input;
    std::string output;
    bool force = false;
};

int existsAlready(const std::string& path) {
    std::cerr << "orv-cli: " << path << ": the file exists already; use --force to replace it\n";
    return 1;
}

int runImport(const ImportOptions& o) {
    struct stat st {};
    if (!o.force && ::lstat(o.output.c_str(), &st) == 0)
        return existsAlready(o.output);
    std::string bytes;
    const FileError readError = ReadWholeFile(o.input, bytes);
    if (readError != FileError::None) {
        std::cerr << "orv-cli: " << o.input << ": " << FileErrorText(readError) << "\n";
        return 1;
    }
    EditBuffer buffer;
    const PrnImportResult r = ImportPrn(bytes, buffer);
    for (const ImportMessage& m : r.Messages)
        std::cerr << m.Text << "\n";
    if (!r.Ok)
        return 1;
    if (r.Items.empty()) {
        std::cerr << "orv-cli: " << o.input << ": There is nothing to save !!\n";
        return 1;
    }
    // A new, nameless estimate with the program's start-up settings, as the
    // program's Import makes it.  Without --force the file is made only if no
    // other has appeared meanwhile.
    EstimateDocument imported;
    const FileError writeError =
        !imported.Import(r.Items)
            ? FileError::RangeCheck
            : WriteEstimateFile(o.output, imported.Content().Base,
                                o.force ? WriteMode::Replace : WriteMode::CreateNew);
    if (writeError == FileError::FileExists)
        return existsAlready(o.output);
    if (writeError != FileError::None) {
        std::cerr << "orv-cli: " << o.output << ": " << FileErrorText(writeError) << "\n";
        return 1;
    }
    std::cout << "Imported " << r.Items.size() << (r.Items.size() == 1 ? " item" : " items")
              << " into " << o.output << "\n";
    return 0;
}

} // namespace

void AddImportCommand(CLI::App& app) {
    auto opts = std::make_shared<ImportOptions>();
    CLI::App* cmd = app.add_subcommand(
        "import", "Import a fixed-column ASCII print file into an estimate file");
    cmd->add_option("file", opts->input, "ASCII print file (.prn)")->required();
    cmd->add_option("--out", opts->output, "Estimate file to write (.rsk)")->required();
    cmd->add_flag("--force", opts->force, "Replace the output file when it exists");
    cmd->callback([opts] { throw CLI::RuntimeError(runImport(*opts)); });
}

} // namespace orv::cli
