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
// Every menu item and toolbar button is a named command of the window's
// command registry (ui/CommandRegistry.h; the commands themselves in
// shell/MainWindowCommands.cpp): the menus and the toolbar are built from the
// names, so an item, its shortcut key and its button run one action, and
// only while it is offered. The commands that open the windows of other
// subsystems, and the document and settings commands, go through the hooks
// of Openers() and Commands() (ui/WindowHooks.h), which the subsystems fill
// at start-up.
#include <QMainWindow>
#include <QPointer>
#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "platform/RangeArray.h"
#include "platform/HelpFile.h"
#include "shell/MainToolBar.h"
#include "shell/WhatsThisDrag.h"
#include "ui/CommandRegistry.h"
#include "ui/HelpCommands.h"
#include "ui/WindowHooks.h"

class QAction;
class QKeySequence;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QToolButton;

namespace trovalin {

class MDIForm1 : public QMainWindow {
  Q_OBJECT

 public:
  static constexpr int kToolButtons = MainToolBar::kToolButtons;
  static constexpr int kRecentFiles = 10;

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
  // mnuDims and mnuEditDims together; toolbar button 5 stays hidden.
  void EnableDimsCommands(bool enabled);
  // Enables every item by its rule, from the window's state.
  void UpdateCommands();

  // Help.
  void ShowHelpTopic(int32_t contextNumber);
  void ShowHelpPopup(int32_t whatsThisNumber, QWidget* dragged);
  void BeginWhatsThisDrag(QWidget* control) { whatsThis_->Begin(control); }
  void EndWhatsThisDrag(QWidget* control) { whatsThis_->End(control); }
  bool WhatsThisMode() const { return whatsThis_->Mode(); }

  // Controls that other windows reach.
  QAction* Item(const QString& name) const;  // any menu item by name
  QAction* mnuDims() const { return Item("mnuDims"); }
  QAction* mnuEditDims() const { return Item("mnuEditDims"); }
  QAction* mnuShowWSP(int i) const { return Item(QString("mnuShowWSP_%1").arg(i)); }
  QAction* mnuRecent(int i) const { return Item(QString("mnuRecent_%1").arg(i)); }
  QAction* mnuExplorerDialog(int i) const { return Item(QString("mnuExplorerDialog_%1").arg(i)); }
  QAction* mnuSaveSettingsOnExit() const { return Item("mnuSaveSettingsOnExit"); }
  QMenu* mnuPopupSection() const { return mnuPopupSection_; }
  MainToolBar* ToolBarPic() const { return toolBar_; }
  QToolButton* SSCommand1(int i) const { return toolBar_->SSCommand1(i); }
  QMdiArea* MdiArea() const { return mdiArea_; }
  // The window's commands by name.
  const CommandRegistry& CommandSet() const { return *commands_; }

  // The command of toolbar button i.
  void ToolButtonClick(int index);

  // True when `keys` is the shortcut of one of the window's menu items (an
  // enabled one, with enabledOnly).
  bool IsMenuShortcut(const QKeySequence& keys, bool enabledOnly) const;

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  // The commands of the menus and the toolbar, each under its item's name
  // (shell/MainWindowCommands.cpp).
  void RegisterCommands();
  void BuildMenus();
  void BuildToolBar();
  void ShowDimsWindow();
  void FlumeDrawingOutput(const char* destination);
  void ShowHelpContents();
  void ShowHelpSearch();
  void ShowHelpOnHelp();

  QMdiArea* mdiArea_ = nullptr;
  QPointer<QMdiSubWindow> dimsSubWindow_;
  MainToolBar* toolBar_ = nullptr;
  WhatsThisDrag* whatsThis_ = nullptr;
  CommandRegistry* commands_ = nullptr;

  QMenu* mnuDefine_ = nullptr;
  QMenu* mnuDesign_ = nullptr;
  QMenu* mnuReports_ = nullptr;
  QMenu* mnuPopupSection_ = nullptr;
  QAction* mnuRecentSeparator_ = nullptr;

  // What the enabling rules read.
  bool flumeShown_ = false;        // the flume-open state is shown
  bool undoEnabled_ = false;       // the Undo items carry a caption
  bool dimsEnabled_ = true;        // the dimensions window is not in view

  bool switchingState_ = false;
};

// The main window while it exists, else null.
MDIForm1* MainForm();

// Every subsystem registers its windows and commands into the hooks (each
// Register...Windows routine once); called once at start-up.
void RegisterProgramWindows();
// Only the commands the subsystems give the main window, their windows left
// to the hooks' stand-ins: for a main window made without the subsystems.
void RegisterProgramCommands();

}  // namespace trovalin
