/*
 * Keeps one program-wide start time in milliseconds of the steady clock, which StartStopwatch sets
 * and GetElapsedSeconds subtracts from the current reading.
 */
#include "platform/Stopwatch.h"

#include <chrono>

namespace trovalin {

namespace {
int64_t StopwatchStart = 0;  // milliseconds on the monotonic clock

int64_t TickCount() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}
}  // namespace

void StartStopwatch(std::string_view, int16_t) { StopwatchStart = TickCount(); }

// Example: 1500 ms since the start gives 1.5.
float GetElapsedSeconds() { return static_cast<float>(static_cast<double>(TickCount() - StopwatchStart) / 1000.0); }

double MonotonicSeconds() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace trovalin
