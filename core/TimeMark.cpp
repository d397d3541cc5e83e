/*
 * Measures elapsed time on the steady clock, so changing the system time does not disturb a wait.
 */
#include "TimeMark.h"

#include <thread>

namespace orv {

void MarkTime(TimeMark& mark) {
    mark.At = std::chrono::steady_clock::now();
}

double MillisecondsSince(const TimeMark& mark) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - mark.At)
        .count();
}

void WaitSinceMark(const TimeMark& mark, std::int32_t milliseconds) {
    // The clock is read again after each sleep of at most 2 ms; a mark already old enough returns
    // at once.
    for (double left = milliseconds - MillisecondsSince(mark); left > 0;
         left = milliseconds - MillisecondsSince(mark))
        std::this_thread::sleep_for(std::chrono::duration<double, std::milli>(left < 2 ? left : 2));
}

} // namespace orv
