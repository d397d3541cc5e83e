// The sampling when the system refuses threads: this program's own
// pthread_create (found before the C library's) fails with EAGAIN, as at the
// system's thread limit, once a set number of threads has started.
#include "simulation/Run.h"

#include "TestEstimates.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <pthread.h>

#include <atomic>
#include <cerrno>

namespace {

// Threads still to be allowed; below 0 every start succeeds.
std::atomic<int> allowedStarts{-1};
std::atomic<int> refusedStarts{0};

} // namespace

extern "C" int pthread_create(pthread_t* thread, const pthread_attr_t* attr,
                              void* (*routine)(void*), void* arg) {
    using Create = int (*)(pthread_t*, const pthread_attr_t*, void* (*)(void*), void*);
    static const auto next = reinterpret_cast<Create>(dlsym(RTLD_NEXT, "pthread_create"));
    int left = allowedStarts.load();
    while (left >= 0) {
        if (left == 0) {
            ++refusedStarts;
            return EAGAIN;
        }
        if (allowedStarts.compare_exchange_weak(left, left - 1))
            break;
    }
    return next(thread, attr, routine, arg);
}

namespace orv {
namespace {

std::vector<double> Totals(const ResultStore& store, int n) {
    std::vector<double> v;
    for (int k = 0; k < n; ++k)
        v.push_back(store.GetTotal(k));
    return v;
}

TEST(ThreadLimit, SamplingWithFewerThreadsThanAskedGivesTheSameTotals) {
    const Estimate e = test::MixedEstimate(40);
    ResultStore reference;
    RandomSeed referenceSeed{4242u};
    ASSERT_FALSE(SampleTotalsReference(e, 40000, referenceSeed, reference, {}).Stopped);
    for (int allowed : {0, 1, 3}) {
        SCOPED_TRACE(allowed);
        ResultStore store;
        RandomSeed seed{4242u};
        refusedStarts = 0;
        allowedStarts = allowed;
        const SamplingOutcome out = SampleTotals(e, 40000, seed, store, {}, RunOptions{8});
        allowedStarts = -1;
        EXPECT_GT(refusedStarts.load(), 0); // the limit was met
        EXPECT_FALSE(out.Stopped);
        EXPECT_EQ(out.IterationsDone, 40000);
        EXPECT_EQ(seed, referenceSeed);
        EXPECT_EQ(Totals(store, 40000), Totals(reference, 40000));
    }
}

TEST(ThreadLimit, AWholeRunCompletesWithoutAnyHelperThread) {
    const Estimate e = test::MixedEstimate(10);
    SimulationSettings settings;
    settings.Iterations = 5000;
    RandomSeed seed{7u};
    ResultStore store;
    SimulationResult result;
    allowedStarts = 0;
    const RunStatus status = RunSimulation(e, settings, seed, store, result, {}, RunOptions{4});
    allowedStarts = -1;
    EXPECT_EQ(status, RunStatus::Completed);
    EXPECT_EQ(result.IterationsRun, 5000);
}

} // namespace
} // namespace orv
