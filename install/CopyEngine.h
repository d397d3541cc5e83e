// The copy engine: checks before copying, copying and expanding the files
// of every disk, and the profile entries, preliminary commands and clean-up
// that follow.
#pragma once

#include "Installer.h"

#include <cstdint>
#include <string>
#include <vector>

class QWidget;

namespace orv::install {

class TPercentDialog;

// Bytes per percent: the required space / 100, rounded half away from
// zero, when the space is positive; never below 1.
std::int64_t BytesPerPercentFor(std::int64_t requiredSpace);

struct OverwriteFacts {
    std::string DestinationDir; // without trailing backslash
    bool Plain = true;
    std::int64_t SourceSize = 0;
    std::uint32_t SourceTime = 0;
    std::int64_t DestinationSize = 0;
    std::uint32_t DestinationTime = 0;
};
std::string OverwriteQuestionText(const OverwriteFacts& facts);

// Fields the engine reads from the main dialog.
struct DialogFields {
    std::function<std::string()> Source;
    std::function<std::string()> Target;
    std::function<void(const std::string&)> SetSource;
    std::function<void(const std::string&)> SetTarget;
};

class InstallSession {
public:
    explicit InstallSession(Installer& app);

    // The checks before copying; true when copying may start.  `afterChecks`
    // runs once the target is fixed (the Program Manager conversation and
    // the item lines).
    bool PrepareInstall(const DialogFields& fields, const std::function<void()>& afterChecks);
    // Fixes the full target path; false (after ending the program) when the
    // target cannot be entered.
    bool ResolveTargetPath();
    // Copies every disk; returns whether the installation is complete.
    bool CopyAllDisks(TPercentDialog& dialog);
    enum class CopyOutcome { Copied, NothingMatched, Quit };
    CopyOutcome CopyMatchingFiles(TPercentDialog& dialog, const std::string& pattern,
                                  const std::string& defaultTarget);
    std::string DestinationDirFor(const std::string& installedName);
    void WriteProfileEntries();
    // `waiting` is the plain percent dialog shown meanwhile.
    void RunPreliminaryCommands(QWidget* mainDialog, TPercentDialog& waiting);
    void DeleteCleanupFiles();
    // After a Quit: back to idle with the fields refilled.
    void ReturnToIdle(const DialogFields& fields);

    // State.
    std::string SourceDir; // as entered
    std::string SourceWithBackslash;
    std::string Target;      // as entered
    std::string FullTarget;  // resolved, with trailing backslash
    std::string UpperTarget; // upper case, without trailing backslash
    std::vector<std::string> Disk1Sources;
    std::vector<std::string> Disk1Targets;
    std::int64_t BytesInstalled = 0;
    std::int64_t BytesPerPercent = 1;
    int Percent = 0;
    bool Abort = false;
    bool Busy = false;
    bool Complete = false;
    // The script's lines with this run's macros replaced.
    std::vector<std::vector<std::string>> IniLines; // each split into its items
    std::vector<std::string> DestLines;
    std::vector<std::string> CleanupFiles;

    // Replaces the macros of preliminary and final commands.
    std::string CommandMacros(std::string command) const;
    // The message for a preliminary or final command that cannot be started.
    void ReportCommandNotStarted(const std::string& command);

private:
    Installer& app_;
    bool Stopped() const { return Abort || app_.Ended(); }
};

} // namespace orv::install
