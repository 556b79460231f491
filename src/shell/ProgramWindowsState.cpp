/*
 * Puts every piece of program-wide state back to its starting value in one call. The core's state
 * goes first, taking the decimal separator; then each windows-layer record and hook set is
 * overwritten with a default-constructed value.
 */
#include "shell/ProgramWindowsState.h"

#include "program/ProgramState.h"
#include "shell/DocumentCommands.h"
#include "shell/LoadDBForm.h"
#include "shell/Startup.h"
#include "ui/CommandRegistry.h"
#include "ui/ErrorReporter.h"
#include "ui/WindowHooks.h"

namespace trovalin {

void ResetProgramWindowsState(char decimalSeparator) {
  ResetProgramState(decimalSeparator);
  Openers() = WindowOpeners{};
  ForgetMainWindowCommands();
  Commands() = ShellCommands{};
  DocWindows() = DocumentWindows{};
  SetErrorReporterHooks({});
  ClearProgramExitRequest();
  ImportCommandHooks() = ImportHooks{};
  MainWindow() = MainWindowLink{};
  OpenStep() = OpenStepState{};
  Startup() = StartupState{};
}

}  // namespace trovalin
