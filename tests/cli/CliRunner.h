// Runs orv-cli as a separate process and captures what it prints.
#pragma once

#include <string>
#include <vector>

struct CliRun {
    int status = -1;
    std::string out;
    std::string err;
};

CliRun RunCli(const std::vector<std::string>& args);

// A whole file's bytes (empty when it cannot be read).
std::string ReadFileText(const std::string& path);

// A fresh temporary directory, removed with the object.
struct CliTempDir {
    std::string path;
    CliTempDir();
    ~CliTempDir();
};
