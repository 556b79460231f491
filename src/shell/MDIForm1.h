#pragma once
// The program's frame: a multiple-document main window whose only child is the
// flume dimensions window. It carries the menu bar, the toolbar of sixteen
// picture buttons with their delayed tooltips and the what's-this button, the
// help commands, and the public routines other windows call.
//
// Names: every menu item, menu and toolbar control has its object name; items
// and buttons of an indexed set are named "name_index" (mnuRecent_1 ..
// mnuRecent_10, mnuShowWSP_0, SSCommand1_0 .. SSCommand1_15, mnuSiteTip_0 ..).
//
// The commands that open the windows of other subsystems, and the document
// and settings commands, go through the hooks of Openers() and Commands(): the
// window or command registers its hook at start-up, and a command whose hook
// is not set does nothing.
#include <QMainWindow>
#include <QPointer>
#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "model/RangeArray.h"
#include "platform/HelpFile.h"

class QAction;
class QLabel;
class QLineEdit;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QTimer;
class QToolButton;

namespace trovalin {

// The windows of other subsystems, as the main window opens them.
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

// Document and settings commands handled outside the main window.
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
  std::function<void()> mnuDesignsForm_Click;
  std::function<void()> mnuUndo_Click;  // both Undo items
  // "printer" or "clipboard"
  std::function<void(const std::string& destination)> ShowFlumeDrawingOutput;
  std::function<bool()> DoMenuSaveAs;  // true when the flume was saved
  // The window's request to close: false refuses it (start-up not done).
  // Runs before any child window is closed.
  std::function<bool()> QueryUnload;
};
ShellCommands& Commands();

class MDIForm1 : public QMainWindow {
  Q_OBJECT

 public:
  static constexpr int kToolButtons = 16;
  static constexpr int kRecentFiles = 10;
  // What's-this number of toolbar button i: kToolHelpBase + i.
  static constexpr int kToolHelpBase = help::kToolbarButtons;
  // Geometry of the toolbar, in pixels.
  static constexpr int kToolBarHeight = 28;
  static constexpr int kButtonWidth = 25;
  static constexpr int kButtonHeight = 24;
  static constexpr int kWideButtonWidth = 89;  // button 14: 1332 twips

  explicit MDIForm1(QWidget* parent = nullptr);
  ~MDIForm1() override;

  // The window's load: caption, toolbar layout, tooltips armed, shown maximized.
  void MDIForm_Load();

  // Public routines, in the order other windows know them.
  void mnuClose_Click();
  void mnuDesignReview_Click();
  void mnuDims_Click();
  void mnuEditData_Click();
  void mnuFlumeCanalData_Click();
  void mnuPopupEditSection_Click();
  void mnuPrintSetup_Click();
  void ChangePrinter();
  void mnuSave_Click();
  void mnuShowWSP_Click(int16_t Index);
  void mnuUnits_Click();
  void mnuUserName_Click();
  void mnuWizard_Click();
  void LoadAppSettings();
  void DoMenuSaveAs(bool& saved);
  void HideToolTip();
  void ListRecentFiles(const RangeArray<std::string, 1, 10>& Files);
  void UpdateRecentFiles(const std::string& NewFile, RangeArray<std::string, 1, 10>& Files);

  // "&Save Current Settings as Defaults": every setting, at once.
  void mnuSaveSettingsNow_Click();
  // The Options check marks from Settings().
  void ShowOptionChecks();

  // Switches between the no-flume and the flume-open states: menus, items,
  // toolbar, both Undo items reset (the undo stack emptied) and the caption.
  // With updateRecent, the open flume's path goes to the top of the recent
  // files. The same as the document commands' SetFlumeOpenState.
  void SetFlumeOpenState(bool open, bool updateRecent);
  // Only this window's part of it: menus, items, toolbar (and the caption of
  // the no-flume state).
  void ShowFlumeState(bool open);
  // Both Undo items show the caption and are enabled; an empty caption
  // gives "&Undo", disabled.
  void SetUndoItems(const std::string& caption);
  // "Trovalin32", and " - " with the trimmed flume name while a flume is open.
  void ShowFlumeCaption();

  // Help.
  void ShowHelpTopic(int32_t contextNumber);
  void ShowHelpPopup(int32_t whatsThisNumber, QWidget* dragged);
  void BeginWhatsThisDrag(QWidget* control);
  void EndWhatsThisDrag(QWidget* control);
  bool WhatsThisMode() const { return whatsThisMode_; }

