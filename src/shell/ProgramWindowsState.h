#pragma once
// The one reset of the whole program: the core's state (program/ProgramState)
// and what the windows layer keeps beside it, the hooks through which the
// subsystems' windows and commands are reached, the error box's hooks and
// its request to end, and the shell's own records of start-up, the Open step,
// the import and the main window's link.
//
// Not here: the windows themselves (they are unloaded, never reset), the
// user-interface host, and the clocks.
namespace trovalin {

// Puts the program back as a fresh start leaves it before it reads anything
// from outside and before any window registers (ResetProgramState for the
// core's part): every hook empty, start-up not done, no main window linked.
void ResetProgramWindowsState(char decimalSeparator);

}  // namespace trovalin
