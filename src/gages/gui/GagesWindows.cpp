// The windows of this subsystem, registered into the hooks at start-up:
// the wall-gage, calibration, printer-setup and report windows.
// Each window adds its own line to RegisterGagesWindows; see ui/WindowHooks.h.
#include "ui/WindowHooks.h"

namespace trovalin {

void RegisterGagesWindows() {}

}  // namespace trovalin
