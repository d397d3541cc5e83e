// Holding a display for a minimum time.
#pragma once

#include <chrono>
#include <cstdint>

namespace orv {

// A point in time on a clock that never goes back.
struct TimeMark {
    std::chrono::steady_clock::time_point At = std::chrono::steady_clock::now();
};

// Records the current time in the mark.
void MarkTime(TimeMark& mark);

// Returns once `milliseconds` have passed since the mark (busy wait, no
// event processing).
void WaitSinceMark(const TimeMark& mark, std::int32_t milliseconds);

// Milliseconds since the mark.
double MillisecondsSince(const TimeMark& mark);

} // namespace orv
