#pragma once
// The program's state for the tests that run the whole program (the main
// window with every window registered behind its hooks): as at start-up, the
// file dialogs starting in the test's own folder; and cleared again after.
#include <QString>

#include "model/AppSettings.h"
#include "model/AppState.h"
#include "model/Document.h"
#include "model/Units.h"
#include "shell/MDIForm1.h"
#include "ui/WindowHooks.h"

namespace trovalin::test {

inline void StartWholeProgram(const QString& folder) {
  Units() = DisplayUnits{};
  SetUnitFactors(0, 0, 0);
  Document() = FlumeDocument{};
  Settings() = AppSettings{};
  App().LastFolder = folder.toStdString() + "/";
  App().UserName = "A. Field";
  App().WizardActive = 0;
  Openers() = WindowOpeners{};
  Commands() = ShellCommands{};
  DocWindows() = DocumentWindows{};
  RegisterProgramWindows();
}

inline void EndWholeProgram() {
  Openers() = WindowOpeners{};
  Commands() = ShellCommands{};
  DocWindows() = DocumentWindows{};
  Document() = FlumeDocument{};
  App().WizardActive = 0;
}

}  // namespace trovalin::test
