/*
 * Starts a run's helper threads and hands them one job after another. Each helper sits in serve()
 * until generation_ changes, runs the job that job_ points to and counts itself off in running_,
 * on which Together() waits. ForEach() builds on Together(), its threads drawing task numbers from
 * one shared counter. The destructor uses the same wake-up with quit_ set, then waits for the
 * count in leaving_.
 */
#include "WorkerThreads.h"

#include <atomic>
#include <new>
#include <sched.h>
#include <system_error>

namespace orv {

std::thread StartThread(const std::function<void()>& work) {
    return std::thread(work);
}

std::vector<std::thread> StartWorkerThreads(int count, const std::function<void()>& work,
                                            const ThreadStart& start) {
    std::vector<std::thread> threads;
    try {
        threads.reserve(static_cast<std::size_t>(count > 0 ? count : 0));
        for (int t = 0; t < count; ++t)
            threads.push_back(start(work)); // the room is reserved: no throw after the start
    } catch (const std::system_error&) {
    } catch (const std::bad_alloc&) {
    }
    return threads;
}

int ThreadsFor(int asked) {
    if (asked > 0)
        return asked;
    // The processors this process may run on (taskset, a container's share), not all the
    // machine has: more threads than those only wait for one another.
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (sched_getaffinity(0, sizeof allowed, &allowed) == 0 && CPU_COUNT(&allowed) > 0)
        return CPU_COUNT(&allowed);
    const unsigned hw = std::thread::hardware_concurrency();
    return hw == 0 ? 1 : static_cast<int>(hw);
}

WorkerTeam::WorkerTeam(int threads) {
    // Numbered in the order they run.  Once a helper has left (serve has
    // returned) it touches nothing of the team's but what it shares.
    helpers_ = StartWorkerThreads(threads - 1, [this, leaving = leaving_] {
        // Helpers are numbered from 1, as thread 0 is the caller. The lambda holds its own
        // reference to the leaving counter, so the notify below still has a live object when the
        // team is already gone.
        serve(numbered_.fetch_add(1) + 1);
        leaving->Left.fetch_add(1, std::memory_order_release);
        leaving->Left.notify_one();
    });
}

WorkerTeam::~WorkerTeam() {
    quit_.store(true, std::memory_order_relaxed);
    // The release pairs with the acquire in serve(), so a helper that sees the new generation also
    // sees quit_.
    generation_.fetch_add(1, std::memory_order_release);
    generation_.notify_all();
    const int count = static_cast<int>(helpers_.size());
    for (int left = leaving_->Left.load(std::memory_order_acquire); left != count;
         left = leaving_->Left.load(std::memory_order_acquire))
        leaving_->Left.wait(left, std::memory_order_acquire);
    // Destroying a std::thread that is neither joined nor detached ends the program.
    for (std::thread& t : helpers_)
        t.detach();
}

void WorkerTeam::serve(int thread) {
    // generation_ starts at 0 too, so a helper that gets here only after the first job was
    // announced finds 1 and doesn't wait.
    std::uint32_t seen = 0;
    for (;;) {
        generation_.wait(seen, std::memory_order_acquire);
        seen = generation_.load(std::memory_order_acquire);
        if (quit_.load(std::memory_order_relaxed))
            return;
        (*job_)(thread);
        if (running_.fetch_sub(1, std::memory_order_acq_rel) == 1)
            running_.notify_one();
    }
}

void WorkerTeam::Together(const std::function<void(int)>& helper,
                          const std::function<void()>& own) {
    if (helpers_.empty()) {
        own();
        return;
    }
    job_ = &helper;
    // Set before the generation changes, or a fast helper could count down from the old value.
    running_.store(static_cast<int>(helpers_.size()), std::memory_order_relaxed);
    generation_.fetch_add(1, std::memory_order_release); // publishes job_ and running_
    generation_.notify_all();
    own();
    for (int left = running_.load(std::memory_order_acquire); left != 0;
         left = running_.load(std::memory_order_acquire))
        running_.wait(left, std::memory_order_acquire);
    job_ = nullptr;
}

void WorkerTeam::ForEach(int count, const std::function<void(int, int)>& task) {
    if (count <= 0)
        return;
    if (count == 1 || helpers_.empty()) {
        for (int i = 0; i < count; ++i)
            task(i, 0);
        return;
    }
    // Each thread stops at its first number past the end: 3 tasks on 3 threads leave next at 6.
    std::atomic<int> next{0};
    const auto take = [&](int thread) {
        for (int i = next.fetch_add(1, std::memory_order_relaxed); i < count;
             i = next.fetch_add(1, std::memory_order_relaxed))
            task(i, thread);
    };
    Together(take, [&] { take(0); });
}

} // namespace orv
