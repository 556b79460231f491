/*
 * Turns SIGTERM and SIGHUP into bytes that the event loop reads. CatchEndRequests makes a
 * non-blocking pipe, installs a handler that writes the signal's number into it, and keeps the
 * actions the signals had before. TakeEndRequests drains the pipe's reading end, and
 * ReleaseEndRequests puts the old actions back and closes both ends. A second CatchEndRequests
 * only returns the same reading end.
 */
#include "platform/EndRequests.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

namespace trovalin {

namespace {

constexpr int kSignals[] = {SIGTERM, SIGHUP};

// What the handler may touch: the pipe's writing end, nothing else.
volatile std::sig_atomic_t writeEnd = -1;
int readEnd = -1;
// In the order of kSignals: index 0 for SIGTERM, 1 for SIGHUP.
struct sigaction previous[2];

extern "C" void OnEndSignal(int signal) {
  // Kept and put back because the write may change the errno of whatever code the signal
  // interrupted.
  const int saved = errno;
  const unsigned char number = static_cast<unsigned char>(signal);
  // A full pipe drops the number: enough requests are waiting already.
  [[maybe_unused]] const ssize_t written = ::write(writeEnd, &number, 1);
  errno = saved;
}

}  // namespace

int CatchEndRequests() {
  if (readEnd >= 0) return readEnd;
  int ends[2];
  // Non-blocking at both ends: the handler's write can never hang, and a read of an empty pipe
  // fails at once, which ends the loop in TakeEndRequests.
  if (::pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0) return -1;
  readEnd = ends[0];
  writeEnd = ends[1];
  struct sigaction action{};
  action.sa_handler = OnEndSignal;
  action.sa_flags = SA_RESTART;
  sigemptyset(&action.sa_mask);
  // Both signals are held off while the handler runs, so one handler never interrupts the other.
  for (int s : kSignals) sigaddset(&action.sa_mask, s);
  for (int i = 0; i < 2; ++i) ::sigaction(kSignals[i], &action, &previous[i]);
  return readEnd;
}

std::vector<int> TakeEndRequests() {
  std::vector<int> taken;
  if (readEnd < 0) return taken;
  unsigned char numbers[64];
  for (;;) {
    const ssize_t n = ::read(readEnd, numbers, sizeof numbers);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    taken.insert(taken.end(), numbers, numbers + n);
  }
  return taken;
}

void ReleaseEndRequests() {
  if (readEnd < 0) return;
  for (int i = 0; i < 2; ++i) ::sigaction(kSignals[i], &previous[i], nullptr);
  ::close(writeEnd);
  ::close(readEnd);
  // Set back so that a later CatchEndRequests makes a new pipe.
  writeEnd = -1;
  readEnd = -1;
}

}  // namespace trovalin
