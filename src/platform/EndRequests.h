#pragma once
// The requests to end the program that come as signals: SIGTERM (a system
// shut-down, a logout without a session manager, kill, a service stop) and
// SIGHUP (the terminal goes). A signal may come in the middle of anything, so
// its handler only writes the signal's number into a pipe; the event loop
// watches the pipe's other end and ends the program the ordinary way. (A
// signalfd would need the signals blocked in every thread, and the window
// system's own threads are running before the program is asked.)
#include <vector>

namespace trovalin {

// Catches SIGTERM and SIGHUP from now on. Returns the pipe's reading end,
// which never blocks; the same on every call until ReleaseEndRequests. -1 when
// no pipe could be made: the signals then keep the action they had.
int CatchEndRequests();

// The signals caught since the last call, in the order they came.
std::vector<int> TakeEndRequests();

// The actions the signals had before CatchEndRequests come back, and the pipe
// closes with whatever it still holds.
void ReleaseEndRequests();

}  // namespace trovalin
