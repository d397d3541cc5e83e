// Runs orv-cli as a separate process and captures what it prints.
#pragma once

#include <string>
#include <vector>

struct CliRun {
    int status = -1;
    std::string out;
    std::string err;
};

// How the process runs: where its standard output goes (empty: captured
// into CliRun::out) and a file-size limit in bytes (0: none).  A process
// still running after a minute is killed (status -1), so a command that
// blocks fails its test instead of hanging it.
struct CliRunOptions {
    std::string stdoutPath;
    unsigned long fileSizeLimit = 0;
    // The locale the process runs in (LC_ALL and LANG); empty: the test's own.
    std::string locale;
    // Another orv-cli executable to run (a link to the built one in another
    // folder); empty: the built one.
    std::string program;
};

// The options of a run whose text a test compares with the C locale's.
inline CliRunOptions InLocale(std::string locale) {
    CliRunOptions o;
    o.locale = std::move(locale);
    return o;
}

CliRun RunCli(const std::vector<std::string>& args, const CliRunOptions& options = {});

// What a shell command prints on its standard output (empty when it cannot
// be started).
std::string CommandOutput(const std::string& command);

// A whole file's bytes (empty when it cannot be read).
std::string ReadFileText(const std::string& path);

// An .orv estimate of three items (Triangular, Normal, LogNormal), items 1
// and 3 correlated at 0.7, one risk event ("Flood", p = 0.1), seed 42, 3000
// iterations.
extern const char* const kBridgeEstimate;

// A fresh temporary directory, removed with the object.
struct CliTempDir {
    std::string path;
    CliTempDir();
    ~CliTempDir();
};
