#pragma once
// The hooks through which the main window and the document commands reach the
// windows of the subsystems, and the windows reach the program's commands.
// Neither side includes the other: each subsystem's gui/ folder fills the
// hooks of its own windows at start-up. Every hook carries its name, and a
// test fails on any hook that is still empty once the whole program has
// registered (UnfilledHooks): a hook the program calls is filled by somebody.
//
// Adding a window, for example the rating window:
//  1. Its class lives in src/rating/gui/RatingForm.h/.cpp (the file named after
//     the window; what it computes lives in src/rating/). It includes ui/ and
//     the core, never shell/.
//  2. The subsystem's one registration routine, RegisterRatingWindows() in
//     src/rating/gui/RatingWindows.cpp, sets its hook:
//         Openers().RatingForm = [] { RatingForm form(MainWindowWidget()); form.exec(); };
//     and gives the main window's command that opens it, "mnuRatingTables"
//     (its caption "&Rating Tables && Graphs", Ctrl+R and tool tip), which
//     runs CallHook(Openers().RatingForm). A window with no hook yet gets one
//     here.
//  3. Nothing else: start-up calls every Register...Windows() routine once,
//     before the main window is loaded; the main window puts the command in
//     its menu and on toolbar button 10 by its name (shell/MDIForm1.cpp).
// The window asks for the program's commands through Commands() (the saved
// flume before output, Save As, help) and for the flume's other windows
// through DocWindows(); it never calls the main window itself.
#include <cstdint>
#include <functional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

class QPoint;
class QWidget;

namespace trovalin {

// What every hook has: its name, and whether anybody filled it. Each hook
// that exists is listed, so that UnfilledHooks() can name those nobody filled.
class HookBase {
 public:
  explicit HookBase(const char* name);
  HookBase(const HookBase& other) : HookBase(other.name_) {}
  HookBase& operator=(const HookBase&) { return *this; }
  virtual ~HookBase();
  const char* Name() const { return name_; }
  virtual bool Filled() const = 0;

 private:
  const char* name_;
};

// A hook: a std::function under its own name.
template <class Signature>
class Hook : public std::function<Signature>, public HookBase {
 public:
  explicit Hook(const char* name) : HookBase(name) {}
  Hook(const Hook&) = default;
  Hook& operator=(const Hook& other) {
    // As the function it is: given as a hook, std::function would wrap it.
    std::function<Signature>::operator=(static_cast<const std::function<Signature>&>(other));
    return *this;
  }
  // A function, a lambda or nullptr; a hook given another hook copies its function.
  template <class F, class = std::enable_if_t<!std::is_base_of_v<HookBase, std::decay_t<F>>>>
  Hook& operator=(F&& f) {
    std::function<Signature>::operator=(std::forward<F>(f));
    return *this;
  }
  bool Filled() const override { return static_cast<bool>(*this); }
};

// Runs a hook when it is set.
template <class R, class... Params, class... Args>
void CallHook(const std::function<R(Params...)>& hook, Args&&... args) {
  if (hook) hook(std::forward<Args>(args)...);
}

// The windows of the subsystems, as the main window's menus and toolbar open them.
struct WindowOpeners {
  // Modal windows: each shows its window and returns when it is closed.
  Hook<void()> RatingForm{"RatingForm"};
  Hook<void()> EquationForm{"EquationForm"};
  Hook<void()> MeasuredDataForm{"MeasuredDataForm"};
  Hook<void()> WallGageForm{"WallGageForm"};
  Hook<void()> PrnCalForm{"PrnCalForm"};
  Hook<void()> CalibrateForm{"CalibrateForm"};
  Hook<void()> PrnSetupForm{"PrnSetupForm"};
  Hook<void()> UnitsForm{"UnitsForm"};
  Hook<void()> DefSketchForm{"DefSketchForm"};
  Hook<void()> AboutBox{"AboutBox"};
  // The report window with ReportOption(option) selected first; -1 shows
  // the report its option buttons already hold.
  Hook<void(int option)> ReportForm{"ReportForm"};
  // Closes the start-up splash window when it is still up.
  Hook<void()> CloseSplash{"CloseSplash"};
  // Loads the modeless wizard (if needed) and returns it; the main window
  // shows it and makes it topmost.
  Hook<QWidget*()> WizardForm{"WizardForm"};