  // Controls that other windows reach.
  QAction* Item(const QString& name) const;  // any menu item by name
  QAction* mnuDims() const { return mnuDims_; }
  QAction* mnuEditDims() const { return mnuEditDims_; }
  QAction* mnuShowWSP(int i) const { return mnuShowWSP_.at(static_cast<std::size_t>(i)); }
  QAction* mnuRecent(int i) const { return mnuRecent_.at(static_cast<std::size_t>(i - 1)); }
  QAction* mnuExplorerDialog(int i) const { return mnuExplorerDialog_.at(static_cast<std::size_t>(i)); }
  QAction* mnuSaveSettingsOnExit() const { return mnuSaveSettingsOnExit_; }
  QMenu* mnuPopupSection() const { return mnuPopupSection_; }
  QToolButton* SSCommand1(int i) const { return buttons_.at(static_cast<std::size_t>(i)); }
  QWidget* ToolBarPic() const { return toolBarPic_; }
  QLineEdit* ToolTipTxt() const { return toolTipTxt_; }
  QTimer* DelayTimer() const { return delayTimer_; }
  QTimer* Timer1() const { return timer1_; }
  QMdiArea* MdiArea() const { return mdiArea_; }

  bool ToolTipArmed() const { return toolTipArmed_; }
  int16_t LastToolButton() const { return lastToolButton_; }
  // Left edge of toolbar button i as laid out, in (fractional) pixels.
  double ToolButtonLeft(int i) const { return buttonLeft_.at(static_cast<std::size_t>(i)); }

  // The tooltip steps, as the mouse and the timers drive them.
  void ToolButtonMouseMove(int index);
  void DelayTimer_Timer();
  void Timer1_Timer();
  void ToolButtonClick(int index);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void BuildMenus();
  void BuildToolbar();
  void PositionToolButton(int index, bool noGap);
  void PositionToolTip(QToolButton* button);
  void ShowDimsWindow();
  void DropWhatsThisOn(QWidget* target, QWidget* dragged);
  int HelpNumberOf(QWidget* w) const;
  void RunShell(const std::function<void()>& command);
  void FlumeDrawingOutput(const char* destination);
  void ShowHelpContents();
  void ShowHelpSearch();
  void ShowHelpOnHelp();

  QMdiArea* mdiArea_ = nullptr;
  QPointer<QMdiSubWindow> dimsSubWindow_;
  QWidget* toolBarPic_ = nullptr;
  QLineEdit* toolTipTxt_ = nullptr;
  QLabel* phantomToolTipTxt_ = nullptr;
  QTimer* delayTimer_ = nullptr;
  QTimer* timer1_ = nullptr;
  std::array<QToolButton*, kToolButtons> buttons_{};
  std::array<double, kToolButtons> buttonLeft_{};
  std::array<QString, kToolButtons> buttonTags_;

  QMenu* mnuDefine_ = nullptr;
  QMenu* mnuDesign_ = nullptr;
  QMenu* mnuReports_ = nullptr;
  QMenu* mnuPopupSection_ = nullptr;
  QAction* mnuDims_ = nullptr;
  QAction* mnuEditDims_ = nullptr;
  QAction* mnuUndo_ = nullptr;
  QAction* mnuUndoDefine_ = nullptr;
  QAction* mnuRecentSeparator_ = nullptr;
  QAction* mnuSaveSettingsOnExit_ = nullptr;
  std::array<QAction*, 2> mnuShowWSP_{};
  std::array<QAction*, 2> mnuExplorerDialog_{};
  std::array<QAction*, kRecentFiles> mnuRecent_{};
  std::vector<QAction*> flumeItems_;  // enabled only while a flume is open

  bool toolTipArmed_ = true;
  int16_t lastToolButton_ = -1;
  bool whatsThisMode_ = false;
  bool whatsThisCursor_ = false;
  bool whatsThisDragging_ = false;
  bool switchingState_ = false;
};

// The main window while it exists, else null.
MDIForm1* MainForm();

// Fills Openers() with the windows the program has; called once at start-up.
void RegisterProgramWindows();

// The help routines for any window: a topic by its context number (with the
// hourglass), and the pop-up of a what's-this number where the mouse is,
// ending a what's-this drag of `dragged`.
void ShowHelpTopic(int32_t contextNumber);
void ShowHelpPopup(int32_t whatsThisNumber, QWidget* dragged);

}  // namespace trovalin
