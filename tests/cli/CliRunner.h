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

CliRun RunCli(const std::vector<std::string>& args);

// A fresh temporary directory, removed with the object.
struct CliTempDir {
    std::string path;
    CliTempDir();
    ~CliTempDir();
};
