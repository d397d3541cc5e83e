#include "simulation/WorkerThreads.h"

#include <gtest/gtest.h>

#include <sched.h>

#include <atomic>
#include <new>
#include <system_error>

namespace orv {
namespace {

// A start that gives `good` threads and then fails as `fail` says.
ThreadStart FailingAfter(int good, void (*fail)()) {
    // The count is kept inside the lambda, which therefore has to be mutable. It is compared
    // before a start, so good = 0 fails at once.
    return [good, fail, started = 0](const std::function<void()>& work) mutable {
        if (started == good)
            fail();
        ++started;
        return std::thread(work);
    };
}

// What std::thread throws at the system's thread limit, and without memory.
void noThread() {
    throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
}
void noMemory() {
    throw std::bad_alloc();
}

TEST(WorkerThreads, AFailedStartLeavesTheThreadsThatStarted) {
    struct Case {
        const char* name;
        int good;
        void (*fail)();
    };
    const Case cases[] = {
        {"no thread at all", 0, noThread},
        {"the system's limit after two", 2, noThread},
        {"no memory for the first", 0, noMemory},
        {"no memory after three", 3, noMemory},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::atomic<int> ran{0};
        std::vector<std::thread> threads;
        EXPECT_NO_THROW(threads = StartWorkerThreads(
                            8, [&] { ++ran; }, FailingAfter(c.good, c.fail)));
        EXPECT_EQ(threads.size(), static_cast<std::size_t>(c.good));
        // Joining comes before the counter is read, so the work has finished; destroying an
        // unjoined thread would end the program.
        for (std::thread& t : threads)
            t.join();
        EXPECT_EQ(ran.load(), c.good);
    }
}

TEST(WorkerThreads, StartsAllWhenTheSystemGivesThem) {
    std::atomic<int> ran{0};
    std::vector<std::thread> threads = StartWorkerThreads(5, [&] { ++ran; });
    EXPECT_EQ(threads.size(), 5u);
    for (std::thread& t : threads)
        t.join();
    EXPECT_EQ(ran.load(), 5);
    EXPECT_TRUE(StartWorkerThreads(0, [&] { ++ran; }).empty());
}

// "One per processor" counts the processors the program may run on: pinned to
// one (taskset -c 3), a run starts no helper that would only wait for it.
TEST(WorkerThreads, OnePerProcessorCountsTheProcessorsAllowed) {
    cpu_set_t before;
    ASSERT_EQ(sched_getaffinity(0, sizeof before, &before), 0);
    int first = 0;
    while (!CPU_ISSET(first, &before))
        ++first;
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(first, &one);
    ASSERT_EQ(sched_setaffinity(0, sizeof one, &one), 0);
    EXPECT_EQ(ThreadsFor(0), 1);
    EXPECT_EQ(ThreadsFor(4), 4); // asked for: as asked
    ASSERT_EQ(sched_setaffinity(0, sizeof before, &before), 0);
    EXPECT_EQ(ThreadsFor(0), CPU_COUNT(&before));
}

// Each task runs once, on a thread numbered within the team, for any size
// of job (fewer tasks than threads too), job after job on the same team.
TEST(WorkerThreads, ATeamRunsEachTaskOnceOnANumberedThread) {
    for (int threads : {1, 2, 5, 16}) {
        SCOPED_TRACE(threads);
        WorkerTeam team(threads);
        EXPECT_EQ(team.Size(), threads);
        for (int count : {0, 1, 3, 1000}) {
            SCOPED_TRACE(count);
            std::vector<std::atomic<int>> runs(static_cast<std::size_t>(count));
            std::atomic<bool> numbered{true};
            team.ForEach(count, [&](int i, int thread) {
                ++runs[static_cast<std::size_t>(i)];
                if (thread < 0 || thread >= team.Size())
                    numbered = false;
            });
            for (const std::atomic<int>& r : runs)
                EXPECT_EQ(r.load(), 1);
            EXPECT_TRUE(numbered.load());
        }
    }
}

} // namespace
} // namespace orv
