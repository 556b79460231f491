#pragma once
// The hooks through which the main window and the document commands reach the
// windows of the subsystems, and the windows reach the program's commands.
// Neither side includes the other: each subsystem's gui/ folder fills the
// hooks of its own windows at start-up, and a hook left empty is a window
// that does not exist (yet): its menu item and toolbar button do nothing.
//
// Adding a window, for example the rating window:
//  1. Its class lives in src/rating/gui/RatingForm.h/.cpp (the file named after
//     the window; what it computes lives in src/rating/). It includes ui/ and
//     the core, never shell/.
//  2. The subsystem's one registration routine, RegisterRatingWindows() in
//     src/rating/gui/RatingWindows.cpp, sets its hook:
//         Openers().RatingForm = [] { RatingForm form(MainWindowWidget()); form.exec(); };
//     A window with no hook yet gets one here (and one line in the main
//     window or the command that opens it).
//  3. Nothing else: start-up calls every Register...Windows() routine once,
//     before the main window is loaded, and the main window's "&Rating Tables
//     && Graphs" item (Ctrl+R) and toolbar button 10 run CallHook(Openers().RatingForm).
// The window asks for the program's commands through Commands() (the saved
// flume before output, Save As, help) and for the flume's other windows
// through DocWindows(); it never calls the main window itself.
#include <cstdint>
#include <functional>
#include <string>
#include <utility>

class QPoint;
class QWidget;

namespace trovalin {

// Runs a hook when it is set.
template <class R, class... Params, class... Args>
void CallHook(const std::function<R(Params...)>& hook, Args&&... args) {
  if (hook) hook(std::forward<Args>(args)...);
}

// The windows of the subsystems, as the main window's menus and toolbar open them.
struct WindowOpeners {
  // Modal windows: each shows its window and returns when it is closed.
  std::function<void()> RatingForm;
  std::function<void()> EquationForm;
  std::function<void()> MeasuredDataForm;
  std::function<void()> WallGageForm;
  std::function<void()> PrnCalForm;
  std::function<void()> CalibrateForm;
  std::function<void()> PrnSetupForm;
  std::function<void()> UnitsForm;
  std::function<void()> DefSketchForm;
  std::function<void()> AboutBox;
  // The report window with ReportOption(option) selected first; -1 shows
  // the report its option buttons already hold.
  std::function<void(int option)> ReportForm;
  // Closes the start-up splash window when it is still up.
  std::function<void()> CloseSplash;
  // Loads the modeless wizard (if needed) and returns it; the main window
  // shows it and makes it topmost.
  std::function<QWidget*()> WizardForm;

