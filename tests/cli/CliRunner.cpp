/*
 * Starts the command line tool in a child process and hands back its exit status and output, and
 * provides the temporary directories and file reading the tests share. RunCli sends both output
 * streams to files in a CliTempDir, not to pipes, so the child cannot block on a full pipe while
 * the parent just waits. The files are read after the child has ended and before the directory
 * goes away on return.
 */
#include "CliRunner.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

std::string CommandOutput(const std::string& command) {
    std::string out;
    if (FILE* p = ::popen(command.c_str(), "r")) {
        char buf[4096];
        for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;)
            out.append(buf, n);
        ::pclose(p);
    }
    return out;
}

std::string ReadFileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The header's extern declaration gives this constant external linkage; without that include it
// would be local to this file. Tests also search and edit the text, so its spelling and spacing
// matter.
const char* const kBridgeEstimate = R"({
  "format": "orvalis-estimate", "version": 1,
  "heading": {"projectName": "Bridge", "clientName": "", "projectNumber": "",
              "estimateReference": "", "estimator": ""},
  "settings": {"iterations": 3000, "classes": 20, "seed": 42},
  "items": [
    {"description": "Deck", "distribution": "Triangular", "likely": 100, "low": 80, "high": 150},
    {"description": "Piers", "distribution": "Normal", "likely": 200, "low": 150},
    {"description": "Abutments", "distribution": "LogNormal", "likely": 100, "low": 80, "high": 150}
  ],
  "correlations": [{"items": [1, 3], "coefficient": 0.7}],
  "riskEvents": [{"description": "Flood", "probability": 0.1, "distribution": "Triangular",
                  "likely": 50, "low": 20, "high": 90}]
})";

CliTempDir::CliTempDir() {
    // mkdtemp() replaces the X characters in place, so this has to be a writable array, not a
    // pointer to a literal.
    char tmpl[] = "/tmp/orv-cli-test-XXXXXX";
    path = ::mkdtemp(tmpl);
}

CliTempDir::~CliTempDir() {
    std::filesystem::remove_all(path);
}

CliRun RunCli(const std::vector<std::string>& args, const CliRunOptions& options) {
    CliTempDir dir;
    const std::string outPath = dir.path + "/out", errPath = dir.path + "/err";
    CliRun run;
    const pid_t pid = ::fork();
    if (pid == 0) {
        std::vector<char*> argv;
        // execv() takes pointers to writable characters, so the child works on copies of the
        // program name and arguments, which have to live until the call.
        std::string prog = options.program.empty() ? ORV_CLI_PATH : options.program;
        argv.push_back(prog.data());
        std::vector<std::string> copy = args;
        for (auto& a : copy)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        const std::string& stdoutPath = options.stdoutPath.empty() ? outPath : options.stdoutPath;
        // With a stdoutPath of its own the run leaves outPath uncreated, and CliRun::out stays
        // empty. _exit() ends the child without running the test program's exit handlers or
        // flushing its inherited buffers.
        if (!std::freopen(stdoutPath.c_str(), "w", stdout) ||
            !std::freopen(errPath.c_str(), "w", stderr))
            ::_exit(127);
        // The limit survives execv() and also covers the files that take the output and error
        // text.
        if (options.fileSizeLimit != 0) {
            const rlimit limit{options.fileSizeLimit, options.fileSizeLimit};
            if (::setrlimit(RLIMIT_FSIZE, &limit) != 0)
                ::_exit(127);
        }
        if (!options.locale.empty()) {
            ::setenv("LC_ALL", options.locale.c_str(), 1);
            ::setenv("LANG", options.locale.c_str(), 1);
        }
        ::alarm(60); // kept across exec
        ::execv(prog.c_str(), argv.data());
        ::_exit(127);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    // A process ended by a signal, such as the alarm's, has no exit status and is reported as -1.
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.out = ReadFileText(outPath);
    run.err = ReadFileText(errPath);
    return run;
}
