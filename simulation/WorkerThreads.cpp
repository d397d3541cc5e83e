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
    // Numbered in the order they run.
    helpers_ = StartWorkerThreads(threads - 1, [this] { serve(numbered_.fetch_add(1) + 1); });
}

WorkerTeam::~WorkerTeam() {
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        quit_ = true;
    }
    wake_.notify_all();
    for (std::thread& t : helpers_)
        t.join();
}

void WorkerTeam::serve(int thread) {
    std::uint64_t seen = 0;
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        wake_.wait(lock, [&] { return quit_ || generation_ != seen; });
        if (quit_)
            return;
        seen = generation_;
        const std::function<void(int)>* job = job_;
        lock.unlock();
        (*job)(thread);
        lock.lock();
        if (--running_ == 0)
            finished_.notify_all();
    }
}

void WorkerTeam::Together(const std::function<void(int)>& helper,
                          const std::function<void()>& own) {
    if (helpers_.empty()) {
        own();
        return;
    }
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        job_ = &helper;
        running_ = static_cast<int>(helpers_.size());
        ++generation_;
    }
    wake_.notify_all();
    own();
    std::unique_lock<std::mutex> lock(mutex_);
    finished_.wait(lock, [&] { return running_ == 0; });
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
    std::atomic<int> next{0};
    const auto take = [&](int thread) {
        for (int i = next.fetch_add(1, std::memory_order_relaxed); i < count;
             i = next.fetch_add(1, std::memory_order_relaxed))
            task(i, thread);
    };
    Together(take, [&] { take(0); });
}

} // namespace orv
