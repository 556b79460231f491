// The windows of this subsystem, registered into the hooks at start-up:
// the dimensions window, the cross-section editor, the property dialogs
// and the drawing page.
// Each window adds its own line to RegisterEditorWindows; see ui/WindowHooks.h.
#include "ui/WindowHooks.h"

namespace trovalin {

void RegisterEditorWindows() {}

}  // namespace trovalin
