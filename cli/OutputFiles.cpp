/*
 * Checks the outputs of a command against its inputs, against each other and against files already
 * there, and then writes them. A command registers paths with Input, File and Folder, calls Check
 * once they are all known, and writes with Write or WriteSet. Check changes nothing on disk, so
 * the writing methods apply the force setting again and can still find that a file exists.
 * Messages go to stderr, and callers only pass on the status or the false result.
 */
#include "OutputFiles.h"

#include "core/FileAccess.h"
#include "core/FileError.h"

#include <filesystem>
#include <iostream>
#include <sys/stat.h>

namespace orv::cli {
namespace {

namespace fs = std::filesystem;

// A path prepared for comparison, with the option that named it kept for the messages.
struct Target {
    std::string Option, Path;
    FileIdentity Id;
    std::string Spelling; // for paths whose folder does not exist yet
};

Target targetOf(const std::string& option, const std::string& path) {
    std::error_code ec;
    const fs::path absolute = fs::absolute(path, ec);
    // The normalized spelling is worked out from the text alone: in /work, both a.csv and
    // out/../a.csv become /work/a.csv. If the absolute path cannot be had, the path as given is
    // used.
    return {option, path, IdentityOf(path), (ec ? fs::path(path) : absolute).lexically_normal()};
}

bool sameFile(const Target& a, const Target& b) {
    // Identity takes precedence as soon as one side has it, because links can give one file two
    // spellings. Spellings are compared only when neither side has an identity.
    if (a.Id.Valid || b.Id.Valid)
        return a.Id == b.Id;
    return a.Spelling == b.Spelling;
}

} // namespace

void ReportExists(const std::string& path) {
    std::cerr << "orv-cli: " << path << ": the file exists already; use --force to replace it\n";
}

void OutputPlan::Input(const std::string& path) {
    inputs_.push_back(path);
}

void OutputPlan::File(const std::string& option, const std::string& path) {
    // An empty path means that the option was not given, so callers can register optional outputs
    // without testing them first.
    if (!path.empty())
        outputs_.push_back({option, path, false, {}});
}

void OutputPlan::Folder(const std::string& option, const std::string& path,
                        const std::vector<std::string>& names) {
    if (!path.empty())
        outputs_.push_back({option, path, true, names});
}

int OutputPlan::Check() const {
    std::vector<Target> targets;
    for (const Output& o : outputs_) {
        if (!o.IsFolder) {
            targets.push_back(targetOf(o.Option, o.Path));
            continue;
        }
        struct stat st {};
        // stat follows links, so a link to a folder is accepted. A folder that does not exist yet
        // also passes.
        if (::stat(o.Path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode)) {
            std::cerr << "orv-cli: " << o.Path << ": is not a folder (" << o.Option
                      << " names the folder for the CSV files)\n";
            return 1;
        }
        // Every file the set may hold or remove.
        std::vector<std::string> names = o.Names;
        // The names of a result set are added to those given, so an input lying in the folder
        // under one of these names is caught even if this run would not write it.
        for (const std::string& n : ResultSetFileNames())
            names.push_back(n);
        for (const std::string& n : names)
            targets.push_back(targetOf(o.Option, (fs::path(o.Path) / n).string()));
    }
    for (const std::string& in : inputs_) {
        const Target input = targetOf("", in);
        // Comes before the force test below, so --force does not allow writing onto an input.
        for (const Target& t : targets)
            if (sameFile(t, input)) {
                std::cerr << "orv-cli: " << t.Path << ": " << t.Option
                          << " would write onto the input file " << in << "\n";
                return 2;
            }
    }
    for (std::size_t i = 0; i < targets.size(); ++i)
        for (std::size_t j = i + 1; j < targets.size(); ++j)
            if (targets[i].Option != targets[j].Option && sameFile(targets[i], targets[j])) {
                std::cerr << "orv-cli: " << targets[j].Path << ": " << targets[i].Option << " and "
                          << targets[j].Option << " name one file (" << targets[i].Path
                          << " and " << targets[j].Path << ")\n";
                return 2;
            }
    // Force lifts only the tests for existing files that follow; the clashes above have been ruled
    // out by now.
    if (force_)
        return 0;
    for (const Output& o : outputs_) {
        struct stat st {};
        // lstat does not follow links, so even a link that points nowhere counts as an existing
        // file.
        if (!o.IsFolder && ::lstat(o.Path.c_str(), &st) == 0) {
            ReportExists(o.Path);
            return 1;
        }
        if (o.IsFolder)
            for (const std::string& n : o.Names) {
                const std::string p = (fs::path(o.Path) / n).string();
                if (::lstat(p.c_str(), &st) == 0) {
                    ReportExists(p);
                    return 1;
                }
            }
    }
    return 0;
}

bool OutputPlan::Write(const std::string& path, std::string_view bytes) const {
    std::string backup;
    // CreateNew closes the gap between Check and this call: a file that appeared meanwhile gives
    // FileExists and is not overwritten. The backup name is filled in by the write and is used
    // only for the failure text.
    const FileError e =
        WriteWholeFile(path, bytes, force_ ? WriteMode::Replace : WriteMode::CreateNew, &backup);
    if (e == FileError::None)
        return true;
    if (e == FileError::FileExists)
        ReportExists(path);
    else
        std::cerr << "orv-cli: " << path << ": " << WriteFailureText(e, backup, path) << "\n";
    return false;
}

bool OutputPlan::WriteSet(const std::string& folder, const std::vector<NamedText>& files) const {
    const WriteFilesOutcome w = WriteFilesInto(folder, files, force_);
    // The outcome carries the path at fault, which may be a single file in the folder, so the
    // messages use w.Path and not the folder.
    switch (w.Result) {
    case WriteFilesOutcome::Status::Written:
        return true;
    case WriteFilesOutcome::Status::Exists:
        ReportExists(w.Path);
        return false;
    case WriteFilesOutcome::Status::NotAFolder:
        std::cerr << "orv-cli: " << w.Path << ": is not a folder\n";
        return false;
    case WriteFilesOutcome::Status::Failed:
        std::cerr << "orv-cli: " << w.Path << ": " << WriteFailureText(w.Error, "", w.Path)
                  << "\n";
        return false;
    }
    // The listed statuses have returned above; a value outside them counts as a failure.
    return false;
}

} // namespace orv::cli
