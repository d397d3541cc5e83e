// Starting the run's helper threads, with fewer when the system gives fewer,
// and the team of them that every stage of a run shares.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

namespace orv {

// How one thread is started (std::thread's own way unless a test replaces it).
using ThreadStart = std::function<std::thread(const std::function<void()>&)>;

std::thread StartThread(const std::function<void()>& work);

// Starts up to `count` threads that each run `work` and returns those that
// started.  Starting one can fail: std::system_error when the system has no
// thread to give (its limit, no memory for a stack), std::bad_alloc when no
// memory is left for the thread's state or the list.  Starting stops at the
// first failure; the threads that did start and the caller then share the
// work, so a run only takes longer.
std::vector<std::thread> StartWorkerThreads(int count, const std::function<void()>& work,
                                            const ThreadStart& start = StartThread);

// The threads of one run: up to `threads` - 1 helpers started once (fewer
// when the system refuses some, see StartWorkerThreads) and the thread that
// made the team, which takes part in every job.  A job's results never
// depend on how many threads the team has: each task writes only what is its
// own.  One job at a time, from the thread that made the team.
class WorkerTeam {
public:
    explicit WorkerTeam(int threads);
    ~WorkerTeam();
    WorkerTeam(const WorkerTeam&) = delete;
    WorkerTeam& operator=(const WorkerTeam&) = delete;

    // The helpers and the calling thread.
    int Size() const { return static_cast<int>(helpers_.size()) + 1; }

    // task(0, t) .. task(count - 1, t), each once, on any of the team's
    // threads; t (0 .. Size() - 1) names the thread, for working memory of
    // its own.  Returns when every one has returned.
    void ForEach(int count, const std::function<void(int index, int thread)>& task);

    // Every helper runs helper(t) (t = 1 .. Size() - 1) while the calling
    // thread runs `own`; returns when all have returned.
    void Together(const std::function<void(int thread)>& helper, const std::function<void()>& own);

private:
    void serve(int thread);

    // A job is handed on by counting up `generation_`, which the helpers wait
    // on (a futex each: woken together, they take no lock one after the
    // other); `running_` counts the helpers still at it.
    const std::function<void(int)>* job_ = nullptr;
    std::atomic<std::uint32_t> generation_{0};
    std::atomic<int> running_{0};
    std::atomic<bool> quit_{false};
    std::atomic<int> numbered_{0};
    // The helpers that have not yet left the team for good, shared with
    // them: the team ends once they have all left, without waiting for
    // their threads to end (which takes the system about 0.1 ms a thread).
    struct Leaving {
        std::atomic<int> Left{0};
    };
    std::shared_ptr<Leaving> leaving_ = std::make_shared<Leaving>();
    std::vector<std::thread> helpers_;
};

// One per processor the process may run on when `asked` is 0 or less, else `asked`.
int ThreadsFor(int asked);

} // namespace orv
