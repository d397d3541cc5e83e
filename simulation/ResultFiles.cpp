/*
 * Turns one run into a list of named CSV texts and puts such a list into a folder. ResultCsvFiles
 * builds the texts in memory and touches no disk. WriteFilesInto settles the folder first, then
 * looks for name clashes, then writes, and hands back the first obstacle it meets as a status with
 * the path concerned.
 */
#include "ResultFiles.h"

#include "ResultTables.h"

#include "core/FileAccess.h"

#include <cstdint>
#include <filesystem>
#include <span>
#include <system_error>

namespace orv {

std::vector<NamedText> ResultCsvFiles(const Estimate& estimate, const SimulationResult& result,
                                      const ResultStore& store,
                                      const std::vector<PercentileTarget>& percentiles,
                                      const std::vector<BudgetTarget>& budgets) {
    std::vector<NamedText> files = {
        {"items.csv", CsvText(ItemsTable(estimate))},
        {"histogram.csv", CsvText(HistogramTable(result))},
        {"cumulative.csv", CsvText(CumulativeTable(result, 1))},
        {"sensitivity.csv", CsvText(SensitivityTable(result, estimate))},
    };
    if (!percentiles.empty())
        files.push_back({"percentiles.csv", CsvText(PercentilesTable(percentiles))});
    if (!budgets.empty())
        files.push_back({"budgets.csv", CsvText(BudgetsTable(budgets))});
    files.push_back({"totals.csv", CsvText(TotalsTable(store, result.IterationsRun))});
    return files;
}

FileError WriteResultFile(const std::string& path, const std::string& text) {
    return WriteWholeFile(path, std::string_view(text));
}

WriteFilesOutcome WriteFilesInto(const std::string& folder, const std::vector<NamedText>& files,
                                 bool replaceExisting) {
    namespace fs = std::filesystem;
    using Status = WriteFilesOutcome::Status;
    std::error_code ec;
    const fs::path dir(folder);
    const fs::file_status st = fs::status(dir, ec);
    if (fs::exists(st)) {
        if (!fs::is_directory(st))
            return {Status::Failed, folder, FileError::AccessDenied};
    } else if (!fs::create_directories(dir, ec) && ec) {
        // create_directories also returns false without an error when the directory already
        // exists, so only false together with ec counts as a failure.
        return {Status::Failed, folder, FileErrorFromErrno(ec.value(), true)};
    }
    if (!replaceExisting) {
        for (const NamedText& f : files) {
            const fs::path p = dir / f.FileName;
            // symlink_status looks at the link itself, so a link whose target is gone still counts
            // as an existing file.
            if (fs::exists(fs::symlink_status(p, ec)))
                return {Status::Exists, p.string(), FileError::None};
        }
    }
    for (const NamedText& f : files) {
        const std::string p = (dir / f.FileName).string();
        const FileError e = WriteResultFile(p, f.Text);
        // Stops at the first failure; the files written before it stay in the folder.
        if (e != FileError::None)
            return {Status::Failed, p, e};
    }
    return {};
}

} // namespace orv
