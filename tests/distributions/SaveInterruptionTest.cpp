// A save killed at each of its system calls: the next open finds the old
// content whole, the new content whole, or refuses the file as incomplete;
// never a mix of the two.  A child process makes the save under ptrace and
// is killed with SIGKILL on entering its k-th system call, for every k until
// the save finishes.
#include "core/EstimateFile.h"
#include "core/FileAccess.h"
#include "distributions/EstimateJson.h"

#include "../core/FileTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <tuple>
#include <iostream>
#include <sys/ptrace.h>
#include <sys/wait.h>

using namespace orv;
using namespace orv::test;

namespace {

// Forks a child for each interrupted save, steps it from system call to system call, and
// classifies what a reader then finds at the target path. For each k the test writes the old
// estimate in a fresh directory, runs the save of the new one through RunKilledAtCall, judges the
// result with whatOpens and saves once more to check the cleanup. The loop ends when the child
// exits by itself, so the number of runs follows the save under test. Where tracing is refused the
// test is skipped, not failed.
enum class Killed { BeforeTheEnd, Finished, NoTracing };

// Runs `fn` in a child killed on entering its k-th system call (counted from
// the start of `fn`, 0 the first).
Killed RunKilledAtCall(const std::function<void()>& fn, int k) {
    // The child works on a copy of this process's memory, so the parent sees the effects of fn
    // only through the file system.
    const pid_t pid = ::fork();
    if (pid == 0) {
        // _exit skips the exit handlers and does not flush the output buffers copied from the
        // parent, which would print test output twice.
        if (::ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0)
            ::_exit(3);
        ::raise(SIGSTOP);
        // The stop above holds the child until the parent has set its trace options.
        fn();
        ::_exit(0);
    }
    int status = 0;
    if (pid < 0 || ::waitpid(pid, &status, 0) != pid)
        return Killed::NoTracing;
    if (!WIFSTOPPED(status)) // the child could not be traced
        return Killed::NoTracing;
    ::ptrace(PTRACE_SETOPTIONS, pid, nullptr,
             reinterpret_cast<void*>(PTRACE_O_TRACESYSGOOD | PTRACE_O_EXITKILL));
    int entries = 0;
    // The signal handed to the child at the next resume; 0 delivers none.
    int signal = 0;
    for (;;) {
        if (::ptrace(PTRACE_SYSCALL, pid, nullptr, reinterpret_cast<void*>(signal)) != 0)
            return Killed::NoTracing;
        signal = 0;
        if (::waitpid(pid, &status, 0) != pid)
            return Killed::NoTracing;
        // The child's _exit is a system call too, so the highest k that still kills falls after fn
        // has returned.
        if (WIFEXITED(status) || WIFSIGNALED(status))
            return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? Killed::Finished
                                                                 : Killed::NoTracing;
        // PTRACE_O_TRACESYSGOOD sets bit 0x80 in system call stops, which tells them from a real
        // SIGTRAP. Other signals are passed on, except SIGSTOP, which would stop the child again.
        if (WSTOPSIG(status) != (SIGTRAP | 0x80)) {
            signal = WSTOPSIG(status) == SIGSTOP ? 0 : WSTOPSIG(status);
            continue;
        }
        __ptrace_syscall_info info{};
        if (::ptrace(PTRACE_GET_SYSCALL_INFO, pid, reinterpret_cast<void*>(sizeof info), &info) <=
            0)
            return Killed::NoTracing;
        // Each call stops the child on entry and again on exit; only entries are counted.
        if (info.op != PTRACE_SYSCALL_INFO_ENTRY)
            continue;
        // With k = 2 the entries numbered 0 and 1 pass and the third one kills. At an entry stop
        // the kernel has not yet run the call, so its effect is missing from the disk.
        if (entries++ == k) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            return Killed::BeforeTheEnd;
        }
    }
}

// The descriptions begin with "Old" or "New" and the likely cost is 200 + i, so a list pieced
// together from both estimates equals neither.
ExtendedEstimateContent estimate(const std::string& project, int items) {
    ExtendedEstimateContent c;
    c.Base.Heading.ProjectName = project;
    for (int i = 0; i < items; ++i) {
        CostItem item;
        item.Description = project.substr(0, 3) + " item " + std::to_string(i + 1);
        item.LowCost = 100;
        item.LikelyCost = 200 + i;
        item.HighCost = 400;
        item.ExpectedCost = (item.LowCost + item.LikelyCost + item.HighCost) / 3;
        c.Base.Items.push_back(item);
    }
    return c;
}

// The values index counts in the test, so their order must match the summary it prints.
enum class Seen { Old, New, Refused, Mixed };

