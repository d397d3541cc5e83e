// Files, folders and child processes for the tests of file access.
#pragma once

#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <grp.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace orv::test {

namespace fs = std::filesystem;

// A fresh folder under /tmp, removed with the object.
struct TempDir {
    fs::path path;
    TempDir() {
        char tmpl[] = "/tmp/orv-test-XXXXXX";
        path = ::mkdtemp(tmpl);
    }
    ~TempDir() {
        std::error_code ec;
        fs::permissions(path, fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(path, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
};

inline std::string ReadText(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

inline void WriteText(const fs::path& p, const std::string& text) {
    std::ofstream(p, std::ios::binary) << text;
}

// A file-size limit for this process while the object lives; writes beyond
// it fail with EFBIG instead of raising SIGXFSZ.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        std::signal(SIGXFSZ, SIG_IGN);
        ::getrlimit(RLIMIT_FSIZE, &old_);
        rlimit limited = old_;
        limited.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limited);
    }
    ~FileSizeLimit() { ::setrlimit(RLIMIT_FSIZE, &old_); }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit old_{};
};

// What a function run in a child process came to.
struct ChildOutcome {
    bool Exited = false;  // false: killed, for example by the time limit
    int Status = -1;      // the function's result when it exited
    bool Skipped = false; // no ordinary user could be had
    int Signal = 0;
};

// The uid and gid the permission tests run under when the tests run as root
// (root may write every file, which would hide what they check).
inline constexpr uid_t kOrdinaryUser = 65534; // nobody
inline constexpr gid_t kOrdinaryGroup = 65534;
inline constexpr int kCouldNotDropPrivileges = 125;

// Runs `fn` in a forked child, killed after `seconds`; with `asOrdinaryUser`
// the child first gives up root (as nobody), or reports Skipped.  A child
// that blocks (as an open of a FIFO would) comes back with Exited false.
inline ChildOutcome RunInChild(const std::function<int()>& fn, bool asOrdinaryUser = false,
                               unsigned seconds = 10) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::alarm(seconds);
        if (asOrdinaryUser && ::geteuid() == 0) {
            if (::setgroups(0, nullptr) != 0 || ::setgid(kOrdinaryGroup) != 0 ||
                ::setuid(kOrdinaryUser) != 0)
                ::_exit(kCouldNotDropPrivileges);
        }
        ::_exit(fn());
    }
    ChildOutcome outcome;
    int status = 0;
    if (pid < 0 || ::waitpid(pid, &status, 0) != pid)
        return outcome;
    outcome.Exited = WIFEXITED(status);
    if (outcome.Exited) {
        outcome.Status = WEXITSTATUS(status);
        outcome.Skipped = asOrdinaryUser && outcome.Status == kCouldNotDropPrivileges;
    } else if (WIFSIGNALED(status)) {
        outcome.Signal = WTERMSIG(status);
    }
    return outcome;
}

} // namespace orv::test
