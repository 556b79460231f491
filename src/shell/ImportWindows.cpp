/*
 * Fills the hook tables through which the units dialog, the open dialog with flume summary and the
 * database import reach the main window and the document commands. Each entry is a lambda that
 * forwards to a shell routine.
 */
#include "shell/ImportWindows.h"

#include "shell/DocumentCommands.h"
#include "shell/LoadDBForm.h"
#include "shell/MDIForm1.h"
#include "shell/OpenFlumeForm.h"
#include "shell/UnitsForm.h"

namespace trovalin {

void RegisterImportWindows() {
  Openers().UnitsForm = [] { UnitsForm::ShowModal(MainForm()); };
  Commands().mnuConvert_Click = [] { mnuConvert_Click(MainForm()); };
  DocWindows().OpenFlumeForm = [] {
    OpenStepState& step = OpenStep();
    // The dialog writes its path and cancel flag into the shared open step, which
    // ChooseFlumeFileToOpen reads once this hook returns.
    OpenFlumeForm::Choose(MainForm(), step.ChosenFlumePath, step.OpenCancelled);
  };
  DocWindows().UnloadOpenFlumeForm = [] { OpenFlumeForm::Unload(); };

  ImportHooks& hooks = ImportCommandHooks();
  hooks.CloseFlume = [] { return mnuClose_Click(); };
  hooks.CloseSplash = [] {
    if (MainWindow().CloseSplash) MainWindow().CloseSplash();
  };
  hooks.UnloadFlumeForms = [] { UnloadFlumeForms(); };
  hooks.SetFlumeOpenState = [](bool open, bool updateRecent) { SetFlumeOpenState(open, updateRecent); };
  hooks.ShowDimensionsWindow = [] {
    if (MainWindow().ShowDimensionsWindow) MainWindow().ShowDimensionsWindow();
  };
}

}  // namespace trovalin
