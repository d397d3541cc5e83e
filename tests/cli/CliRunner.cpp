#include "CliRunner.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

std::string ReadFileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

CliTempDir::CliTempDir() {
    char tmpl[] = "/tmp/orv-cli-test-XXXXXX";
    path = ::mkdtemp(tmpl);
}

CliTempDir::~CliTempDir() {
    std::filesystem::remove_all(path);
}

CliRun RunCli(const std::vector<std::string>& args) {
    CliTempDir dir;
    const std::string outPath = dir.path + "/out", errPath = dir.path + "/err";
    CliRun run;
    const pid_t pid = ::fork();
    if (pid == 0) {
        std::vector<char*> argv;
        std::string prog = ORV_CLI_PATH;
        argv.push_back(prog.data());
        std::vector<std::string> copy = args;
        for (auto& a : copy)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        if (!std::freopen(outPath.c_str(), "w", stdout) ||
            !std::freopen(errPath.c_str(), "w", stderr))
            ::_exit(127);
        ::execv(prog.c_str(), argv.data());
        ::_exit(127);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.out = ReadFileText(outPath);
    run.err = ReadFileText(errPath);
    return run;
}
