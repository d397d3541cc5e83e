// Runs orv-cli as a separate process and captures what it prints.
#pragma once

#include <string>
#include <vector>

struct CliRun {
    int status = -1;
    std::string out;
    std::string err;
};

// The bytes of a file ("" when it cannot be read).
std::string ReadFileText(const std::string& path);

// An .orv estimate of three items (Triangular, Normal, LogNormal), items 1
// and 3 correlated at 0.7, one risk event ("Flood", p = 0.1), seed 42, 3000
// iterations.
extern const char* const kBridgeEstimate;

CliRun RunCli(const std::vector<std::string>& args);

// A fresh temporary directory, removed with the object.
struct CliTempDir {
    std::string path;
    CliTempDir();
    ~CliTempDir();
};