  // The flume dimensions window: FlumeDimsForm loads it when needed and
  // returns it (the main window puts it into its MDI area and shows it);
  // LoadedFlumeDimsForm returns it only when it is loaded.
  std::function<QWidget*()> FlumeDimsForm;
  std::function<QWidget*()> LoadedFlumeDimsForm;
  // Its section editing (0 approach, 1 control, 2 tailwater) and the tab
  // shown on its SectionsTab.
  std::function<void(int section)> CmdEditSection_Click;
  std::function<int()> CurrentSectionTab;
  // Its water-surface boxes ShowWSPChk(i): 0 off, 1 on, 2 on but not drawable.
  std::function<int(int index)> ShowWSPChkValue;
  std::function<void(int index, int value)> SetShowWSPChk;
  // Redraws the water-surface profiles of CurrentFlume on it.
  std::function<void()> DrawWaterSurfaceProfiles;
};
WindowOpeners& Openers();

// The program's commands: the document and settings commands the main window
// runs, and those any window may ask for.
struct ShellCommands {
  std::function<void()> mnuNew_Click;
  std::function<void()> mnuOpen_Click;
  std::function<void()> mnuConvert_Click;
  std::function<void(int index)> mnuRecent_Click;
  std::function<void()> mnuSave_Click;
  std::function<void()> mnuSaveAs_Click;
  std::function<void()> mnuClose_Click;
  std::function<void()> mnuEditData_Click;
  std::function<void()> mnuFlumeCanalData_Click;
  std::function<void()> mnuUserName_Click;  // the user-name input box
  std::function<void()> mnuDesignsForm_Click;
  std::function<void()> mnuUndo_Click;  // both Undo items
  std::function<void()> mnuPrintSetup_Click;
  // "printer" or "clipboard"
  std::function<void(const std::string& destination)> ShowFlumeDrawingOutput;
  // The water-surface menu item i: flips its tick and redraws the profiles.
  std::function<void(int index)> mnuShowWSP_Click;
  // "&Review Current Design" (Ctrl+D).
  std::function<void()> mnuDesignReview_Click;
  std::function<bool()> DoMenuSaveAs;  // true when the flume was saved
  // The window's request to close: false refuses it (start-up not done).
  // Runs before any child window is closed.
  std::function<bool()> QueryUnload;
  // Help: a topic by its context number, and the pop-up of a what's-this
  // number where the mouse is, ending a what's-this drag of `dragged`.
  std::function<void(int32_t contextNumber)> ShowHelpTopic;
  std::function<void(int32_t whatsThisNumber, QWidget* dragged)> ShowHelpPopup;
  // The main window's "&Dimensions" items (mnuDims and mnuEditDims), enabled
  // or disabled together; toolbar button 5 is hidden either way. The
  // dimensions window disables them while it is shown and not minimized.
  std::function<void(bool enabled)> EnableDimsCommands;
  // Pops up the dimensions window's section menu mnuPopupSection at the
  // screen point `globalPos`.
  std::function<void(const QPoint& globalPos)> PopupSectionMenu;
  // Hides the toolbar's tooltip (pointer moves over a window's background).
  std::function<void()> HideToolTip;
};
ShellCommands& Commands();

// Windows of the flume that the document commands load and unload. Each owner
// sets its entries; an entry left empty is skipped.
struct DocumentWindows {
  // Modal dialogs. The property dialogs edit EditFlume and copy it back on OK;
  // the designs window may replace CurrentFlume.
  std::function<void()> PropertiesForm;
  std::function<void()> FlumeDataForm;
  std::function<void()> DesignsForm;
  // The open dialog with flume summary: sets the open step's choice.
  std::function<void()> OpenFlumeForm;
  // Close unloads the open dialog too, so that its next use starts afresh.
  std::function<void()> UnloadOpenFlumeForm;
  // The printable drawing page with its destination ("printer" or "clipboard").
  std::function<void(const std::string& destination)> FlumeDrawingForm;
  // The dimensions window redraws everything.
  std::function<void()> UpdateAllViews;
  // The display units changed: windows show their values in the new units.
  std::function<void()> UnitsChanged;
  // Unloading: each drops the program's references to its window.
  std::function<void()> UnloadFlumeDimsForm;
  std::function<void()> UnloadSectionEditor;
  std::function<void()> UnloadPropertiesForm;
  std::function<void()> UnloadFlumeDataForm;
  // The tab a property dialog opens on next ("0".."3", kept by the dialog's
  // rules); the wizard names it before it runs the dialog's command, and
  // while the wizard runs only that tab can be chosen.
  std::function<void(const std::string& tab)> SetPropertiesFormActiveTab;
  std::function<void(const std::string& tab)> SetFlumeDataFormActiveTab;
  std::function<void()> UnloadEquationForm;
  std::function<void()> UnloadRatingForm;
  std::function<void()> UnloadMeasuredDataForm;
  std::function<void()> UnloadWizardForm;  // from code: no question
  // Before the settings are written at the program's end: the wizard gives
  // back the display choices it changed for its own time only.
  std::function<void()> GiveBackWizardDisplayChoices;
  std::function<void()> UnloadGageWindows;  // the wall-gage and report windows
};
DocumentWindows& DocWindows();

// The main window, parent of the subsystems' dialogs; null before it is made.
QWidget* MainWindowWidget();
void SetMainWindowWidget(QWidget* window);

// The saved-revision rule before any printed, copied or written output (the
// document commands' EnsureFlumeSaved): true when the output may go on. Its
// Save As is Commands().DoMenuSaveAs.
bool FlumeSavedForOutput();

// Each subsystem's gui/ folder defines its one registration routine, which
// fills the hooks of its windows and commands. Start-up calls each once.
void RegisterShellWindows();    // src/shell: document commands, units, open, import, splash, sketch
void RegisterEditorWindows();   // src/editor/gui
void RegisterRatingWindows();   // src/rating/gui
void RegisterDesignWindows();   // src/design/gui
void RegisterGagesWindows();    // src/gages/gui

}  // namespace trovalin
