// The windows of this subsystem, registered into the hooks at start-up:
// the designs window and the wizard.
// Each window adds its own line to RegisterDesignWindows; see ui/WindowHooks.h.
#include "design/gui/DesignsForm.h"
#include "ui/WindowHooks.h"

namespace trovalin {

void RegisterDesignWindows() { DocWindows().DesignsForm = [] { DesignsForm::ShowModal(MainWindowWidget()); }; }

}  // namespace trovalin
