#pragma once
// The program's state for the tests that run the whole program (the main
// window with every window registered behind its hooks): as a fresh start
// leaves it, the file dialogs starting in the test's own folder and a user
// named; and as fresh again after.
#include <QString>

#include "model/AppState.h"
#include "shell/MDIForm1.h"
#include "shell/ProgramWindowsState.h"

namespace trovalin::test {

inline void StartWholeProgram(const QString& folder, char decimalSeparator = '.') {
  ResetProgramWindowsState(decimalSeparator);
  App().LastFolder = folder.toStdString() + "/";
  App().UserName = "A. Field";
  RegisterProgramWindows();
}

inline void EndWholeProgram() { ResetProgramWindowsState('.'); }

}  // namespace trovalin::test
