#pragma once
// One stopwatch for the whole program, on a monotonic clock so that a change
// of the system time cannot disturb a measurement or a timed wait.
#include <cstdint>
#include <functional>
#include <string_view>
#include <utility>

namespace trovalin {

// The prompt and mode are the caller's bookkeeping and change nothing.
void StartStopwatch(std::string_view prompt, int16_t mode);
// Seconds since the last start (since the clock's origin before any start).
float GetElapsedSeconds();

// Seconds on the monotonic clock, for timed waits.
double MonotonicSeconds();

// The monotonic clock, in seconds, of something that paces itself or waits:
// a test sets a clock of its own to step time as it likes, and an empty one
// gives the monotonic clock back. A time read from one clock means nothing on
// the next (a test's clock may stand far ahead of a machine just started), so
// a replacement drops every time kept from the clock it replaces: the owner
// drops its own at once, and a keeper it cannot reach notes Replacements()
// with its time and drops the time once the clock has been replaced since.
class ReplaceableClock {
 public:
  double operator()() const { return clock_ ? clock_() : MonotonicSeconds(); }
  void Set(std::function<double()> clock) {
    clock_ = std::move(clock);
    ++replacements_;
  }
  unsigned Replacements() const { return replacements_; }

 private:
  std::function<double()> clock_;
  unsigned replacements_ = 0;
};

}  // namespace trovalin
