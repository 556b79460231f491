#include "program/ProgramState.h"

#include "editor/SketchWindow.h"
#include "model/AppSettings.h"
#include "model/AppState.h"
#include "model/CommandLine.h"
#include "model/Document.h"
#include "model/GlobalTables.h"
#include "model/Installation.h"
#include "model/UndoStack.h"
#include "model/Units.h"
#include "platform/HelpFile.h"
#include "printing/ReportFiles.h"

namespace trovalin {

void ResetProgramState(char decimalSeparator) {
  // Every piece as it is constructed, then the steps of start-up that need
  // nothing from outside, in start-up's order: the tables before the
  // defaults, whose unit factors and calibrations they hold.
  App() = AppState{};
  Document() = FlumeDocument{};
  Undo() = UndoControl{};
  CommandLine() = CommandLineState{};
  Installation() = InstallationConfig{};
  Tables() = GlobalTables{};
  Units() = DisplayUnits{};
  Settings() = AppSettings{};
  Sketches() = SketchGlobals{};
  PrintServices() = PrintServiceState{};
  HelpFilePath().clear();
  InitGlobalTables(decimalSeparator);
  SetDefaultAppSettings();
  SetDefaultInstallationConfig();
}

}  // namespace trovalin