// An error other than Incomplete counts as Mixed, so a file that fails to open for another reason
// fails the test as well.
Seen whatOpens(const std::string& path, const ExtendedEstimateContent& old,
               const ExtendedEstimateContent& fresh) {
    const EstimateJsonResult r = ReadAnyEstimateFile(path);
    if (!r.Ok())
        return r.Error == FileError::Incomplete ? Seen::Refused : Seen::Mixed;
    if (r.Content.Base.Heading == old.Base.Heading && r.Content.Base.Items == old.Base.Items)
        return Seen::Old;
    if (r.Content.Base.Heading == fresh.Base.Heading && r.Content.Base.Items == fresh.Base.Items)
        return Seen::New;
    return Seen::Mixed;
}

int temporariesIn(const fs::path& dir) {
    int n = 0;
    for (const auto& e : fs::directory_iterator(dir)) {
        const std::string name = e.path().filename().string();
        // The length is tested before substr, since size() - 4 would wrap around for a shorter
        // name.
        n += name.front() == '.' && name.size() > 4 && name.substr(name.size() - 4) == ".tmp";
    }
    return n;
}

} // namespace

TEST(SaveInterruption, KilledAtEachSystemCallNeverLeavesASilentMix) {
    const struct {
        const char* name;
        const char* file;
        bool inPlace; // a second hard link makes the save rewrite the file in place
        int oldItems, newItems;
    } cases[] = {
        {"atomic .rsk, fewer items", "est.rsk", false, 100, 60},
        {"in place .rsk, fewer items", "est.rsk", true, 100, 60},
        {"in place .rsk, more items", "est.rsk", true, 3, 100},
        {"atomic .orv", "est.orv", false, 40, 80},
        {"in place .orv, fewer items", "est.orv", true, 100, 3},
        {"in place .orv, more items", "est.orv", true, 3, 100},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each estimate as it reads back from a file of its own.
        ExtendedEstimateContent old, fresh;
        {
            TempDir refs;
            for (auto [content, items, project] :
                 {std::tuple(&old, c.oldItems, "Old project"),
                  std::tuple(&fresh, c.newItems, "New project")}) {
                const std::string ref = (refs.path / c.file).string();
                ASSERT_EQ(WriteAnyEstimateFile(ref, estimate(project, items)), FileError::None);
                // Comparing with what was read back, not with what was built, keeps changes made
                // by the file format itself out of the verdict.
                EstimateJsonResult r = ReadAnyEstimateFile(ref);
                ASSERT_TRUE(r.Ok()) << r.Message;
                *content = r.Content;
            }
        }
        int counts[4] = {};
        int calls = 0;
        for (int k = 0;; ++k) {
            TempDir dir;
            const fs::path target = dir.path / c.file;
            ASSERT_EQ(WriteAnyEstimateFile(target.string(), old), FileError::None);
            if (c.inPlace)
                fs::create_hard_link(target, dir.path / "link");
            const Killed killed = RunKilledAtCall(
                [&] { WriteAnyEstimateFile(target.string(), fresh); }, k);
            if (killed == Killed::NoTracing)
                GTEST_SKIP() << "system calls cannot be traced here";
            const Seen seen = whatOpens(target.string(), old, fresh);
            ++counts[static_cast<int>(seen)];
            EXPECT_NE(seen, Seen::Mixed) << "killed at system call " << k;
            if (c.inPlace) {
                // Both names must still lead to the same content; a save that renamed a new file
                // over the target would leave the link with the old one.
                EXPECT_EQ(ReadText(target), ReadText(dir.path / "link")) << k;
                // A refused file always has its old content in a backup.
                if (seen == Seen::Refused) {
                    const std::vector<std::string> backups = LeftBackupsOf(target.string());
                    ASSERT_EQ(backups.size(), 1u) << k;
                    EXPECT_EQ(whatOpens(backups[0], old, fresh), Seen::Old) << k;
                    const EstimateJsonResult r = ReadAnyEstimateFile(target.string());
                    EXPECT_NE(r.Message.find(backups[0]), std::string::npos) << r.Message;
                }
            }
            // The next save finds what the killed one left and cleans it up.
            ASSERT_EQ(WriteAnyEstimateFile(target.string(), fresh), FileError::None) << k;
            EXPECT_EQ(whatOpens(target.string(), old, fresh), Seen::New) << k;
            EXPECT_EQ(temporariesIn(dir.path), 0) << "killed at system call " << k;
            if (killed == Killed::Finished) {
                // Calls are numbered from 0, so the first k that is not reached equals the number
                // of calls.
                calls = k;
                break;
            }
        }
        EXPECT_GT(counts[static_cast<int>(Seen::Old)], 0);
        EXPECT_GT(counts[static_cast<int>(Seen::New)], 0);
        // Refusal must occur for in-place saves and must not occur for atomic ones, where the
        // reader finds one whole file or the other.
        EXPECT_EQ(counts[static_cast<int>(Seen::Refused)] > 0, c.inPlace);
        std::cout << "[ fault    ] " << c.name << ": " << calls << " system calls; killed "
                  << "there the file opened as the old content " << counts[0]
                  << " times, as the new content " << counts[1] << " times, was refused as "
                  << "incomplete " << counts[2] << " times, mixed " << counts[3] << " times\n";
    }
}
