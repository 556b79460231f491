#pragma once
// Help for any window: a topic by its context number (with the hourglass), and
// the pop-up of a what's-this number where the mouse is, ending a what's-this
// drag of `dragged`. The main window registers its own handling (which ends
// its toolbar's what's-this drag); without it the help viewer is asked directly.
//
// What's-this numbers: a control's number is its dynamic property
// "WhatsThisHelpID" (set with SetWhatsThisNumber); a control without one has
// the number of its nearest container that has one. A widget that paints
// parts of its own (a sketch with its captions) answers for the part under
// the mouse by deriving from WhatsThisAreas.
#include <cstdint>

class QPoint;
class QWidget;

namespace trovalin {

class HelpViewer;

// The program's one help viewer, made on first use.
HelpViewer* TheHelpViewer();
// The viewer when it exists, else null.
HelpViewer* ExistingHelpViewer();
// Closes the viewer (at shut-down) and hands it to the caller, who deletes
// it: at once where no handler of the viewer runs, else once none does (a
// message box of the viewer may still wait on the stack). The next
// TheHelpViewer() makes a new viewer.
[[nodiscard]] HelpViewer* ReleaseHelpViewer();

void ShowHelpTopic(int32_t contextNumber);
void ShowHelpPopup(int32_t whatsThisNumber, QWidget* dragged);

inline constexpr const char* kWhatsThisProperty = "WhatsThisHelpID";
void SetWhatsThisNumber(QWidget* control, int32_t number);

class WhatsThisAreas {
 public:
  // The number of the painted part under `local` (widget coordinates), 0 for none.
  virtual int32_t WhatsThisNumberAt(const QPoint& local) const = 0;

 protected:
  ~WhatsThisAreas() = default;
};

// The what's-this number for a drop on `target` at the screen point
// `globalPos`: a painted part's, else the control's or its container's; 0
// when none has one. The search stops at the control's window.
int32_t WhatsThisNumberAt(QWidget* target, const QPoint& globalPos);

}  // namespace trovalin
