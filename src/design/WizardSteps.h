#pragma once
// The flume wizard's rules, apart from its window: the nine steps' texts and
// checklist, which buttons are enabled, which layout a step uses, what Next,
// Back and Finish do, and the placements of the compact layout. The window
// supplies the commands a step runs (WizardStepCommands) and shows the state.
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace trovalin {

constexpr int kWizardSteps = 9;

// Texts shown by the window.
extern const char* const kWizardCaption;        // "Flume Wizard"
extern const char* const kWizardCloseQuestion;  // asked before a close by the user
std::string WizardStepTitle(int step);           // "Instructions:  Step N"
// The texts of the nine steps (lines joined by CR LF); empty outside 1..9.
const std::string& WizardInstruction(int step);
const std::string& WizardHint(int step);
// The checklist's caption of a step, as the window shows it.
const std::string& WizardChecklistCaption(int step);

// The two layouts; 0 (never set) counts as the full one.
enum class WizardLayoutMode : int16_t { Unset = 0, Compact = 1, Full = 2 };
// The layout a step asks for when it is shown; none keeps the current one.
std::optional<WizardLayoutMode> WizardStepLayout(int step);

// Which dialog or command a step opens.
enum class WizardStepKind {
  UserName,        // 1: the user-name input box
  Units,           // 2: the units dialog
  PropertiesTab,   // 3, 6: "Flume Properties & Canal Data" on a given tab
  None,            // 4: the profile is edited in the dimensions window
  ApproachSection, // 5: the cross-section editor from the approach section
  FlumeDataTab,    // 7, 8: "Flume Properties, Canal Data, & Design Requirements" on a given tab
  SaveAs           // 9: Save As; on success the wizard closes
};
struct WizardStepAction {
  WizardStepKind kind = WizardStepKind::None;
  std::string tab;  // the tab the property dialogs open on, as a number in text
};
WizardStepAction WizardActionOf(int step);

// What the steps run. Each may be left empty: that step then does nothing.
struct WizardStepCommands {
  std::function<void()> UserName;
  std::function<void()> Units;
  std::function<void(const std::string& tab)> SetPropertiesTab;
  std::function<void()> PropertiesDialog;
  std::function<void(const std::string& tab)> SetFlumeDataTab;
  std::function<void()> FlumeDataDialog;
  std::function<void(int section)> EditSection;  // 0 approach, 1 control, 2 tailwater
  std::function<bool()> SaveAs;                   // true when the flume was saved
  // The wizard's own window: -1 topmost, 0 back among the normal windows.
  std::function<void(int16_t mode)> SetTopmost;
  // The dimensions window's water-surface boxes (0 max, 1 min): 0 off, 1 on.
  std::function<void(int index, int value)> SetShowWSPChk;
  // What such a box shows: 0 off (also without the window), else on.
  std::function<int(int index)> ShowWSPChkValue;
  // Unloads the wizard from code (after a successful save): no question.
  std::function<void()> Unload;
};

// The state of the steps: the current step and the checklist.
class WizardSteps {
 public:
  int Step() const { return step_; }
  bool Checked(int step) const;

  bool CancelEnabled() const { return true; }
  bool BackEnabled() const { return step_ > 1; }
  bool NextEnabled() const { return step_ < kWizardSteps; }
  bool FinishEnabled() const { return step_ == kWizardSteps; }

  // Runs the current step, ticks it (whether its dialog was confirmed or
  // not; step 9 closes the wizard instead) and moves on.
  void Next(const WizardStepCommands& commands);
  // One step back; the new current step is unticked, the data stays.
  void Back();
  // Jumps to step 9 and runs it; true when the flume was saved.
  bool Finish(const WizardStepCommands& commands);

  // Runs the action of a step; true only for a successful save at step 9.
  static bool Run(int step, const WizardStepCommands& commands);
  // What showing a step does to the dimensions window: step 1 unticks both
  // water-surface boxes, so that no profile is drawn while data is entered,
  // and remembers those that were ticked.
  void Showing(int step, const WizardStepCommands& commands);
  // What leaving the wizard does: the boxes that step 1 unticked are ticked
  // again, so a wizard left without a saved flume changes none of the user's
  // display choices (a saved flume has had both ticked already).
  void Leaving(const WizardStepCommands& commands);

 private:
  int step_ = 1;
  std::array<bool, 2> wspUnticked_{};  // by box: 0 max, 1 min
  std::array<bool, kWizardSteps + 1> checked_{};
};

// Left, top, height and width of a window or control, in pixels.
struct ControlPlacement {
  double Left = 0, Top = 0, Height = 0, Width = 0;
  bool operator==(const ControlPlacement&) const = default;
};

// Where the compact wizard docks on the dimensions window's section tabs:
// centred on the tabs' height, 1.5 tab lefts into the dimensions window, but
// never higher than the bottom of the profile picture, whose boxes the step
// asks the user to edit (on a small screen the tabs are lower than the
// wizard). The compact controls themselves are placed by the window's layouts.
struct WizardDockInput {
  // The tabs' top on the screen, their height, and their left edge within the
  // dimensions window, whose left edge on the screen is given.
  double TabScreenTop = 0, TabHeight = 0, TabLeft = 0, DimsScreenLeft = 0;
  // The profile picture's lower edge on the screen.
  double ProfileScreenBottom = 0;
};
ControlPlacement DockWizardOnSectionTabs(const WizardDockInput& in, double width, double height);

// Where a step's dialog and the wizard stand while the dialog is open, so
// that the dialog leaves the step's instructions in view (on a small screen
// the dialogs, placed at the left, reach over the wizard at the right). All
// rectangles are frames on the screen, in pixels.
struct StepDialogRoom {
  ControlPlacement Area;          // the screen's usable area
  ControlPlacement Dialog;        // where the dialog placed itself, at its size
  double MinWidth = 0, MinHeight = 0;  // the least size its layout needs, frame included
  ControlPlacement Wizard;        // the wizard's frame
  ControlPlacement Instructions;  // the heading and the lines of the step's instructions
  // Where no place shows them all: the height of a line, and the least height
  // to keep in view (the heading and the first paragraph).
  double LineHeight = 0, LeastHeight = 0;
};
struct StepDialogPlaces {
  ControlPlacement Dialog;  // the dialog's frame (moved, and made smaller only when it must)
  double WizardLeft = 0, WizardTop = 0;  // the wizard's frame, moved only when it must
  bool Clear = false;  // false: no arrangement on this screen leaves the instructions in view
  double ShownHeight = 0;  // how much of the instructions, from their top, stays in view
};
// The dialog stays where it is when it leaves the instructions clear. Else
// it moves the least distance, at its size and then at its least size, to a
// place on the screen clear of them; failing that the wizard moves too, its
// instructions on the screen beside, above or below the dialog and its title
// bar on the screen. Where the screen is too small for all of them, the same
// for as many of their lines as it has room for, down to the least height.
// With no such place both stay as they are.
StepDialogPlaces ArrangeStepDialog(const StepDialogRoom& room);

// Where the wizard first stands: near the right edge, at 0.4 of the height.
ControlPlacement WizardLoadPlacement(double screenWidth, double screenHeight, double width, double height);

}  // namespace trovalin
