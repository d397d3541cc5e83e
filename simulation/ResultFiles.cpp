/*
 * Turns a simulation's results into named CSV texts held in memory, then puts such a set into a
 * folder on disk. The builders touch no files: they return name and text pairs, which the caller
 * joins into one list and hands to WriteFilesInto. That function first writes the whole list to a
 * temporary folder, then either renames the folder into place or moves its files into an existing
 * one. The file name run.csv ties the two halves together, since the move treats it apart from the
 * others.
 */
#include "ResultFiles.h"

#include "ResultTables.h"

#include "core/FileAccess.h"

#include <cerrno>
#include <cstdint>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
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
    // An empty list gives no file at all rather than a bare header, so replacing an older set also
    // removes its percentiles.csv.
    if (!percentiles.empty())
        files.push_back({"percentiles.csv", CsvText(PercentilesTable(percentiles))});
    if (!budgets.empty())
        files.push_back({"budgets.csv", CsvText(BudgetsTable(budgets))});
    files.push_back({"totals.csv", CsvText(TotalsTable(store, result.IterationsRun))});
    return files;
}

NamedText RunCsvFile(const std::vector<RunDescription>& runs) {
    ResultTable table;
    table.Header = {"File", "Seed", "Iterations", "Classes", "Date", "Version"};
    for (const RunDescription& run : runs)
        table.Rows.push_back({run.File, std::int64_t{run.Seed}, std::int64_t{run.Iterations},
                              std::int64_t{run.Classes}, run.Date, run.Version});
    return {"run.csv", CsvText(table)};
}

NamedText RunCsvFile(const RunDescription& run) {
    // The vector type is spelled out because a bare {run} could also initialise a RunDescription
    // and so call this same function.
    return RunCsvFile(std::vector<RunDescription>{run});
}

std::string UtcTimestampNow() {
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    ::gmtime_r(&now, &utc);
    // The text takes 20 characters and a terminating null for a four-digit year.
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
    return text;
}

// A new kind of result file must have its name added here, or replacing a set that holds it with
// one that does not leaves the old file behind.
const std::vector<std::string>& ResultSetFileNames() {
    static const std::vector<std::string> names = {
        "items.csv",       "histogram.csv", "cumulative.csv", "sensitivity.csv",
        "percentiles.csv", "budgets.csv",   "totals.csv",     "run.csv",
        "breakdown.csv",   "comparison.csv"};
    return names;
}

FileError WriteResultFile(const std::string& path, const std::string& text) {
    return WriteWholeFile(path, std::string_view(text));
}

WriteFilesOutcome WriteFilesInto(const std::string& folder, const std::vector<NamedText>& files,
                                 bool replaceExisting) {
    namespace fs = std::filesystem;
    using Status = WriteFilesOutcome::Status;
    if (folder.empty())
        return {Status::Failed, folder, FileError::PathNotFound};
    std::error_code ec;
    const fs::path dir(folder);
    // With ec given, a missing path is reported in the status instead of thrown. Links are
    // followed, so a link to a folder counts as a folder.
    const fs::file_status st = fs::status(dir, ec);
    const bool exists = fs::exists(st);
    if (exists && !fs::is_directory(st))
        return {Status::NotAFolder, folder, FileError::None};
    if (exists && !replaceExisting) {
        for (const NamedText& f : files) {
            const fs::path p = dir / f.FileName;
            // symlink_status looks at the link itself, so a dangling link also counts as an
            // existing file.
            if (fs::exists(fs::symlink_status(p, ec)))
                return {Status::Exists, p.string(), FileError::None};
        }
    }
    if (!exists) {
        const fs::path parent = dir.has_parent_path() ? dir.parent_path() : fs::path(".");
        if (!fs::exists(parent, ec) && !fs::create_directories(parent, ec) && ec)
            return {Status::Failed, parent.string(), FileErrorFromErrno(ec.value(), true)};
    }
    // Beside the folder while it is to be made; inside it when it exists,
    // so that the files move within one file system.
    std::string trimmed = folder;
    while (trimmed.size() > 1 && trimmed.back() == '/')
        trimmed.pop_back();
    TemporaryFolder temp(exists ? (dir / "run.csv").string() : trimmed);
    if (temp.Error() != FileError::None)
        return {Status::Failed, folder, temp.Error()};
    for (const NamedText& f : files) {
        // A failure names the file's intended place, not its temporary path.
        const FileError e =
            WriteWholeFile(temp.Path() + "/" + f.FileName, f.Text, WriteMode::CreateNew);
        if (e != FileError::None)
            return {Status::Failed, (dir / f.FileName).string(), e};
    }
    if (!exists) {
        // The umask can only be read by setting it, so it is set to 0 and put back at once. With
        // 022 the folder gets 0755.
        const mode_t mask = ::umask(0);
        ::umask(mask);
        ::chmod(temp.Path().c_str(), 0777 & ~mask);
        // Plain rename would silently replace an empty folder made at this name since the status
        // check; RENAME_NOREPLACE fails instead.
        if (::renameat2(AT_FDCWD, temp.Path().c_str(), AT_FDCWD, trimmed.c_str(),
                        RENAME_NOREPLACE) != 0)
            return {Status::Failed, folder, FileErrorFromErrno(errno, true)};
        temp.Release();
        return {};
    }
    auto isRunFile = [](const std::string& name) { return name == "run.csv"; };
    if (replaceExisting)
        ::unlink((dir / "run.csv").c_str());
    auto move = [&](const NamedText& f) -> WriteFilesOutcome {
        const std::string from = temp.Path() + "/" + f.FileName;
        const std::string to = (dir / f.FileName).string();
        // The check above can be out of date by now, so without replaceExisting the rename itself
        // refuses an existing target, and EEXIST becomes Exists.
        const int r = replaceExisting
                          ? ::rename(from.c_str(), to.c_str())
                          : ::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(),
                                        RENAME_NOREPLACE);
        if (r == 0)
            return {};
        if (errno == EEXIST)
            return {Status::Exists, to, FileError::None};
        return {Status::Failed, to, FileErrorFromErrno(errno, true)};
    };
    for (const NamedText& f : files)
        if (!isRunFile(f.FileName))
            if (WriteFilesOutcome w = move(f); !w.Ok())
                return w;
    if (replaceExisting) {
        // If the earlier set had budgets.csv and this one has none, it is deleted here; names
        // outside the list are left alone.
        for (const std::string& name : ResultSetFileNames()) {
            bool written = false;
            for (const NamedText& f : files)
                written = written || f.FileName == name;
            if (!written)
                ::unlink((dir / name).c_str());
        }
    }
    for (const NamedText& f : files)
        if (isRunFile(f.FileName))
            if (WriteFilesOutcome w = move(f); !w.Ok())
                return w;
    return {};
}

} // namespace orv
