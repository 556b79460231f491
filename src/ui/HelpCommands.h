#pragma once
// Help for any window: a topic by its context number (with the hourglass), and
// the pop-up of a what's-this number where the mouse is, ending a what's-this
// drag of `dragged`. The main window registers its own handling (which ends
// its toolbar's what's-this drag); without it the help viewer is asked directly.
#include <cstdint>

class QWidget;

namespace trovalin {

void ShowHelpTopic(int32_t contextNumber);
void ShowHelpPopup(int32_t whatsThisNumber, QWidget* dragged);

}  // namespace trovalin
