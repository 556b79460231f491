// The windows of this subsystem, registered into the hooks at start-up:
// the dimensions window, the cross-section editor, the property dialogs
// and the drawing page.
// Each window adds its own line to RegisterEditorWindows; see ui/WindowHooks.h.
#include "editor/gui/FlumeDrawingForm.h"
#include "ui/WindowHooks.h"

namespace trovalin {

void RegisterEditorWindows() {
  DocWindows().FlumeDrawingForm = [](const std::string& destination) {
    FlumeDrawingForm form(MainWindowWidget());
    form.SetDestination(destination);
    form.exec();
  };
}

}  // namespace trovalin