  // The flume dimensions window: FlumeDimsForm loads it when needed and
  // returns it (the main window puts it into its MDI area and shows it);
  // LoadedFlumeDimsForm returns it only when it is loaded.
  Hook<QWidget*()> FlumeDimsForm{"FlumeDimsForm"};
  Hook<QWidget*()> LoadedFlumeDimsForm{"LoadedFlumeDimsForm"};
  // Its section editing (0 approach, 1 control, 2 tailwater) and the tab
  // shown on its SectionsTab.
  Hook<void(int section)> CmdEditSection_Click{"CmdEditSection_Click"};
  Hook<int()> CurrentSectionTab{"CurrentSectionTab"};
  // Its water-surface boxes ShowWSPChk(i): 0 off, 1 on, 2 on but not drawable.
  Hook<int(int index)> ShowWSPChkValue{"ShowWSPChkValue"};
  Hook<void(int index, int value)> SetShowWSPChk{"SetShowWSPChk"};
  // Redraws the water-surface profiles of CurrentFlume on it.
  Hook<void()> DrawWaterSurfaceProfiles{"DrawWaterSurfaceProfiles"};
};
WindowOpeners& Openers();

// The program's commands: the document and settings commands the main window
// runs, and those any window may ask for.
struct ShellCommands {
  Hook<void()> mnuNew_Click{"mnuNew_Click"};
  Hook<void()> mnuOpen_Click{"mnuOpen_Click"};
  Hook<void()> mnuConvert_Click{"mnuConvert_Click"};
  Hook<void(int index)> mnuRecent_Click{"mnuRecent_Click"};
  Hook<void()> mnuSave_Click{"mnuSave_Click"};
  Hook<void()> mnuSaveAs_Click{"mnuSaveAs_Click"};
  Hook<void()> mnuClose_Click{"mnuClose_Click"};
  Hook<void()> mnuEditData_Click{"mnuEditData_Click"};
  Hook<void()> mnuFlumeCanalData_Click{"mnuFlumeCanalData_Click"};
  Hook<void()> mnuUserName_Click{"mnuUserName_Click"};  // the user-name input box
  Hook<void()> mnuDesignsForm_Click{"mnuDesignsForm_Click"};
  Hook<void()> mnuUndo_Click{"mnuUndo_Click"};  // both Undo items
  Hook<void()> mnuPrintSetup_Click{"mnuPrintSetup_Click"};
  // "printer" or "clipboard"
  Hook<void(const std::string& destination)> ShowFlumeDrawingOutput{"ShowFlumeDrawingOutput"};
  // The water-surface menu item i: flips its tick and redraws the profiles.
  Hook<void(int index)> mnuShowWSP_Click{"mnuShowWSP_Click"};
  // "&Review Current Design" (Ctrl+D).
  Hook<void()> mnuDesignReview_Click{"mnuDesignReview_Click"};
  Hook<bool()> DoMenuSaveAs{"DoMenuSaveAs"};  // true when the flume was saved
  // The window's request to close: false refuses it (start-up not done).
  // Runs before any child window is closed.
  Hook<bool()> QueryUnload{"QueryUnload"};
  // Help: a topic by its context number, and the pop-up of a what's-this
  // number where the mouse is, ending a what's-this drag of `dragged`.
  Hook<void(int32_t contextNumber)> ShowHelpTopic{"ShowHelpTopic"};
  Hook<void(int32_t whatsThisNumber, QWidget* dragged)> ShowHelpPopup{"ShowHelpPopup"};
  // The main window's "&Dimensions" items (mnuDims and mnuEditDims), enabled
  // or disabled together; toolbar button 5 is hidden either way. The
  // dimensions window disables them while it is shown and not minimized.
  Hook<void(bool enabled)> EnableDimsCommands{"EnableDimsCommands"};
  // Pops up the dimensions window's section menu mnuPopupSection at the
  // screen point `globalPos`.
  Hook<void(const QPoint& globalPos)> PopupSectionMenu{"PopupSectionMenu"};
  // Hides the toolbar's tooltip (pointer moves over a window's background).
  Hook<void()> HideToolTip{"HideToolTip"};
};
ShellCommands& Commands();

// Windows of the flume that the document commands load and unload. Each owner
// sets its entries; an entry left empty is skipped.
struct DocumentWindows {
  // Modal dialogs. The property dialogs edit EditFlume and copy it back on OK;
  // the designs window may replace CurrentFlume.
  Hook<void()> PropertiesForm{"PropertiesForm"};
  Hook<void()> FlumeDataForm{"FlumeDataForm"};
  Hook<void()> DesignsForm{"DesignsForm"};
  // The open dialog with flume summary: sets the open step's choice.
  Hook<void()> OpenFlumeForm{"OpenFlumeForm"};
  // Close unloads the open dialog too, so that its next use starts afresh.
  Hook<void()> UnloadOpenFlumeForm{"UnloadOpenFlumeForm"};
  // The printable drawing page with its destination ("printer" or "clipboard").
  Hook<void(const std::string& destination)> FlumeDrawingForm{"FlumeDrawingForm"};
  // The dimensions window redraws everything.
  Hook<void()> UpdateAllViews{"UpdateAllViews"};
  // The display units changed: windows show their values in the new units.
  Hook<void()> UnitsChanged{"UnitsChanged"};
  // Unloading: each drops the program's references to its window.
  Hook<void()> UnloadFlumeDimsForm{"UnloadFlumeDimsForm"};
  Hook<void()> UnloadPropertiesForm{"UnloadPropertiesForm"};
  Hook<void()> UnloadFlumeDataForm{"UnloadFlumeDataForm"};
  // The tab a property dialog opens on next ("0".."3", kept by the dialog's
  // rules); the wizard names it before it runs the dialog's command, and
  // while the wizard runs only that tab can be chosen.
  Hook<void(const std::string& tab)> SetPropertiesFormActiveTab{"SetPropertiesFormActiveTab"};
  Hook<void(const std::string& tab)> SetFlumeDataFormActiveTab{"SetFlumeDataFormActiveTab"};
  Hook<void()> UnloadEquationForm{"UnloadEquationForm"};
  Hook<void()> UnloadRatingForm{"UnloadRatingForm"};
  Hook<void()> UnloadMeasuredDataForm{"UnloadMeasuredDataForm"};
  Hook<void()> UnloadWizardForm{"UnloadWizardForm"};  // from code: no question
  // Before the settings are written at the program's end: the wizard gives
  // back the display choices it changed for its own time only.
  Hook<void()> GiveBackWizardDisplayChoices{"GiveBackWizardDisplayChoices"};
  Hook<void()> UnloadGageWindows{"UnloadGageWindows"};  // the wall-gage and report windows
};
DocumentWindows& DocWindows();

// The main window, parent of the subsystems' dialogs; null before it is made.
QWidget* MainWindowWidget();
void SetMainWindowWidget(QWidget* window);

// The saved-revision rule before any printed, copied or written output (the
// document commands' EnsureFlumeSaved): true when the output may go on. Its
// Save As is Commands().DoMenuSaveAs.
bool FlumeSavedForOutput();

// The names of the hooks of Openers(), Commands() and DocWindows() that
// nobody filled. Once every subsystem has registered and the main window is
// up, a name here is a hook the program calls in vain.
std::vector<std::string> UnfilledHooks();

// Each subsystem's gui/ folder defines its one registration routine, which
// fills the hooks of its windows and gives the main window's commands that
// open them (ui/CommandRegistry.h). Start-up calls each once.
void RegisterShellWindows();    // src/shell: document commands, units, open, import, splash, sketch
void RegisterEditorWindows();   // src/editor/gui
void RegisterRatingWindows();   // src/rating/gui
void RegisterDesignWindows();   // src/design/gui
void RegisterGagesWindows();    // src/gages/gui
// The commands alone, which each routine above gives first: for a main
// window whose tests put stand-ins into the hooks.
void RegisterEditorCommands();
void RegisterRatingCommands();
void RegisterDesignCommands();
void RegisterGagesCommands();

}  // namespace trovalin
