// Every file an orv-cli command writes goes through one plan: the command
// names its inputs and its outputs first, the plan checks them all before
// anything is read or run, and then writes each output by one rule.
//
// - An existing file is replaced only with --force; without it a new file is
//   created exclusively (of two commands racing for one name, one wins).
// - No output may be one of the command's inputs, and no two outputs one file
//   (same device and inode, through links too; for a file not yet made, the
//   same folder and name): wrong usage, exit 2, the message names both.
// - A set of files (--csv DIR) appears whole or not at all (WriteFilesInto).
// - Every message is "orv-cli: PATH: reason".
#pragma once

#include "simulation/ResultFiles.h"

#include <string>
#include <string_view>
#include <vector>

namespace orv::cli {

class OutputPlan {
public:
    explicit OutputPlan(bool force) : force_(force) {}

    // A file the command reads.
    void Input(const std::string& path);
    // An output file given by `option` ("--samples", or "out" for a
    // positional); nothing when `path` is empty (the option not given).
    void File(const std::string& option, const std::string& path);
    // An output folder for a set of files (names: every file it may hold).
    void Folder(const std::string& option, const std::string& path,
                const std::vector<std::string>& names);

    // 0 when every output may be written; else the exit status after the
    // message: 2 for an output onto an input or two outputs onto one file, 1
    // for a folder that is a file or an existing output without --force.
    int Check() const;

    // Writes one output whole by the rule above; false after the message.
    bool Write(const std::string& path, std::string_view bytes) const;
    // Writes a set into its folder; false after the message.
    bool WriteSet(const std::string& folder, const std::vector<NamedText>& files) const;

    bool Force() const { return force_; }

private:
    struct Output {
        std::string Option, Path;
        bool IsFolder = false;
        std::vector<std::string> Names;
    };
    bool force_;
    std::vector<std::string> inputs_;
    std::vector<Output> outputs_;
};

// "the file exists already; use --force to replace it"
void ReportExists(const std::string& path);

} // namespace orv::cli
