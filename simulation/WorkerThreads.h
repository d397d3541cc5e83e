// Starting the sampling's helper threads, with fewer when the system gives
// fewer.
#pragma once

#include <functional>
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

} // namespace orv
