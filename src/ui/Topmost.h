#pragma once
// Keeping a window above the program's other windows, or putting it back
// among them, without hiding it or taking the focus. Where a window stands on
// the screen is ui/WindowPlacement.h.
#include <cstdint>

class QWidget;

namespace trovalin {

// -1: stays above every normal window; 0: back among the normal windows; any
// other mode: raised to the top of the normal windows. The window is neither
// hidden nor activated by it (a shown window stays mapped, and the focus
// stays where it is); place and size kept.
void SetWindowTopmost(QWidget* window, int16_t mode);

}  // namespace trovalin
