// The windows of this subsystem, registered into the hooks at start-up:
// the rating tables and graphs, the rating equation and the
// measured-data comparison.
// Each window adds its own line to RegisterRatingWindows; see ui/WindowHooks.h.
#include "ui/WindowHooks.h"

namespace trovalin {

void RegisterRatingWindows() {}

}  // namespace trovalin
