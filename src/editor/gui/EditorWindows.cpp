// The windows of this subsystem, registered into the hooks at start-up:
// the dimensions window, the cross-section editor, the property dialogs
// and the drawing page.
// Each window adds its own line to RegisterEditorWindows; see ui/WindowHooks.h.
#include "editor/gui/FlumeDrawingForm.h"
#include "editor/gui/PropertyWindows.h"
#include "editor/gui/SectionForm.h"
#include "ui/WindowHooks.h"

namespace trovalin {

void RegisterEditorWindows() {
  // The cross-section editor, as the dimensions window's section buttons open it.
  Openers().CmdEditSection_Click = [](int section) { EditFlumeSection(section); };
  DocWindows().FlumeDrawingForm = [](const std::string& destination) {
    FlumeDrawingForm form(MainWindowWidget());
    form.SetDestination(destination);
    form.exec();
  };
  RegisterPropertyWindows();
}

}  // namespace trovalin
