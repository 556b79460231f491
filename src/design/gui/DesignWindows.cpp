// The windows of this subsystem, registered into the hooks at start-up:
// the designs window and the wizard.
// Each window adds its own line to RegisterDesignWindows; see ui/WindowHooks.h.
#include "design/gui/DesignsForm.h"
#include "design/gui/WizardForm.h"
#include "ui/CommandRegistry.h"
#include "ui/WindowHooks.h"

namespace trovalin {

void RegisterDesignCommands() {
  GiveMainWindowCommand("mnuDesignsForm", MenuCommand("Evaluate &Alternative Designs", QKeySequence("Ctrl+E"),
                                                      "Evaluate alternative flume designs  ",
                                                      [] { CallHook(Commands().mnuDesignsForm_Click); }));
}

void RegisterDesignWindows() {
  RegisterDesignCommands();
  DocWindows().DesignsForm = [] { DesignsForm::ShowModal(MainWindowWidget()); };
  Openers().WizardForm = []() -> QWidget* { return WizardForm::Instance(); };
  DocWindows().UnloadWizardForm = [] { WizardForm::Unload(); };
  DocWindows().GiveBackWizardDisplayChoices = [] {
    if (WizardForm* w = WizardForm::Loaded()) w->GiveBackDisplayChoices();
  };
}

}  // namespace trovalin
