/*
 * Starts helper threads one at a time and settles for those the system grants; the caller must
 * join them.
 */
#include "WorkerThreads.h"

#include <new>
#include <system_error>

namespace orv {

std::thread StartThread(const std::function<void()>& work) {
    return std::thread(work);
}

std::vector<std::thread> StartWorkerThreads(int count, const std::function<void()>& work,
                                            const ThreadStart& start) {
    std::vector<std::thread> threads;
    try {
        // Reserving first keeps push_back from failing with a thread already running, whose
        // destruction while joinable would end the program.
        threads.reserve(static_cast<std::size_t>(count > 0 ? count : 0));
        for (int t = 0; t < count; ++t)
            threads.push_back(start(work)); // the room is reserved: no throw after the start
    } catch (const std::system_error&) {
    } catch (const std::bad_alloc&) {
    }
    return threads;
}

} // namespace orv
