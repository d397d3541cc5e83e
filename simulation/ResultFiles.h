// The result tables as a set of CSV files, and writing such a set into a
// folder: orv-cli simulate --csv and the statistics window's Export.
#pragma once

#include "ResultStore.h"
#include "SimulationResult.h"
#include "Targets.h"

#include "core/Estimate.h"
#include "core/FileError.h"

#include <string>
#include <vector>

namespace orv {

struct NamedText {
    std::string FileName;
    std::string Text;
};

// items.csv, histogram.csv, cumulative.csv (every percent), sensitivity.csv,
// percentiles.csv and budgets.csv when their lists are not empty, and
// totals.csv, in that order.
std::vector<NamedText> ResultCsvFiles(const Estimate& estimate, const SimulationResult& result,
                                      const ResultStore& store,
                                      const std::vector<PercentileTarget>& percentiles,
                                      const std::vector<BudgetTarget>& budgets);

// Writes one file whole; the one place the result files are written.
FileError WriteResultFile(const std::string& path, const std::string& text);

struct WriteFilesOutcome {
    enum class Status { Written, Exists, Failed };
    Status Result = Status::Written;
    std::string Path; // the file or folder that stopped the writing
    FileError Error = FileError::None;
    bool Ok() const { return Result == Status::Written; }
};

// Writes every file into `folder`, making the folder (and its parents) when
// missing.  Unless `replaceExisting`, nothing is written when any of the
// files exists already (Exists, with its path).  A folder path that names
// something other than a folder fails before anything is written.
WriteFilesOutcome WriteFilesInto(const std::string& folder, const std::vector<NamedText>& files,
                                 bool replaceExisting);

} // namespace orv
