#pragma once
// The one owner of the program's state. Each piece of it is a named struct in
// the folder of the subsystem it belongs to (the document and its undo
// stack, the units, the name tables, the settings, the installation values,
// the command line, the shell's values in App(), the sketches' drawing flag,
// the print-to-disk choice, the help file's place); this file knows them all
// and puts them back together.
//
// Not here: the user-interface host (whoever runs the core installs it with
// SetHost), the clocks (a test that replaces one puts it back), and what the
// windows layer keeps, which has its own part of the reset above this one.
namespace trovalin {

// Puts every piece of the core's state back as a fresh start of the program
// leaves it before it reads anything from outside: no flume and an empty undo
// stack, the name tables filled with `decimalSeparator`, every setting at its
// default (metric units, user "unknown", the twenty printer calibrations),
// the installation's built-in values, no command line, no help file, and
// neither the wizard nor the designs window open.
void ResetProgramState(char decimalSeparator);

}  // namespace trovalin
