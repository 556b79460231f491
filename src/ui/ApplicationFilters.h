#pragma once
// The event filters that sit on the application object and so see every
// event of every window: the one routine that installs them, in their order.
// The program's main and the window tests' main both call it, so a window
// under test meets the same filters as in the program.
//
// Not here: filters that serve one window or one control (those are installed
// on it), and the filters a passing mode puts on the application while it
// lasts and takes off again (a what's-this drag, a running design search, a
// wizard step waiting for its dialog).
namespace trovalin {

// Installs every application filter once; later calls do nothing. Needs the
// application object.
void InstallApplicationFilters();

}  // namespace trovalin
