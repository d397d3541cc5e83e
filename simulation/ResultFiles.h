// The result tables as a set of CSV files, and writing such a set into a
// folder: orv-cli simulate --csv and the statistics window's Export.
#pragma once

#include "ResultStore.h"
#include "SimulationResult.h"
#include "Targets.h"

#include "core/Estimate.h"
#include "core/FileError.h"

#include <cstdint>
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

// What run.csv says of the run a set of result files holds.
struct RunDescription {
    std::string File;       // the estimate file, as given
    std::int32_t Seed = 0;  // the generator's state at the start
    int Iterations = 0;     // iterations run
    int Classes = 0;        // histogram classes
    std::string Date;       // when the run was made, ISO 8601 in UTC
    std::string Version;    // the program's version
};

// run.csv: a header row (File, Seed, Iterations, Classes, Date, Version)
// and one row per run the set holds (a comparison holds several).
NamedText RunCsvFile(const std::vector<RunDescription>& runs);
NamedText RunCsvFile(const RunDescription& run);

// The date and time now as run.csv writes it: 2027-01-02T13:04:05Z.
std::string UtcTimestampNow();

// Every file name a set of result files may hold; a set written with
// replaceExisting leaves none of these beside it that it does not write.
const std::vector<std::string>& ResultSetFileNames();

// Writes one file whole; the one place the result files are written.
FileError WriteResultFile(const std::string& path, const std::string& text);

struct WriteFilesOutcome {
    enum class Status { Written, Exists, NotAFolder, Failed };
    Status Result = Status::Written;
    std::string Path; // the file or folder that stopped the writing
    FileError Error = FileError::None;
    bool Ok() const { return Result == Status::Written; }
};

// Writes every file into `folder` as one set: all of them are written into a
// temporary folder first (TemporaryFolder), so that a failure leaves none of
// them behind.  A missing folder (its parents are made) is that temporary
// folder renamed into place, so the set appears at once.  Into an existing
// folder the files are moved one by one, run.csv last (and an earlier set's
// run.csv removed first), so a set without run.csv is an incomplete one.
// Unless `replaceExisting`, nothing is written when any of the set's files
// exists already (Exists, with its path); with it, the files of an earlier
// set (ResultSetFileNames) that this one does not hold are removed.  A folder
// path that names something other than a folder fails before anything is
// written (NotAFolder, with the path).
WriteFilesOutcome WriteFilesInto(const std::string& folder, const std::vector<NamedText>& files,
                                 bool replaceExisting);

} // namespace orv
