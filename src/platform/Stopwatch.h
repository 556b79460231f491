#pragma once
// One stopwatch for the whole program, on a monotonic clock so that a change
// of the system time cannot disturb a measurement or a timed wait.
#include <cstdint>
#include <string_view>

namespace trovalin {

// The prompt and mode are the caller's bookkeeping and change nothing.
void StartStopwatch(std::string_view prompt, int16_t mode);
// Seconds since the last start (since the clock's origin before any start).
float GetElapsedSeconds();

// Seconds on the monotonic clock, for timed waits.
double MonotonicSeconds();

}  // namespace trovalin
