/*
 * Drives the main MDI window through its menus, toolbar, tooltips, option checks, recent-file
 * list, child windows and help viewer, and compares each visible result or hook call with what is
 * expected. MainWindowTest builds a fresh window for every test after resetting the shared
 * program-window state, registering the program commands and making the Qt interface the host. Its
 * TearDown undoes these steps in reverse, so no window, help viewer or host outlives a test. Most
 * tests put recording lambdas into the shared Openers() and Commands() tables, then click, trigger
 * or type, and compare what was recorded. MainWindowWithDimsTest adds the real dimensions window
 * over a flume opened with new-flume defaults.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QFont>
#include <QFontMetricsF>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QEventLoop>
#include <QMdiSubWindow>
#include <QPointer>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QWhatsThis>
#include <QTabWidget>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>

#include "model/AppState.h"
#include "model/Document.h"
#include "model/FlumeRecord.h"
#include "model/GlobalTables.h"
#include "model/Units.h"
#include "model/UndoStack.h"
#include "model/AppSettings.h"
#include "platform/HelpFile.h"
#include "platform/TempFolder.h"
#include "platform/gui/HelpViewer.h"
#include "shell/DocumentCommands.h"
#include "shell/MDIForm1.h"
#include "shell/ProgramWindowsState.h"
#include "support/gui/Eventually.h"
#include "ui/HelpCommands.h"
#include "ui/QtUserInterface.h"
#include "shell/Startup.h"
#include "support/ScopedLocale.h"
#include "support/ScriptedUserInterface.h"
#include "support/SectionBuilders.h"
#include "support/gui/ModalAnswerer.h"
#include "support/gui/UnloadUnderABox.h"

using namespace trovalin;
using trovalin::test::ModalAnswerer;
using trovalin::test::SaveScreenshot;

namespace {

// Starts at the fixtures folder, climbs two levels and goes into resources/runtime;
// lexically_normal folds the ".." parts away without touching the disk. For example, a fixtures
// folder of /src/tests/fixtures gives /src/resources/runtime/ followed by the help file name.
std::string ShippedHelpFile() {
  return (std::filesystem::path(TROVALIN_FIXTURES_DIR) / ".." / ".." / "resources" / "runtime" / kHelpFileName)
      .lexically_normal()
      .string();
}

// Fixture shared by the tests below: each test gets a maximized main window with no flume open, a
// known flume name in the document and the shipped help file.
class MainWindowTest : public ::testing::Test {
 protected:
  // The order matters. Shared state is reset and the commands are registered before the window
  // exists, so that MDIForm_Load and the first state switch find their hooks in place.
  void SetUp() override {
    ResetProgramWindowsState('.');
    // The window's commands, with the windows they open left to stand-ins.
    RegisterProgramCommands();
    SetHost(&ui);  // as the program does
    Document().FlumeOpen = false;
    Document().CurrentFlume.FlumeName = "/home/eng/flumes/Canal 3 outlet.Flm";
    // The help path is set before the window loads, so help items triggered later reach a real
    // file. Tests that need a missing file overwrite it.
    HelpFilePath() = ShippedHelpFile();
    form = std::make_unique<MDIForm1>();
    form->MDIForm_Load();
    // Every test starts from the no-flume state. The second argument is false, so the recent-file
    // list in the settings is left alone (see RecentFilesAreListedWithTheirNumbersAsAccessKeys).
    form->SetFlumeOpenState(false, false);
    // Tests that click, move the mouse or wait for the window to be active need a window the
    // platform has mapped. A failed assertion here stops the test before its body runs.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
  }
  // Runs in the reverse order of SetUp: a what's-this popup is hidden and the help viewer is
  // deleted before the form goes, and the host is cleared last, after nothing can call it any
  // more.
  void TearDown() override {
    QWhatsThis::hideText();
    // ReleaseHelpViewer hands over the viewer, and the test deletes it, so the next test starts
    // with no viewer. Deleting a null pointer is harmless when no help was opened.
    delete ReleaseHelpViewer();
    form.reset();
    ResetProgramWindowsState('.');
    SetHost(nullptr);
  }
  // Switches to the flume-open state without touching the recent-file list. The flume name set in
  // SetUp then shows in the caption.
  void Open() { form->SetFlumeOpenState(true, false); }
  QToolButton* Button(int i) const { return form->SSCommand1(i); }
  // Local coordinates, because the QTest mouse functions take positions relative to the widget
  // they are given.
  QPoint CenterOf(QWidget* w) const { return w->rect().center(); }

  // Declared before form, so C++ destroys it after the form: the window never outlives the
  // interface it was set up with.
  QtUserInterface ui;
  std::unique_ptr<MDIForm1> form;
};

// --- Menus ---------------------------------------------------------------------

// One line per menu, item and separator, in menu order: indent, name, caption,
// shortcut, check mark, visible, enabled.
void DumpMenu(const QList<QAction*>& actions, int depth, QStringList& out) {
  // Writes one line per action and recurses into submenus, so the whole bar becomes a flat list
  // that can be compared line by line with kMenuTable.
  for (QAction* a : actions) {
    const QString indent(depth * 2, ' ');
    if (a->isSeparator()) {
      // A separator line carries only its object name and visibility, for example "
      // -mnuRecentSeparator|hidden".
      out << indent + QString("-%1|%2").arg(a->objectName(), a->isVisible() ? "visible" : "hidden");
      continue;
    }
    // Qt disables what it hides, so the enabled state is read only for visible items.
    const QString check = !a->isCheckable() ? "" : (a->isChecked() ? "[x]" : "[ ]");
    // For example, the New item gives "  mnuNew|&New Flume|Ctrl+N||visible|enabled". PortableText
    // keeps the shortcut in the same spelling on every platform.
    out << indent + QString("%1|%2|%3|%4|%5|%6")
                        .arg(a->objectName(), a->text(), a->shortcut().toString(QKeySequence::PortableText), check,
                             a->isVisible() ? "visible" : "hidden",
                             !a->isVisible() ? "-" : (a->isEnabled() ? "enabled" : "disabled"));
    // Children are written one indent level deeper, right after their menu's own line, which keeps
    // menu order in the dump.
    if (a->menu() != nullptr) DumpMenu(a->menu()->actions(), depth + 1, out);
  }
}

// The top-level menus come out at depth 0 and their items at depth 1 or 2.
QStringList DumpMenuBar(QMenuBar* bar) {
  QStringList out;
  DumpMenu(bar->actions(), 0, out);
  return out;
}

// One expected menu line, with the visibility and enabled state given separately for the no-flume
// and flume-open states.
struct MenuRow {
  int depth;
  const char* name;     // "-" for a separator (then caption holds its name)
  const char* caption;
  const char* shortcut;
  const char* check;    // "", "[x]", "[ ]"
  // These hold each action's own visibility. A hidden top-level menu leaves its items marked
  // visible, because DumpMenu reads each action for itself.
  bool visibleNoFlume, visibleFlume;
  bool enabledNoFlume, enabledFlume;
};

// Written from the main window's description of its menus and their two states.
const MenuRow kMenuTable[] = {
    {0, "mnuFile", "&File", "", "", true, true, true, true},
    {1, "mnuNew", "&New Flume", "Ctrl+N", "", true, true, true, true},
    {1, "mnuOpen", "&Open Existing Flume File", "Ctrl+O", "", true, true, true, true},
    {1, "mnuConvert", "&Load Flume from VORDA 3.0 Database", "Shift+F3", "", true, true, true, true},
    {1, "-", "", "", "", true, true, true, true},
    {1, "mnuWizard", "Review Data for Current Flume Using the Flume Wi&zard", "Ctrl+Z", "", true, true, false, true},
    {1, "-", "", "", "", true, true, true, true},
    {1, "mnuSave", "&Save Flume", "Ctrl+S", "", true, true, false, true},
    {1, "mnuSaveAs", "Save Flume &As...", "Ctrl+A", "", true, true, false, true},
    {1, "-", "", "", "", true, true, true, true},
    {1, "mnuPrintSetup", "P&rinter Setup", "", "", true, true, true, true},
    {1, "mnuPrint", "&Print Flume Drawing", "Ctrl+P", "", true, true, false, true},
    {1, "mnuClip", "Copy Flume Drawing to Clip&board", "", "", true, true, false, true},
    {1, "-", "", "", "", true, true, true, true},
    {1, "mnuClose", "&Close", "", "", true, true, false, true},
    {1, "-", "", "", "", true, true, true, true},
    {1, "mnuRecent_1", "&1", "", "", false, false, true, true},
    {1, "mnuRecent_2", "&2", "", "", false, false, true, true},
    {1, "mnuRecent_3", "&3", "", "", false, false, true, true},
    {1, "mnuRecent_4", "&4", "", "", false, false, true, true},
    {1, "mnuRecent_5", "&5", "", "", false, false, true, true},
    {1, "mnuRecent_6", "&6", "", "", false, false, true, true},
    {1, "mnuRecent_7", "&7", "", "", false, false, true, true},
    {1, "mnuRecent_8", "&8", "", "", false, false, true, true},
    {1, "mnuRecent_9", "&9", "", "", false, false, true, true},
    {1, "mnuRecent_10", "1&0", "", "", false, false, true, true},
    {1, "-", "mnuRecentSeparator", "", "", false, false, true, true},
    {1, "mnuExit", "E&xit", "", "", true, true, true, true},
    {0, "mnuDefine", "Flu&me && Canal", "", "", false, true, true, true},
    {1, "mnuEditData", "Flume &Properties && Canal Data", "", "", true, true, true, true},
    {1, "mnuEditDims", "&Dimensions", "", "", true, true, true, true},
    {1, "-", "", "", "", true, true, true, true},
    {1, "mnuUndoDefine", "&Undo", "", "", true, true, false, false},
    {0, "mnuDesign", "&Design", "", "", false, true, true, true},
    {1, "mnuSiteTips", "&Site Selection Tips", "", "", true, true, true, true},
    {2, "mnuSiteTip_0", "Upstream C&hannel", "", "", true, true, true, true},
    {2, "mnuSiteTip_1", "Upstrea&m Structures", "", "", true, true, true, true},
    {2, "mnuSiteTip_2", "&Freeboard", "", "", true, true, true, true},
    {2, "mnuSiteTip_3", "&Tailwater Levels", "", "", true, true, true, true},
    {2, "mnuSiteTip_4", "&Sediment Transport", "", "", true, true, true, true},
    {2, "mnuSiteTip_5", "&Construction Stability", "", "", true, true, true, true},
    {1, "mnuDesignWizard", "Flume &Wizard", "", "", true, true, false, true},
    {1, "-", "", "", "", true, true, true, true},
    {1, "mnuFlumeCanalData", "&Flume Properties, Canal Data, && Design Requirements", "Ctrl+F", "", true, true, true,
     true},
    {1, "mnuDims", "&Dimensions", "Ctrl+G", "", true, true, true, true},
    {1, "-", "", "", "", true, true, true, true},
    {1, "mnuDesignReview", "&Review Current Design", "Ctrl+D", "", true, true, true, true},
    {1, "mnuDesignsForm", "Evaluate &Alternative Designs", "Ctrl+E", "", true, true, true, true},
    {1, "-", "", "", "", true, true, true, true},
    {1, "mnuUndo", "&Undo", "", "", true, true, false, false},
    {0, "mnuReports", "&Reports/Graphs", "", "", false, true, true, true},
    {1, "mnuRatingTables", "&Rating Tables && Graphs", "Ctrl+R", "", true, true, true, true},
    {1, "mnuEquation", "Rating &Equation", "Ctrl+Q", "", true, true, true, true},
    {1, "mnuMeasured", "&Measured Data Comparison", "Ctrl+M", "", true, true, true, true},
    {1, "mnuWallGage", "&Wall Gages", "Ctrl+W", "", true, true, true, true},
    {1, "-", "", "", "", true, true, true, true},
    {1, "mnuFlumeDataReport", "&Flume Data Report", "", "", true, true, true, true},
    {1, "mnuPrintFlumeDrawing", "Flume &Drawing Printout", "", "", true, true, true, true},
    {1, "mnuClipFlumeDrawing", "&Copy Flume Drawing to Clipboard", "", "", true, true, true, true},
    {0, "mnuOptions", "&Options", "", "", true, true, true, true},
    {1, "mnuUnits", "&Units", "Ctrl+U", "", true, true, true, true},
    {1, "mnuUserName", "User &Name", "", "", true, true, true, true},
    {1, "mnuCalibrateScreen", "Calibrate Screen for Wall Gage &Preview", "", "", true, true, true, true},
    {1, "mnuCalibratePrinter", "Calibrate Printer for Wall Gage &Output", "", "", true, true, true, true},
    {1, "-", "", "", "", true, true, true, true},
    {1, "mnuShowWSP_0", "Show M&aximum Water Surface Profile", "", "[x]", true, true, true, true},
    {1, "mnuShowWSP_1", "Show &Minimum Water Surface Profile", "", "[x]", true, true, true, true},
    {1, "-", "", "", "", true, true, true, true},
    {1, "mnuExplorerDialog_0", "&Explorer File-Open Dialog", "", "[x]", true, true, true, true},
    {1, "mnuExplorerDialog_1", "&File-Open Dialog with Flume Summary", "", "[ ]", true, true, true, true},
    {1, "-", "", "", "", true, true, true, true},
    {1, "mnuSaveSettingsNow", "&Save Current Settings as Defaults", "", "", true, true, true, true},
    {1, "mnuSaveSettingsOnExit", "Save Settings On E&xit", "", "[x]", true, true, true, true},
    {0, "mnuHelp", "&Help", "", "", true, true, true, true},
    {1, "mnuHelpContents", "&Contents", "", "", true, true, true, true},
    {1, "mnuHelpSearch", "&Search for Help on...", "", "", true, true, true, true},
    {1, "-", "", "", "", true, true, true, true},
    {1, "mnuSketch", "&Review Flume Definition Sketch", "", "", true, true, true, true},
    {1, "-", "", "", "", true, true, true, true},
    {1, "mnuHelpOnHelp", "&How to Use Help", "", "", true, true, true, true},
    {1, "-", "", "", "", true, true, true, true},
    {1, "mnuHelpAbout", "&About Trovalin", "", "", true, true, true, true},
};

// Renders kMenuTable in exactly the format DumpMenu writes, for one state. For example, mnuWizard
// without a flume becomes "  mnuWizard|Review Data for Current Flume Using the Flume
// Wi&zard|Ctrl+Z||visible|disabled", and a hidden item gets "-" in place of its enabled state.
QStringList ExpectedMenus(bool open) {
  QStringList out;
  for (const MenuRow& r : kMenuTable) {
    const QString indent(r.depth * 2, ' ');
    const bool visible = open ? r.visibleFlume : r.visibleNoFlume;
    const bool enabled = open ? r.enabledFlume : r.enabledNoFlume;
    // For separator rows the caption column holds the object name, matching DumpMenu's
    // "-name|visibility" line.
    if (QString(r.name) == "-") {
      out << indent + QString("-%1|%2").arg(r.caption, visible ? "visible" : "hidden");
    } else {
      out << indent + QString("%1|%2|%3|%4|%5|%6")
                          .arg(r.name, r.caption, r.shortcut, r.check, visible ? "visible" : "hidden",
                               !visible ? "-" : (enabled ? "enabled" : "disabled"));
    }
  }
  return out;
}

void ExpectSameLines(const QStringList& actual, const QStringList& expected) {
  const int n = std::max(actual.size(), expected.size());
  for (int i = 0; i < n; ++i) {
    EXPECT_EQ(i < actual.size() ? actual[i].toStdString() : "<missing>",
              i < expected.size() ? expected[i].toStdString() : "<none>")
        << "line " << i;
  }
}

// The same table is checked before opening, while open and after closing again, so the switch must
// restore every item and not just set them once.
TEST_F(MainWindowTest, MenusMatchTheirTableInBothStates) {
  {
    SCOPED_TRACE("no flume");
    ExpectSameLines(DumpMenuBar(form->menuBar()), ExpectedMenus(false));
  }
  Open();
  {
    SCOPED_TRACE("flume open");
    ExpectSameLines(DumpMenuBar(form->menuBar()), ExpectedMenus(true));
  }
  form->SetFlumeOpenState(false, false);
  {
    SCOPED_TRACE("closed again");
    ExpectSameLines(DumpMenuBar(form->menuBar()), ExpectedMenus(false));
  }

  // The dimensions window's pop-up menu is never in the menu bar.
  QMenu* popup = form->mnuPopupSection();
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(popup->objectName(), "mnuPopupSection");
  EXPECT_EQ(popup->title(), "Edit Section Popup");
  EXPECT_FALSE(form->menuBar()->actions().contains(popup->menuAction()));
  QStringList popupLines;
  DumpMenu(popup->actions(), 0, popupLines);
  ExpectSameLines(popupLines, {"mnuPopupEditSection|&Edit This Cross-Section|||visible|enabled"});
}

TEST_F(MainWindowTest, CaptionAndUndoItemsFollowTheState) {
  // The plain caption and the maximized state come from MDIForm_Load.
  EXPECT_EQ(form->windowTitle(), "Trovalin32");
  EXPECT_TRUE(form->isMaximized());

  // An undo caption set while no flume is open shows and enables the undo item even then.
  Document().UndoCaptions(1) = "&Undo Length Adjustments";
  form->SetUndoItems("&Undo Length Adjustments");
  EXPECT_EQ(form->Item("mnuUndo")->text(), "&Undo Length Adjustments");
  EXPECT_TRUE(form->Item("mnuUndoDefine")->isEnabled());

  // Opening a flume clears all ten undo captions in the document and resets both undo items to the
  // bare, disabled "&Undo".
  Open();
  EXPECT_TRUE(Document().FlumeOpen);
  EXPECT_EQ(form->windowTitle(), "Trovalin32 - /home/eng/flumes/Canal 3 outlet.Flm");
  for (const char* name : {"mnuUndo", "mnuUndoDefine"}) {
    EXPECT_EQ(form->Item(name)->text(), "&Undo") << name;
    EXPECT_FALSE(form->Item(name)->isEnabled()) << name;
  }
  for (int level = 1; level <= 10; ++level) EXPECT_EQ(Document().UndoCaptions(level), "") << level;

  // Undo captions pushed later show; a save under a new name shows the new name.
  form->SetUndoItems("&Undo Change to Control Section Geometry");
  EXPECT_EQ(form->Item("mnuUndoDefine")->text(), "&Undo Change to Control Section Geometry");
  Document().CurrentFlume.FlumeName = "/tmp/renamed.Flm";
  form->ShowFlumeCaption();
  EXPECT_EQ(form->windowTitle(), "Trovalin32 - /tmp/renamed.Flm");

  form->SetFlumeOpenState(false, false);
  EXPECT_FALSE(Document().FlumeOpen);
  EXPECT_EQ(form->windowTitle(), "Trovalin32");
  EXPECT_FALSE(form->Item("mnuUndo")->isEnabled());
}

// The undo stack and the document commands reach the window through its link.
TEST_F(MainWindowTest, UndoStackAndDocumentCommandsDriveTheWindow) {
  // The window registers itself as the program's main window; the undo stack and the free document
  // commands reach it through this link.
  EXPECT_EQ(MainWindow().Window, form.get());
  Open();
  // One push updates both undo items, the one in the Design menu and the one in the Flume & Canal
  // menu, with the pushed caption.
  PushUndo(Document().CurrentFlume, kUndoCaptionNewDesign);
  for (const char* name : {"mnuUndo", "mnuUndoDefine"}) {
    EXPECT_EQ(form->Item(name)->text(), "&Undo Selection of New Design") << name;
    EXPECT_TRUE(form->Item(name)->isEnabled()) << name;
  }
  PushUndo(Document().CurrentFlume, kUndoCaptionLengthAdjustments);
  EXPECT_EQ(form->Item("mnuUndo")->text(), "&Undo Length Adjustments");
  // Each pop shows the caption below it. Popping the last one leaves the bare "&Undo" disabled.
  PopUndo();
  EXPECT_EQ(form->Item("mnuUndoDefine")->text(), "&Undo Selection of New Design");
  PopUndo();
  EXPECT_EQ(form->Item("mnuUndo")->text(), "&Undo");
  EXPECT_FALSE(form->Item("mnuUndo")->isEnabled());

  // The free SetFlumeOpenState of the document commands is the same switch.
  SetFlumeOpenState(false, false);
  EXPECT_FALSE(form->Item("mnuDesign")->isVisible());
  // Button 2 is one of the flume buttons, so it hides with the flume menus.
  EXPECT_FALSE(Button(2)->isVisible());
  EXPECT_EQ(form->windowTitle(), "Trovalin32");
  SetFlumeOpenState(true, false);
  EXPECT_TRUE(form->Item("mnuDesign")->isVisible());
  EXPECT_EQ(form->windowTitle(), "Trovalin32 - /home/eng/flumes/Canal 3 outlet.Flm");

  // So is the window's own, also with the link the start-up makes, whose
  // state callback comes back to the window's switch.
  LinkDocumentCommands();
  form->SetFlumeOpenState(false, false);
  EXPECT_FALSE(Document().FlumeOpen);
  EXPECT_FALSE(form->Item("mnuReports")->isVisible());
  form->SetFlumeOpenState(true, false);
  EXPECT_TRUE(Document().FlumeOpen);
  EXPECT_TRUE(form->Item("mnuReports")->isVisible());
  // With a flume open, button 15 (what's-this help) shows while button 5 stays hidden (see the
  // toolbar test).
  EXPECT_TRUE(Button(15)->isVisible());
  EXPECT_FALSE(Button(5)->isVisible());
}

// The windows that exist open from their commands, each through its one opener.
TEST_F(MainWindowTest, ProgramWindowsOpenFromTheirCommands) {
  // The registered program windows replace the hooks SetUp leaves open, so these commands open
  // real windows.
  RegisterProgramWindows();
  Open();
  QStringList shown;
  // (The about box is left out: the splash window is made once per run, and
  // its own tests need to make it.)
  auto closeIt = [&shown](QWidget* w) {
    shown << w->objectName();
    if (auto* d = qobject_cast<QDialog*>(w)) d->reject();
  };
  ModalAnswerer answer;
  // Four answers are queued, one for each command below. Pending() then counts any that no window
  // used.
  for (int i = 0; i < 4; ++i) answer.Act(closeIt);
  const std::function<void()> commands[] = {
      [&] { form->Item("mnuSketch")->trigger(); },
      [&] { QTest::mouseClick(Button(14), Qt::LeftButton, {}, CenterOf(Button(14))); },
      [&] { form->Item("mnuUnits")->trigger(); },
      [&] { form->ChangePrinter(); },
  };
  // The sketch item and button 14 reach the same window, so DefSketchForm appears twice in the
  // list.
  for (const auto& command : commands) command();
  EXPECT_EQ(answer.Pending(), 0);
  EXPECT_EQ(shown, (QStringList{"DefSketchForm", "DefSketchForm", "UnitsForm", "CMDialogPrint"}));
  EXPECT_TRUE(answer.texts.isEmpty());  // a cancelled printer dialog says nothing
  EXPECT_TRUE(form->isVisible());
}

// Once every subsystem has registered and the main window is up, every hook
// the program calls has somebody behind it.
TEST_F(MainWindowTest, EveryHookIsFilledOnceTheWholeProgramIsUp) {
  // The document-window table is emptied first, so every filled hook comes from the registrations
  // and links made here.
  DocWindows() = DocumentWindows{};
  RegisterProgramWindows();
  LinkDocumentCommands();
  // UnfilledHooks names each hook still empty; an empty list means each hook has a target.
  EXPECT_EQ(UnfilledHooks(), std::vector<std::string>{});
  // The linked close query and the document windows are cleared again, so TearDown and later tests
  // don't run the hooks linked here.
  Commands().QueryUnload = nullptr;
  DocWindows() = DocumentWindows{};
}

// --- Toolbar -------------------------------------------------------------------

TEST_F(MainWindowTest, ToolbarButtonsKeepTheirPlacesAndTheHiddenOneItsGap) {
  // The toolbar is 28 pixels high at the top of the central area and stretches across its whole
  // width.
  QWidget* bar = form->ToolBarPic();
  EXPECT_EQ(bar->height(), 28);
  EXPECT_EQ(bar->y(), 0);
  EXPECT_EQ(bar->width(), form->centralWidget()->width());
  // The background colour is the light grey 0xC0C0C0.
  EXPECT_EQ(bar->palette().color(QPalette::Window), QColor(0xC0, 0xC0, 0xC0));

  // Button 0 at 120 twips; each next one a pixel over its left neighbour's
  // right edge, half a button further where a gap stands before it.
  const double expectedLeft[16] = {8,     32,    56,    92.5,  129,   165.5, 189.5, 213.5,
                                   250,   286.5, 310.5, 334.5, 358.5, 382.5, 419,   519.5};
  // With a flume open, only button 5 is hidden.
  const bool shownOpen[16] = {true, true, true, true, true, false, true, true,
                              true, true, true, true, true, true,  true, true};
  Open();
  // Lets the show and hide from Open() take effect before visibility and geometry are read.
  QCoreApplication::processEvents();
  for (int i = 0; i < 16; ++i) {
    SCOPED_TRACE(i);
    QToolButton* b = Button(i);
    // Traced from the rule above: button 0 at 8, button 1 at 8+24=32, button 2 at 56, and button 3
    // at 56+24+12.5=92.5 because a gap stands before it. Button 14 is 89 pixels wide, so button 15
    // lands at 419+88+12.5=519.5.
    EXPECT_DOUBLE_EQ(form->ToolBarPic()->ToolButtonLeft(i), expectedLeft[i]);
    // The widget's x is the rounded fractional left: lround rounds halves away from zero, so 92.5
    // gives 93 and 382.5 gives 383.
    EXPECT_EQ(b->x(), static_cast<int>(std::lround(expectedLeft[i])));
    EXPECT_EQ(b->y(), 1);
    EXPECT_EQ(b->height(), 24);
    // Button 14 is the wide one (89 pixels); every other button is 25.
    EXPECT_EQ(b->width(), i == 14 ? 89 : 25);
    EXPECT_EQ(b->isVisible(), shownOpen[i]);
    // Each button carries its own what's-this topic number, 100 plus its index; the what's-this
    // test relies on button 10 having 110.
    EXPECT_EQ(b->property("WhatsThisHelpID").toInt(), 100 + i);
  }
  // Button 5's place stays empty: 4 and 6 stand two buttons and a half apart.
  EXPECT_DOUBLE_EQ(form->ToolBarPic()->ToolButtonLeft(6) - form->ToolBarPic()->ToolButtonLeft(4), 2 * 24 + 12.5);
  SaveScreenshot(form.get(), "MDIForm1_FlumeOpen");
  // The button pictures, three times their size, to judge them.
  const QPixmap row = bar->grab(QRect(0, 0, 560, 28));
  const QString zoomed = SaveScreenshot(bar, "MDIForm1_ToolbarZoom");
  // Scaled three times with FastTransformation, so every pixel becomes a 3x3 block with no
  // smoothing.
  if (!zoomed.isEmpty()) row.scaled(row.size() * 3, Qt::IgnoreAspectRatio, Qt::FastTransformation).save(zoomed);

  form->SetFlumeOpenState(false, false);
  QCoreApplication::processEvents();
  // Without a flume only New and Open (buttons 0 and 1) stay visible.
  for (int i = 0; i < 16; ++i) EXPECT_EQ(Button(i)->isVisible(), i < 2) << i;
  SaveScreenshot(form.get(), "MDIForm1_NoFlume");
}

TEST_F(MainWindowTest, EveryButtonAndItemReachesItsOneOpener) {
  // Counts calls by name. Each case below compares the whole map, so a click that also ran some
  // other command fails.
  std::map<std::string, int> calls;
  // Returns a lambda that adds one to the given name; it is used to fill the void hooks.
  auto count = [&calls](const char* what) { return [&calls, what] { ++calls[what]; }; };
  std::vector<int> reportOptions;
  std::vector<std::string> drawings;
  WindowOpeners& o = Openers();
  o.RatingForm = count("RatingForm");
  o.EquationForm = count("EquationForm");
  o.MeasuredDataForm = count("MeasuredDataForm");
  o.WallGageForm = count("WallGageForm");
  o.PrnCalForm = count("PrnCalForm");
  o.CalibrateForm = count("CalibrateForm");
  o.PrnSetupForm = count("PrnSetupForm");
  o.UnitsForm = count("UnitsForm");
  o.DefSketchForm = count("DefSketchForm");
  o.AboutBox = count("AboutBox");
  o.CloseSplash = count("CloseSplash");
  // The report window takes a number: -1 keeps the window's current choice, 0 is the flume data
  // report and 1 the design review (traced in the cases below).
  o.ReportForm = [&](int option) { reportOptions.push_back(option); };
  o.CmdEditSection_Click = [&](int section) { ++calls["CmdEditSection_Click" + std::to_string(section)]; };
  // The current section tab is fixed at 2, so the edit-section command should arrive as
  // "CmdEditSection_Click2".
  o.CurrentSectionTab = [] { return 2; };
  ShellCommands& c = Commands();
  c.mnuNew_Click = count("mnuNew");
  c.mnuOpen_Click = count("mnuOpen");
  c.mnuConvert_Click = count("mnuConvert");
  c.mnuSave_Click = count("mnuSave");
  c.mnuSaveAs_Click = count("mnuSaveAs");
  c.mnuClose_Click = count("mnuClose");
  c.mnuEditData_Click = count("mnuEditData");
  c.mnuFlumeCanalData_Click = count("mnuFlumeCanalData");
  c.mnuDesignsForm_Click = count("mnuDesignsForm");
  c.mnuUndo_Click = count("mnuUndo");
  c.ShowFlumeDrawingOutput = [&](const std::string& d) { drawings.push_back(d); };
  Open();
  QCoreApplication::processEvents();

  struct ButtonCase {
    int index;
    const char* expected;
  };
  // Buttons 3 and 9 are checked separately below, because they go through other hooks; 4 (wizard),
  // 5 (hidden) and 15 (what's-this) have their own tests.
  const ButtonCase buttons[] = {
      {0, "mnuNew"},         {1, "mnuOpen"},          {2, "mnuSave"},         {6, "CmdEditSection_Click2"},
      {7, "mnuFlumeCanalData"}, {8, "mnuDesignsForm"}, {10, "RatingForm"},     {11, "MeasuredDataForm"},
      {12, "EquationForm"},  {13, "WallGageForm"},    {14, "DefSketchForm"},
  };
  for (const ButtonCase& b : buttons) {
    SCOPED_TRACE(b.index);
    calls.clear();
    QTest::mouseClick(Button(b.index), Qt::LeftButton, {}, CenterOf(Button(b.index)));
    // The map must hold exactly one entry with a count of 1: one click, one opener, nothing else.
    EXPECT_EQ(calls, (std::map<std::string, int>{{b.expected, 1}}));
  }
  // Button 3 prints the flume drawing ("printer"), and button 9 opens the report window with -1.
  QTest::mouseClick(Button(3), Qt::LeftButton, {}, CenterOf(Button(3)));
  QTest::mouseClick(Button(9), Qt::LeftButton, {}, CenterOf(Button(9)));
  EXPECT_EQ(drawings, std::vector<std::string>{"printer"});
  EXPECT_EQ(reportOptions, std::vector<int>{-1});  // the report window keeps its choice

  struct ItemCase {
    const char* item;
    const char* expected;
  };
  // Each item paired with the name its opener records. The pop-up's edit item goes to the same
  // section command as button 6, with tab 2.
  const ItemCase items[] = {
      {"mnuNew", "mnuNew"},
      {"mnuOpen", "mnuOpen"},
      {"mnuConvert", "mnuConvert"},
      {"mnuSave", "mnuSave"},
      {"mnuSaveAs", "mnuSaveAs"},
      {"mnuClose", "mnuClose"},
      {"mnuEditData", "mnuEditData"},
      {"mnuFlumeCanalData", "mnuFlumeCanalData"},
      {"mnuDesignsForm", "mnuDesignsForm"},
      {"mnuRatingTables", "RatingForm"},
      {"mnuEquation", "EquationForm"},
      {"mnuMeasured", "MeasuredDataForm"},
      {"mnuWallGage", "WallGageForm"},
      {"mnuUnits", "UnitsForm"},
      {"mnuCalibrateScreen", "CalibrateForm"},
      {"mnuCalibratePrinter", "PrnCalForm"},
      {"mnuSketch", "DefSketchForm"},
      {"mnuHelpAbout", "AboutBox"},
      {"mnuPopupEditSection", "CmdEditSection_Click2"},
  };
  for (const ItemCase& i : items) {
    SCOPED_TRACE(i.item);
    calls.clear();
    ASSERT_NE(form->Item(i.item), nullptr);
    form->Item(i.item)->trigger();
    EXPECT_EQ(calls, (std::map<std::string, int>{{i.expected, 1}}));
  }
  // Printer setup closes the splash window first.
  calls.clear();
  // The printer setup item runs two hooks, the splash window's close and then the setup window, so
  // the map has two entries.
  form->Item("mnuPrintSetup")->trigger();
  EXPECT_EQ(calls, (std::map<std::string, int>{{"CloseSplash", 1}, {"PrnSetupForm", 1}}));

  drawings.clear();
  // Print and clipboard items from both the File and Reports menus share one hook, and pass
  // "printer" or "clipboard".
  for (const char* name : {"mnuPrint", "mnuClip", "mnuPrintFlumeDrawing", "mnuClipFlumeDrawing"}) {
    form->Item(name)->trigger();
  }
  EXPECT_EQ(drawings, (std::vector<std::string>{"printer", "clipboard", "printer", "clipboard"}));

  // The flume data report opens option 0. The design review item and the direct call both open
  // option 1.
  reportOptions.clear();
  form->Item("mnuFlumeDataReport")->trigger();
  form->Item("mnuDesignReview")->trigger();
  form->mnuDesignReview_Click();
  EXPECT_EQ(reportOptions, (std::vector<int>{0, 1, 1}));

  // Undo runs from either menu once it carries a caption.
  calls.clear();
  // Both undo items are enabled once they carry a caption, and both run the same undo command.
  form->SetUndoItems("&Undo Selection of New Design");
  form->Item("mnuUndo")->trigger();
  form->Item("mnuUndoDefine")->trigger();
  EXPECT_EQ(calls["mnuUndo"], 2);
}

TEST_F(MainWindowTest, ShortcutsOfTheFlumeMenusRunOnlyWhileAFlumeIsOpen) {
  // Counters for the three commands whose shortcuts are pressed.
  int rating = 0;
  int units = 0;
  std::vector<int> reports;
  Openers().RatingForm = [&] { ++rating; };
  Openers().UnitsForm = [&] { ++units; };
  Openers().ReportForm = [&](int option) { reports.push_back(option); };
  // Key shortcuts reach the window only while it is the active window, so the test waits for
  // activation before typing.
  form->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));

  // Without a flume, Ctrl+R and Ctrl+D belong to hidden menus and do nothing, while Ctrl+U in the
  // Options menu still runs.
  QTest::keyClick(form.get(), Qt::Key_R, Qt::ControlModifier);
  QTest::keyClick(form.get(), Qt::Key_D, Qt::ControlModifier);
  QTest::keyClick(form.get(), Qt::Key_U, Qt::ControlModifier);
  EXPECT_EQ(rating, 0);
  EXPECT_TRUE(reports.empty());
  EXPECT_EQ(units, 1);  // Options are always there

  // After opening, the same keys run the rating window and the design review (report option 1).
  Open();
  QTest::keyClick(form.get(), Qt::Key_R, Qt::ControlModifier);
  QTest::keyClick(form.get(), Qt::Key_D, Qt::ControlModifier);
  EXPECT_EQ(rating, 1);
  EXPECT_EQ(reports, std::vector<int>{1});
}

// --- Tooltips ------------------------------------------------------------------

TEST_F(MainWindowTest, TooltipShowsAfterHalfASecondAndGoesTwoSecondsLater) {
  // The tip box and its two timers: a 500 ms delay before showing and a 2000 ms life. Neither runs
  // until the mouse reaches a button.
  Open();
  QCoreApplication::processEvents();
  QLineEdit* tip = form->ToolBarPic()->ToolTipTxt();
  EXPECT_EQ(form->ToolBarPic()->DelayTimer()->interval(), 500);
  EXPECT_EQ(form->ToolBarPic()->Timer1()->interval(), 2000);
  EXPECT_FALSE(form->ToolBarPic()->DelayTimer()->isActive());
  EXPECT_FALSE(form->ToolBarPic()->Timer1()->isActive());
  EXPECT_EQ(tip->font().family(), "Arial");
  EXPECT_DOUBLE_EQ(tip->font().pointSizeF(), 7.5);

  // Whether the tip was up as each timer ran out, read right after the
  // window's own handlers.
  QTimer* delay = form->ToolBarPic()->DelayTimer();
  QTimer* life = form->ToolBarPic()->Timer1();
  QList<bool> upAfterDelay, upAfterLife;
  QObject::connect(delay, &QTimer::timeout, [&] { upAfterDelay << tip->isVisible(); });
  QObject::connect(life, &QTimer::timeout, [&] { upAfterLife << tip->isVisible(); });
  // Entering button 10 records it as the last button and starts the delay, but the tip stays
  // hidden until the delay runs out.
  QTest::mouseMove(Button(10), CenterOf(Button(10)));
  EXPECT_EQ(form->ToolBarPic()->LastToolButton(), 10);
  EXPECT_TRUE(delay->isActive());
  EXPECT_FALSE(tip->isVisible());

  // The half-second timer shows it, and starts the two-second one that hides it.
  ASSERT_TRUE(QTest::qWaitFor([&] { return tip->isVisible(); }, 10 * delay->interval()));
  EXPECT_EQ(upAfterDelay, QList<bool>{true});
  EXPECT_TRUE(upAfterLife.isEmpty());
  // The tip text ends in two spaces, as the window sets it.
  EXPECT_EQ(tip->text(), "Generate rating tables and curves  ");
  EXPECT_FALSE(delay->isActive());
  EXPECT_TRUE(life->isActive());
  SaveScreenshot(form->ToolBarPic(), "MDIForm1_ToolTip");

  ASSERT_TRUE(QTest::qWaitFor([&] { return !tip->isVisible(); }, 10 * life->interval()));
  EXPECT_EQ(upAfterLife, QList<bool>{false});
  EXPECT_EQ(upAfterDelay.size(), 1);
  // Once the life has run out over the same button, the tip is no longer armed.
  EXPECT_FALSE(form->ToolBarPic()->ToolTipArmed());

  // Still on the same button: no tooltip again, not even after the delay.
  QTest::mouseMove(Button(10), CenterOf(Button(10)) + QPoint(2, 1));
  EXPECT_FALSE(delay->isActive());
  QTest::qWait(delay->interval() * 3 / 2);
  EXPECT_FALSE(tip->isVisible());
  EXPECT_EQ(upAfterDelay.size(), 1);

  // Another button arms it again, and so does a move back after it.
  QTest::mouseMove(Button(11), CenterOf(Button(11)));
  EXPECT_TRUE(form->ToolBarPic()->ToolTipArmed());
  ASSERT_TRUE(QTest::qWaitFor([&] { return tip->isVisible(); }, 10 * delay->interval()));
  EXPECT_EQ(tip->text(), "Compare to measured data  ");

  // Moving to the next button while the tip is up re-aims it at once and
  // restarts its life: once part of the life has run out, it is whole again.
  const int part = life->interval() * 3 / 4;
  ASSERT_TRUE(QTest::qWaitFor([&] { return life->remainingTime() < part; }, 10 * life->interval()));
  // Moving while the tip is up changes the text at once, with no new delay, and restarts the life,
  // so more than 1500 ms remain again.
  QTest::mouseMove(Button(12), CenterOf(Button(12)));
  EXPECT_TRUE(tip->isVisible());
  EXPECT_EQ(tip->text(), "Use curve-fitting to generate a flume rating equation  ");
  EXPECT_TRUE(life->isActive());
  EXPECT_GT(life->remainingTime(), part);

  // Over the tooltip box itself it stays.
  QTest::mouseMove(tip, QPoint(tip->width() / 2, tip->height() / 2));
  EXPECT_TRUE(tip->isVisible());

  // The toolbar's background hides it at once and arms it again.
  QTest::mouseMove(form->ToolBarPic(), QPoint(form->ToolBarPic()->width() - 5, 14));
  EXPECT_FALSE(tip->isVisible());
  EXPECT_FALSE(form->ToolBarPic()->Timer1()->isActive());
  EXPECT_TRUE(form->ToolBarPic()->ToolTipArmed());
}

// Places the tip beside a button at several window widths and checks which side it takes.
TEST_F(MainWindowTest, TooltipStandsRightOfItsButtonOrLeftWhenItWouldNotFit) {
  Open();
  form->showNormal();
  QLineEdit* tip = form->ToolBarPic()->ToolTipTxt();
  struct Case {
    int windowWidth;
    int button;
    bool right;
  };
  // s = button width + 0.75 x the width of button 0.
  const Case cases[] = {
      {900, 2, true}, {900, 13, true}, {900, 15, true}, {450, 13, false}, {560, 15, false}, {560, 2, true},
  };
  // For example, button 2 at x 56 and 25 wide gives s = 25 + 18.75 = 43.75, so the tip's left edge
  // on the right side is lround(99.75) = 100. Case {450, 13, false} expects the tip to go to the
  // left of button 13 in a narrow window.
  for (const Case& c : cases) {
    SCOPED_TRACE(QString("width %1 button %2").arg(c.windowWidth).arg(c.button).toStdString());
    form->resize(c.windowWidth, 400);
    QCoreApplication::processEvents();
    // Calling the mouse-move handler and the delay handler directly places the tip at once,
    // without waiting for the timers. HideToolTip first resets the tip for each case.
    form->HideToolTip();
    form->ToolBarPic()->ToolButtonMouseMove(c.button);
    form->ToolBarPic()->DelayTimer_Timer();
    QToolButton* b = Button(c.button);
    const double s = b->width() + 0.75 * 25;
    const int expectedLeft = static_cast<int>(std::lround(c.right ? b->x() + s : b->x() - s - tip->width()));
    EXPECT_EQ(tip->x(), expectedLeft);
    EXPECT_EQ(tip->y(), Button(0)->y());
    EXPECT_TRUE(tip->isVisible());
    // On either side the whole tip must stay inside the toolbar.
    EXPECT_LE(tip->x() + tip->width(), form->ToolBarPic()->width());
    EXPECT_GE(tip->x(), 0);
    // The measured width holds the whole text.
    EXPECT_GE(tip->width(), tip->fontMetrics().horizontalAdvance(tip->text().trimmed()));
  }
  form->HideToolTip();
  EXPECT_FALSE(tip->isVisible());
}

// --- Options and recent files -------------------------------------------------------

TEST_F(MainWindowTest, CheckMarksOfTheOptionsMenuAreTheSettings) {
  // The item is checked from the start; each trigger flips both the check mark and the setting it
  // stands for.
  QAction* onExit = form->mnuSaveSettingsOnExit();
  onExit->trigger();
  EXPECT_FALSE(onExit->isChecked());
  EXPECT_FALSE(Settings().SaveSettingsOnExit);
  onExit->trigger();
  EXPECT_TRUE(onExit->isChecked());
  EXPECT_TRUE(Settings().SaveSettingsOnExit);

  struct Case {
    int chosen;
    bool first, second;
  };
  // The two Explorer items act as a pair: each case repeats a choice, so picking the item already
  // checked must leave it checked and the other unchecked.
  const Case cases[] = {{1, false, true}, {1, false, true}, {0, true, false}, {0, true, false}};
  for (const Case& c : cases) {
    form->mnuExplorerDialog(c.chosen)->trigger();
    EXPECT_EQ(form->mnuExplorerDialog(0)->isChecked(), c.first);
    EXPECT_EQ(form->mnuExplorerDialog(1)->isChecked(), c.second);
    EXPECT_EQ(Settings().ExplorerDialogFlag, c.first);
  }
}

// Every setting the Options menu shows goes to the store and comes back.
TEST_F(MainWindowTest, OptionsRoundTripThroughTheSettingsFile) {
  // These three triggers flip the minimum-profile, Explorer-dialog and save-on-exit settings away
  // from their starting values before the settings are saved.
  form->mnuShowWSP(1)->trigger();
  form->mnuExplorerDialog(1)->trigger();
  form->mnuSaveSettingsOnExit()->trigger();
  App().UserName = "K. Engineer";
  form->Item("mnuSaveSettingsNow")->trigger();

  // The store keeps the values as text, "True" and "False", under the fixed settings section.
  std::map<std::string, std::string> stored;
  for (const SettingPair& p : UserSettingsStore().GetAllSettings(kSettingsSection)) stored[p.Key] = p.Value;
  EXPECT_EQ(stored["ShowMinWSP"], "False");
  EXPECT_EQ(stored["ShowMaxWSP"], "True");
  EXPECT_EQ(stored["ExplorerDialog"], "False");
  EXPECT_EQ(stored["SaveSettingsOnExit"], "False");
  EXPECT_EQ(stored["Username"], "K. Engineer");

  // A fresh start: defaults, then the store; the menu shows what was read.
  Settings() = AppSettings{};
  // ShowOptionChecks shows the defaults (the minimum profile checked). Only LoadAppSettings then
  // brings in the stored values.
  form->ShowOptionChecks();
  EXPECT_TRUE(form->mnuShowWSP(1)->isChecked());
  form->LoadAppSettings();
  EXPECT_FALSE(form->mnuShowWSP(1)->isChecked());
  EXPECT_TRUE(form->mnuShowWSP(0)->isChecked());
  EXPECT_FALSE(form->mnuExplorerDialog(0)->isChecked());
  EXPECT_TRUE(form->mnuExplorerDialog(1)->isChecked());
  EXPECT_FALSE(form->mnuSaveSettingsOnExit()->isChecked());
  EXPECT_EQ(App().UserName, "K. Engineer");
}

// Reports keep their columns only in a fixed-pitch face: a stored reports
// face that sets its characters at different widths, or is not found, gives
// way to the default as the settings load; a fixed-pitch one stays.
TEST_F(MainWindowTest, AStoredProportionalReportsFontGivesWayToTheDefault) {
  // Proportional faces and a face that does not exist fall back to Courier New; the monospaced
  // faces are kept.
  const struct {
    const char* stored;
    const char* loaded;
  } cases[] = {{"Nimbus Roman", "Courier New"},
               {"Liberation Sans", "Courier New"},
               {"No Such Face 7", "Courier New"},
               {"Liberation Mono", "Liberation Mono"},
               {"Courier New", "Courier New"}};
  for (const auto& c : cases) {
    // Each case writes the face straight into the store, and the window then loads it as at
    // start-up.
    ASSERT_TRUE(UserSettingsStore().SaveSetting(kSettingsSection, "ReportsFont", c.stored));
    form->LoadAppSettings();
    EXPECT_EQ(Settings().ReportsFont, c.loaded) << c.stored;
    // What prints in it sets "i" as wide as "W".
    const QFontMetricsF fm(QFont(QString::fromStdString(Settings().ReportsFont), 12));
    EXPECT_EQ(fm.horizontalAdvance(QLatin1Char('i')), fm.horizontalAdvance(QLatin1Char('W'))) << c.stored;
  }
  // The stored face and the in-memory settings are removed again so later tests start from the
  // defaults.
  EXPECT_TRUE(UserSettingsStore().DeleteSetting(kSettingsSection, "ReportsFont"));
  Settings() = AppSettings{};
}

TEST_F(MainWindowTest, ASettingsSaveThatFailsIsReported) {
  // A configuration folder below an ordinary file cannot be made, even by root.
  test::TempFolder dir;
  // The temporary folder holds an ordinary file; a configuration folder beneath it fails with
  // ENOTDIR.
  const std::filesystem::path blocker = dir.Write("trovalin_mainwin_blocker", "not a folder");
  const char* saved = std::getenv("XDG_CONFIG_HOME");
  const std::string old = saved ? saved : "";
  // Settings are found through XDG_CONFIG_HOME, so pointing it below the file makes the save fail.
  // The old value is put back before the assertions, so a failure cannot leave it changed.
  setenv("XDG_CONFIG_HOME", (blocker / "config").c_str(), 1);
  ModalAnswerer answer;
  // The error box is answered with OK, and its text is recorded for the check below.
  answer.AnswerMessage(QMessageBox::Ok);
  form->mnuSaveSettingsNow_Click();
  setenv("XDG_CONFIG_HOME", old.c_str(), 1);
  ASSERT_EQ(answer.texts.size(), 1);
  // The message names the full path of the settings file and the system's text for ENOTDIR, and
  // says the file on disk kept its earlier contents.
  EXPECT_EQ(answer.texts[0].toStdString(),
            "File cannot be saved due to the following error:\n\nThe settings file " + blocker.string() +
                "/config/Trovalin/Trovalin.ini could not be written: " + std::strerror(ENOTDIR) +
                ".\n\nNothing in it was changed: Trovalin starts next time with the settings saved before.");
}

TEST_F(MainWindowTest, WaterSurfaceItemsDriveTheDimensionsWindowBoxes) {
  // Without a dimensions window only the check mark (the setting) changes.
  form->mnuShowWSP(0)->trigger();
  EXPECT_FALSE(form->mnuShowWSP(0)->isChecked());
  EXPECT_FALSE(Settings().ShowWSP(0));
  form->mnuShowWSP_Click(0);
  EXPECT_TRUE(form->mnuShowWSP(0)->isChecked());
  EXPECT_TRUE(Settings().ShowWSP(0));

  QWidget dims;
  dims.setObjectName("FlumeDimsForm");
  // Box values 0 (off), 1 (on) and 2 (grey). The hooks below read and write this array in place of
  // the real check boxes.
  int box[2] = {1, 2};  // the minimum profile could not be drawn
  int redraws = 0;
  std::vector<std::pair<int, int>> sets;
  Openers().LoadedFlumeDimsForm = [&] { return &dims; };
  Openers().ShowWSPChkValue = [&](int i) { return box[i]; };
  Openers().SetShowWSPChk = [&](int i, int v) {
    sets.emplace_back(i, v);
    box[i] = v;
  };
  // Each redraw of the dimensions window is counted.
  Openers().DrawWaterSurfaceProfiles = [&] { ++redraws; };

  struct Case {
    int index;
    bool checked;
    std::vector<std::pair<int, int>> sets;
  };
  // The window must be visible for its boxes to be set and for the profiles to be redrawn.
  dims.show();
  const Case cases[] = {
      {1, false, {{1, 0}}},  // grey counts as on: switched off
      {1, true, {{1, 1}}},
      {0, false, {{0, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.index);
    sets.clear();
    const int before = redraws;
    form->mnuShowWSP(c.index)->trigger();
    EXPECT_EQ(form->mnuShowWSP(c.index)->isChecked(), c.checked);
    EXPECT_EQ(sets, c.sets);
    // Each toggle writes the box that differs once and redraws once. A grey box counts as on, so
    // toggling item 1 switches it to 0.
    EXPECT_EQ(redraws, before + 1);
  }
  // The box already matches (the dimensions window ran the command): not set again.
  box[0] = 1;
  sets.clear();
  // The item goes back on while the box already holds 1: the box is not written again.
  form->mnuShowWSP_Click(0);
  EXPECT_TRUE(form->mnuShowWSP(0)->isChecked());
  EXPECT_TRUE(sets.empty());

  // Hidden window: boxes follow, nothing is drawn.
  dims.hide();
  const int before = redraws;
  // Toggling item 0 off while the window is hidden sets its box to 0, but nothing is redrawn.
  form->mnuShowWSP_Click(0);
  EXPECT_EQ(box[0], 0);
  EXPECT_EQ(redraws, before);
}

TEST_F(MainWindowTest, RecentFilesAreListedWithTheirNumbersAsAccessKeys) {
  int opened = 0;
  // Records which recent-file number was opened.
  Commands().mnuRecent_Click = [&](int i) { opened = i; };
  RangeArray<std::string, 1, 10> files;
  files(1) = "/home/eng/flumes/Main canal.Flm";
  files(2) = "/home/eng/R&D/test.Flm";
  files(3) = "/srv/share/Lateral 7.Flm";
  // Three entries show items 1 to 3 and the separator; items 4 to 10 stay hidden.
  form->ListRecentFiles(files);
  EXPECT_TRUE(form->Item("mnuRecentSeparator")->isVisible());
  EXPECT_EQ(form->mnuRecent(1)->text(), "&1 /home/eng/flumes/Main canal.Flm");
  // An ampersand in a path is doubled so it shows as text rather than marking an access key.
  EXPECT_EQ(form->mnuRecent(2)->text(), "&2 /home/eng/R&&D/test.Flm");
  EXPECT_EQ(form->mnuRecent(3)->text(), "&3 /srv/share/Lateral 7.Flm");
  for (int i = 1; i <= 10; ++i) EXPECT_EQ(form->mnuRecent(i)->isVisible(), i <= 3) << i;
  form->mnuRecent(2)->trigger();
  EXPECT_EQ(opened, 2);

  for (int i = 1; i <= 10; ++i) files(i) = "/f/" + std::to_string(i) + ".Flm";
  form->ListRecentFiles(files);
  EXPECT_EQ(form->mnuRecent(9)->text(), "&9 /f/9.Flm");
  // Item 10 is written "1&0", so its access key is the 0 in 10.
  EXPECT_EQ(form->mnuRecent(10)->text(), "1&0 /f/10.Flm");
  EXPECT_TRUE(form->mnuRecent(10)->isVisible());

  // Look at the File menu with its list.
  Open();
  // The File menu is popped up only to capture it, and is hidden again.
  QMenu* file = form->findChild<QMenu*>("mnuFile");
  file->popup(form->mapToGlobal(QPoint(0, 0)));
  ASSERT_TRUE(QTest::qWaitForWindowExposed(file));
  SaveScreenshot(file, "MDIForm1_FileMenu");
  file->hide();

  // An empty list hides every recent item and the separator.
  form->ListRecentFiles(RangeArray<std::string, 1, 10>{});
  EXPECT_FALSE(form->Item("mnuRecentSeparator")->isVisible());
  for (int i = 1; i <= 10; ++i) EXPECT_FALSE(form->mnuRecent(i)->isVisible()) << i;

  // Opening a flume with "update recent" puts its path first; without, it does not.
  Settings().RecentFiles(1) = "/a/first.Flm";
  Document().CurrentFlumePath = "/b/opened.Flm";
  form->SetFlumeOpenState(true, true);
  EXPECT_EQ(Settings().RecentFiles(1), "/b/opened.Flm");
  EXPECT_EQ(Settings().RecentFiles(2), "/a/first.Flm");
  EXPECT_EQ(form->mnuRecent(1)->text(), "&1 /b/opened.Flm");
  EXPECT_EQ(form->mnuRecent(2)->text(), "&2 /a/first.Flm");
  EXPECT_TRUE(form->Item("mnuRecentSeparator")->isVisible());
  Document().CurrentFlumePath = "/c/new.Flm";
  form->SetFlumeOpenState(true, false);
  EXPECT_EQ(Settings().RecentFiles(1), "/b/opened.Flm");
}

TEST_F(MainWindowTest, MenuScreenshots) {
  Open();
  // Each flume menu is popped up, checked to be wider than 150 pixels, captured and hidden again.
  for (const char* name : {"mnuDesign", "mnuOptions", "mnuReports"}) {
    QMenu* m = form->findChild<QMenu*>(name);
    m->popup(form->mapToGlobal(QPoint(40, 0)));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(m));
    EXPECT_GT(m->width(), 150);
    SaveScreenshot(m, QString("MDIForm1_") + name);
    m->hide();
  }
}

TEST_F(MainWindowTest, UserNameIsAskedForAndAnEmptyAnswerKeepsIt) {
  // The cases run in turn on the same name. An empty answer or Cancel keeps the name from the case
  // before, so "A. Engineer" stays until "B" is typed.
  App().UserName = "unknown";
  struct Case {
    const char* typed;  // nullptr: Cancel
    const char* after;
  };
  const Case cases[] = {{"A. Engineer", "A. Engineer"}, {"", "A. Engineer"}, {nullptr, "A. Engineer"}, {"B", "B"}};
  for (const Case& c : cases) {
    ModalAnswerer answer;
    ModalAnswerer::InputSeen shown;
    // The queued answer types the text, or cancels for nullptr, and records what the input box
    // showed.
    answer.AnswerInput(c.typed, shown);
    const std::string before = App().UserName;
    form->Item("mnuUserName")->trigger();
    EXPECT_EQ(answer.Pending(), 0);
    EXPECT_EQ(shown.label, "Enter user name");
    EXPECT_EQ(shown.title, "Trovalin");
    // The box opens holding the current name.
    EXPECT_EQ(shown.text.toStdString(), before);
    // Centred on the main window, below its menu bar.
    const QRect main = form->frameGeometry();
    // The box is centred on the main window to within 4 pixels, and its top is below the menu bar.
    EXPECT_LE((shown.frame.center() - main.center()).manhattanLength(), 4);
    EXPECT_GT(shown.frame.top(), form->menuBar()->mapToGlobal(QPoint(0, form->menuBar()->height())).y());
    EXPECT_EQ(App().UserName, c.after);
  }
}

// --- Child windows -------------------------------------------------------------

TEST_F(MainWindowTest, DimensionsCommandShowsTheChildWindowAndRestoresItFromMinimized) {
  // A QPointer tracks the label, so the check can see whether it was deleted.
  QPointer<QWidget> dims = new QLabel("dimensions");
  dims->setObjectName("FlumeDimsForm");
  int loads = 0;
  Openers().FlumeDimsForm = [&] {
    ++loads;
    return dims.data();
  };
  Open();
  // The first command puts the widget into a maximized subwindow of the MDI area.
  form->Item("mnuDims")->trigger();
  ASSERT_EQ(form->MdiArea()->subWindowList().size(), 1);
  QMdiSubWindow* sub = form->MdiArea()->subWindowList().front();
  EXPECT_EQ(sub->widget(), dims.data());
  EXPECT_TRUE(sub->isMaximized());

  sub->showMinimized();
  EXPECT_TRUE(sub->isMinimized());
  // The Flume & Canal menu's Dimensions item restores a minimized subwindow to maximized.
  form->Item("mnuEditDims")->trigger();
  EXPECT_TRUE(sub->isMaximized());
  // The toolbar action runs the same command although its button is hidden. Three commands call
  // the opener three times, but only one subwindow exists.
  form->ToolButtonClick(5);  // the button is hidden, but its action is the same command
  EXPECT_EQ(form->MdiArea()->subWindowList().size(), 1);
  EXPECT_EQ(loads, 3);
}

TEST_F(MainWindowTest, WizardIsShownTopmostOnlyWithAFlume) {
  QWidget wizard;
  wizard.setObjectName("WizardForm");
  Openers().WizardForm = [&] { return &wizard; };
  // Without a flume the wizard command shows nothing.
  form->mnuWizard_Click();
  EXPECT_FALSE(wizard.isVisible());
  Open();
  // With a flume the wizard shows on top of other windows; button 4 shows it again after it is
  // hidden.
  form->Item("mnuDesignWizard")->trigger();
  EXPECT_TRUE(wizard.isVisible());
  EXPECT_TRUE(wizard.windowFlags() & Qt::WindowStaysOnTopHint);
  wizard.hide();
  QTest::mouseClick(Button(4), Qt::LeftButton, {}, CenterOf(Button(4)));
  EXPECT_TRUE(wizard.isVisible());
}

TEST_F(MainWindowTest, ClosingAsksFirstAndEndsTheHelpViewer) {
  // The close query counts its calls and returns whatever allow holds at the time.
  bool allow = false;
  int asked = 0;
  Commands().QueryUnload = [&] {
    ++asked;
    return allow;
  };
  form->Item("mnuHelpContents")->trigger();
  ASSERT_NE(ExistingHelpViewer(), nullptr);
  // Exit asks first; a refusal keeps both the main window and the help viewer open.
  form->Item("mnuExit")->trigger();
  EXPECT_EQ(asked, 1);
  EXPECT_TRUE(form->isVisible());
  EXPECT_NE(ExistingHelpViewer(), nullptr);
  allow = true;
  // Once the query allows it, closing the main window also ends the help viewer.
  form->close();
  EXPECT_EQ(asked, 2);
  EXPECT_FALSE(form->isVisible());
  EXPECT_EQ(ExistingHelpViewer(), nullptr);
}

// A failure reported while the help viewer is the active window gets a box
// over the viewer, the viewer's child. Ending the program from inside that
// box (its Cancel) closes the main window there: the viewer goes only once
// the box has closed and its handler has returned.
TEST_F(MainWindowTest, TheHelpViewerOutlivesABoxOverItInWhichTheMainWindowCloses) {
  form->Item("mnuHelpContents")->trigger();
  QPointer<HelpViewer> viewer = ExistingHelpViewer();
  ASSERT_NE(viewer, nullptr);
  // UnloadUnderABoxOver opens a box over the viewer and closes the main window from inside it; the
  // three flags record whether the viewer still existed at each stage.
  const test::UnderABox seen = test::UnloadUnderABoxOver(viewer, [this] { form->close(); });
  EXPECT_FALSE(form->isVisible());
  EXPECT_EQ(ExistingHelpViewer(), nullptr);
  EXPECT_TRUE(seen.keptAsItUnloads);
  EXPECT_TRUE(seen.keptWhileTheBoxWaits);
  EXPECT_TRUE(seen.keptUntilTheHandlerReturns);
  // The viewer object goes only later; the macro waits until the QPointer turns null.
  ASSERT_EVENTUALLY(viewer.isNull());
}

// --- Help ----------------------------------------------------------------------

TEST_F(MainWindowTest, SiteTipsOpenTheirContextTopics) {
  // Site tip i opens context topic 10+i, whose title matches the menu item without its access key.
  const char* const titles[6] = {"Upstream Channel", "Upstream Structures", "Freeboard",
                                 "Tailwater Levels", "Sediment Transport",  "Construction Stability"};
  Open();
  for (int i = 0; i < 6; ++i) {
    SCOPED_TRACE(i);
    form->Item(QString("mnuSiteTip_%1").arg(i))->trigger();
    HelpViewer* v = ExistingHelpViewer();
    ASSERT_NE(v, nullptr);
    EXPECT_TRUE(v->isVisible());
    EXPECT_EQ(v->CurrentTopicNumber(), 10 + i);
    EXPECT_EQ(v->CurrentTitle(), titles[i]);
    auto* browser = v->findChild<QTextBrowser*>("TopicBrowser");
    EXPECT_TRUE(browser->toPlainText().startsWith(titles[i]));
    // The topic body must start with its title and hold more than 200 characters.
    EXPECT_GT(browser->toPlainText().size(), 200);
  }
  // The busy cursor set while a topic loads must be removed again each time.
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);  // the hourglass is gone again
  HelpViewer* v = ExistingHelpViewer();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(v));
  SaveScreenshot(v, "HelpViewer_Topic");

  // Any topic by number, and the links between topics.
  form->ShowHelpTopic(20);
  EXPECT_EQ(v->CurrentTitle(), "Tailwater methods");
  form->ShowHelpTopic(1);
  auto* browser = v->findChild<QTextBrowser*>("TopicBrowser");
  // A link "#n" in a topic opens topic n, and the Back button returns to the topic shown before
  // it.
  Q_EMIT browser->anchorClicked(QUrl("#9"));
  EXPECT_EQ(v->CurrentTopicNumber(), 9);
  QTest::mouseClick(v->findChild<QPushButton*>("HelpBackBtn"), Qt::LeftButton);
  EXPECT_EQ(v->CurrentTopicNumber(), 1);
}

TEST_F(MainWindowTest, TheHelpViewerOpensCentredOnTheMainWindowAndWhollyOnTheScreen) {
  // The available screen area, without task bars, which the viewer must fit inside.
  const QRect screen = form->screen()->availableGeometry();
  struct Case {
    QRect main;
    QSize viewer;  // empty: the viewer's own starting size
    bool centred;  // false where the screen edge must push it aside
  };
  const Case cases[] = {
      {{60, 40, 700, 520}, {480, 320}, true},
      {{40, 30, 720, 540}, {}, true},
      {{0, 0, 500, 360}, {}, false},
      // Smaller than its layout needs: it opens centred at the size it grows to.
      {{100, 60, 700, 520}, {60, 40}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.main.x());
    // Each case starts with no viewer, so it is placed afresh. A size is set only where the case
    // gives one.
    delete ReleaseHelpViewer();
    form->setGeometry(c.main);
    if (!c.viewer.isEmpty()) TheHelpViewer()->resize(c.viewer);
    form->Item("mnuHelpContents")->trigger();
    HelpViewer* v = ExistingHelpViewer();
    ASSERT_NE(v, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(v));
    const QRect shown = v->frameGeometry();
    // Whatever the main window's place, the viewer must lie wholly on the screen. Case 3 puts the
    // main window at the screen's corner, so centring would push the viewer off it.
    EXPECT_TRUE(screen.contains(shown)) << shown.x() << "," << shown.y() << " " << shown.width() << "x" << shown.height();
    if (c.centred) {
      EXPECT_LE((shown.center() - form->frameGeometry().center()).manhattanLength(), 2);
    }
    // Only the sizable viewer keeps its size exactly and opens below the menu bar. The 60x40 one
    // grows to what its layout needs.
    if (!c.viewer.isEmpty() && c.viewer.width() > 100) {
      EXPECT_EQ(v->size(), c.viewer);
      const int menuBottom = form->menuBar()->mapToGlobal(QPoint(0, form->menuBar()->height())).y();
      EXPECT_GT(shown.top(), menuBottom);
    }
  }
  // Where the user moved it, it opens again.
  HelpViewer* v = ExistingHelpViewer();
  // A viewer moved by the user and closed opens again at the same spot, here through the search
  // item.
  v->move(10, 20);
  v->close();
  form->Item("mnuHelpSearch")->trigger();
  EXPECT_TRUE(v->isVisible());
  EXPECT_EQ(v->pos(), QPoint(10, 20));
}

TEST_F(MainWindowTest, HelpContentsSearchAndHelpOnHelp) {
  // Contents opens on the first tab at topic 1, with chapters as top-level tree items and their
  // topics as children.
  form->Item("mnuHelpContents")->trigger();
  HelpViewer* v = ExistingHelpViewer();
  ASSERT_NE(v, nullptr);
  auto* tabs = v->findChild<QTabWidget*>("HelpTabs");
  auto* tree = v->findChild<QTreeWidget*>("ContentsTree");
  EXPECT_EQ(tabs->currentIndex(), 0);
  EXPECT_EQ(v->CurrentTopicNumber(), 1);
  // Chapters at the top, their topics beneath.
  ASSERT_GE(tree->topLevelItemCount(), 8);
  EXPECT_EQ(tree->topLevelItem(0)->text(0), "Contents");
  QTreeWidgetItem* tips = nullptr;
  for (int i = 0; i < tree->topLevelItemCount(); ++i) {
    if (tree->topLevelItem(i)->text(0) == "Site selection tips") tips = tree->topLevelItem(i);
  }
  ASSERT_NE(tips, nullptr);
  EXPECT_EQ(tips->childCount(), 6);
  EXPECT_EQ(tips->child(3)->text(0), "Tailwater Levels");
  // The fourth tip under "Site selection tips" is topic 13, which is 10 plus 3, matching the
  // site-tip numbering.
  Q_EMIT tree->itemClicked(tips->child(3), 0);
  EXPECT_EQ(v->CurrentTopicNumber(), 13);

  // Search switches to the second tab; the results list is refilled as words are typed, and Return
  // opens the first result.
  form->Item("mnuHelpSearch")->trigger();
  EXPECT_EQ(tabs->currentIndex(), 1);
  auto* words = v->findChild<QLineEdit*>("SearchTxt");
  auto* results = v->findChild<QListWidget*>("SearchResults");
  QTest::keyClicks(words, "modular limit");
  ASSERT_GE(results->count(), 1);
  EXPECT_EQ(results->item(0)->text(), "Tailwater Levels");
  QTest::keyClick(words, Qt::Key_Return);
  EXPECT_EQ(v->CurrentTopicNumber(), 13);
  words->clear();
  QTest::keyClicks(words, "wall gage");
  ASSERT_GE(results->count(), 1);
  EXPECT_EQ(results->item(0)->text(), "Wall gages");
  ASSERT_TRUE(QTest::qWaitForWindowExposed(v));
  SaveScreenshot(v, "HelpViewer_Search");

  // "How to Use Help" has a topic of its own, and its text mentions searching.
  form->Item("mnuHelpOnHelp")->trigger();
  EXPECT_EQ(v->CurrentTitle(), "How to Use Help");
  EXPECT_TRUE(v->findChild<QTextBrowser*>("TopicBrowser")->toPlainText().contains("Search"));
}

TEST_F(MainWindowTest, AMissingHelpFileIsReportedAndTheProgramGoesOn) {
  // At start-up, through the program's own message box.
  HelpFolders nowhere;
  nowhere.ProgramFolder = "/nonexistent/prog/";
  nowhere.CurrentFolder = "/nonexistent/cur/";
  nowhere.WindowsDirectory = "/nonexistent/data/Trovalin/";
  nowhere.SystemDirectory = "/nonexistent/share/Trovalin/";
  HelpFilePath().clear();
  {
    ModalAnswerer startup;
    startup.AnswerMessage(QMessageBox::Ok);
    EXPECT_FALSE(FindHelpFile(nowhere, Host()));
    ASSERT_EQ(startup.titles.size(), 1);
    EXPECT_EQ(startup.titles[0], "Trovalin help file error");
    EXPECT_EQ(startup.texts[0].toStdString(), HelpFileMissingMessage(nowhere));
  }
  // After the failure the path is left at the last folder tried, with the help file name appended.
  EXPECT_EQ(HelpFilePath(), "/nonexistent/share/Trovalin/Trovalin.Hlp");

  // A missing file at use time reports once per command (site tip, then contents), and both
  // messages name the path and the system's text for ENOENT.
  HelpFilePath() = "/nonexistent/folder/Trovalin.Hlp";
  ModalAnswerer answer;
  answer.AnswerMessage(QMessageBox::Ok);
  answer.AnswerMessage(QMessageBox::Ok);
  Open();
  form->Item("mnuSiteTip_0")->trigger();
  form->Item("mnuHelpContents")->trigger();
  EXPECT_EQ(answer.Pending(), 0);
  ASSERT_EQ(answer.texts.size(), 2);
  for (const QString& t : answer.texts) {
    EXPECT_TRUE(t.contains("/nonexistent/folder/Trovalin.Hlp")) << t.toStdString();
    EXPECT_TRUE(t.contains(std::strerror(ENOENT))) << t.toStdString();
  }
  // The busy cursor is gone again after a failed load.
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  // Help on help needs no file; and once the file is there, help works.
  form->Item("mnuHelpOnHelp")->trigger();
  EXPECT_EQ(ExistingHelpViewer()->CurrentTitle(), "How to Use Help");
  HelpFilePath() = ShippedHelpFile();
  form->ShowHelpTopic(12);
  EXPECT_EQ(ExistingHelpViewer()->CurrentTopicNumber(), 12);
  EXPECT_TRUE(form->isVisible());

  // A number the file lacks is said so, too.
  ModalAnswerer unknown;
  unknown.AnswerMessage(QMessageBox::Ok);
  // A topic number the file lacks gives one box naming the number.
  form->ShowHelpTopic(4242);
  ASSERT_EQ(unknown.texts.size(), 1);
  EXPECT_EQ(unknown.texts[0], "The help file has no topic number 4242.");
}

// --- What's-this help -----------------------------------------------------------

TEST_F(MainWindowTest, WhatsThisButtonDroppedOnAControlShowsItsPopup) {
  Open();
  QCoreApplication::processEvents();
  // The expected popups are read from the shipped help file, so the checks compare against the
  // file's own text.
  auto file = HelpFile::Load(ShippedHelpFile());
  ASSERT_TRUE(file.has_value());
  auto popupOf = [&](int n) { return QString::fromStdString(file->FindTopic(n)->PopupHtml); };
  QToolButton* help = Button(15);

  // Dragged: pressed on the button, released over another one.
  QTest::mousePress(help, Qt::LeftButton, {}, CenterOf(help));
  EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WhatsThisCursor);
  const QPoint over10 = help->mapFromGlobal(Button(10)->mapToGlobal(CenterOf(Button(10))));
  QTest::mouseRelease(help, Qt::LeftButton, {}, over10);
  ASSERT_NE(ExistingHelpViewer(), nullptr);
  EXPECT_EQ(ExistingHelpViewer()->LastPopupHtml(), popupOf(110));
  EXPECT_FALSE(form->WhatsThisMode());
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);

  // Clicked: the next click anywhere is the drop.
  QTest::mouseClick(help, Qt::LeftButton, {}, CenterOf(help));
  EXPECT_TRUE(form->WhatsThisMode());
  EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WhatsThisCursor);
  int rating = 0;
  Openers().RatingForm = [&] { ++rating; };
  QTest::mouseClick(Button(10), Qt::LeftButton, {}, CenterOf(Button(10)));
  EXPECT_EQ(rating, 0);  // the click was the drop, not the command
  EXPECT_EQ(ExistingHelpViewer()->LastPopupHtml(), popupOf(110));
  EXPECT_FALSE(form->WhatsThisMode());
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);

  // Clicked twice: the help button's own topic.
  QTest::mouseClick(help, Qt::LeftButton, {}, CenterOf(help));
  QTest::mouseClick(help, Qt::LeftButton, {}, CenterOf(help));
  EXPECT_EQ(ExistingHelpViewer()->LastPopupHtml(), popupOf(115));
  EXPECT_FALSE(form->WhatsThisMode());

  // A control of another window with its own number, one without, and Esc.
  QWidget other;
  // The number is set on the window only. The line edit has none of its own, so a drop on it takes
  // 330 from its window.
  other.setProperty("WhatsThisHelpID", 330);
  auto* box = new QLineEdit(&other);
  auto* plain = new QWidget;
  other.resize(200, 100);
  box->setGeometry(10, 10, 100, 20);
  other.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&other));
  form->BeginWhatsThisDrag(help);
  QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(5, 5));
  EXPECT_EQ(ExistingHelpViewer()->LastPopupHtml(), popupOf(330));  // from its window
  EXPECT_FALSE(form->WhatsThisMode());

  plain->resize(50, 50);
  plain->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(plain));
  // A widget with no number anywhere leaves the last popup unchanged but still ends the mode.
  const QString before = ExistingHelpViewer()->LastPopupHtml();
  form->BeginWhatsThisDrag(help);
  QTest::mouseClick(plain, Qt::LeftButton, {}, QPoint(5, 5));
  EXPECT_EQ(ExistingHelpViewer()->LastPopupHtml(), before);
  EXPECT_FALSE(form->WhatsThisMode());
  delete plain;

  form->BeginWhatsThisDrag(help);
  // Escape ends the mode and removes the cursor without any drop.
  QTest::keyClick(form.get(), Qt::Key_Escape);
  EXPECT_FALSE(form->WhatsThisMode());
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

}  // namespace

namespace {

// The real dimensions window inside the main window.
class MainWindowWithDimsTest : public MainWindowTest {
 protected:
  // After the base setup, a new flume gets its defaults, with its description answered by the
  // scripted interface. The Qt interface is then made the host again before the real program
  // windows register and the flume is opened.
  void SetUp() override {
    MainWindowTest::SetUp();
    test::ScriptedUserInterface scripted;
    scripted.AnswerInput(std::string("Main canal, km 12"));
    SetNewFlumeDefaults(Document().CurrentFlume, scripted);
    SetHost(&ui);
    RegisterProgramWindows();
    Open();
    // The document is marked open here as well, so the dimensions window works on an open flume.
    Document().FlumeOpen = true;
  }
  void TearDown() override {
    // The dimensions window is unloaded through its hook before the base TearDown deletes the main
    // window.
    CallHook(DocWindows().UnloadFlumeDimsForm);
    MainWindowTest::TearDown();
  }
  // The first subwindow of the MDI area, or null when the dimensions window has none.
  QMdiSubWindow* DimsFrame() const {
    const auto frames = form->MdiArea()->subWindowList();
    return frames.isEmpty() ? nullptr : frames.front();
  }
};

TEST_F(MainWindowWithDimsTest, DimensionsItemsAreOffWhileTheWindowIsShownAndTheButtonStaysHidden) {
  // Both Dimensions items are enabled while the window is not shown.
  QAction* items[] = {form->mnuDims(), form->mnuEditDims()};
  for (QAction* a : items) EXPECT_TRUE(a->isEnabled());
  form->mnuDims_Click();
  QCoreApplication::processEvents();
  ASSERT_NE(DimsFrame(), nullptr);
  ASSERT_NE(Openers().LoadedFlumeDimsForm(), nullptr);
  // While the window is shown both items are off, and button 5 stays hidden in every state.
  for (QAction* a : items) EXPECT_FALSE(a->isEnabled()) << a->objectName().toStdString();
  EXPECT_FALSE(Button(5)->isVisible());

  // A minimized window turns both items on again, so they can bring it back.
  DimsFrame()->showMinimized();
  QCoreApplication::processEvents();
  for (QAction* a : items) EXPECT_TRUE(a->isEnabled()) << a->objectName().toStdString();
  EXPECT_FALSE(Button(5)->isVisible());
  form->mnuEditDims()->trigger();  // brings it back maximized
  QCoreApplication::processEvents();
  EXPECT_TRUE(DimsFrame()->isMaximized());
  for (QAction* a : items) EXPECT_FALSE(a->isEnabled()) << a->objectName().toStdString();

  // A right click on the shown section sketch pops up the section menu.
  QWidget* dims = Openers().LoadedFlumeDimsForm();
  auto* picture = dims->findChild<QWidget*>("PicChannel_0");
  bool popped = false;
  QTimer::singleShot(0, [this, &popped] {
    popped = form->mnuPopupSection()->isVisible();
    form->mnuPopupSection()->hide();
  });
  QTest::mouseClick(picture, Qt::RightButton, {}, picture->rect().center());
  ASSERT_TRUE(QTest::qWaitFor([&] { return popped; }));
  EXPECT_FALSE(form->mnuPopupSection()->isVisible());

  // Unloaded (as Close and New do): both items on again, the button still hidden.
  DocWindows().UnloadFlumeDimsForm();
  QCoreApplication::processEvents();
  EXPECT_EQ(Openers().LoadedFlumeDimsForm(), nullptr);
  for (QAction* a : items) EXPECT_TRUE(a->isEnabled()) << a->objectName().toStdString();
  EXPECT_FALSE(Button(5)->isVisible());
}

// The frame of the dimensions window does not delete itself when it closes:
// Qt's deferred delete could come inside a message box that a box of the
// window shows from its focus-out while the close moves the focus, under
// that handler. The frame goes once a loop turns after the close.
TEST_F(MainWindowWithDimsTest, AClosedDimensionsFrameGoesOnlyWhenTheLoopTurns) {
  form->mnuDims_Click();
  QCoreApplication::processEvents();
  QPointer<QMdiSubWindow> frame = DimsFrame();
  ASSERT_NE(frame, nullptr);
  // The frame is not set to delete on close; the check below shows it goes later.
  EXPECT_FALSE(frame->testAttribute(Qt::WA_DeleteOnClose));
  Document().FlumeOpen = false;  // closing the window then closes no flume
  bool keptThroughAPass = false;
  // Inside one turn of the loop the frame closes and every posted deferred delete is handled; the
  // frame must still exist afterwards.
  QTimer::singleShot(0, [&] {
    frame->close();
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    keptThroughAPass = !frame.isNull();
  });
  // The program's own loop, not a test's pass of events.
  QEventLoop loop;
  // A zero-interval timer runs in a real event loop and quits once the frame is gone, or after
  // 1000 passes so the test cannot hang.
  QTimer poll;
  int passes = 0;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    if (frame.isNull() || ++passes > 1000) loop.quit();
  });
  poll.start(0);
  loop.exec();
  EXPECT_TRUE(frame.isNull());
  EXPECT_TRUE(keptThroughAPass) << "deleted in a pass of events under the handler";
  EXPECT_EQ(Openers().LoadedFlumeDimsForm(), nullptr);
}

// A message handler is a plain function pointer and cannot capture, so the warnings go to this
// function-local static list.
QStringList& CaughtWarnings() {
  static QStringList warnings;
  return warnings;
}

TEST_F(MainWindowWithDimsTest, MenuShortcutsWorkFromEveryBoxAndNoneHasTwoOwners) {
  // Every command a key reaches is stubbed; the items report which ran.
  Openers().RatingForm = [] {};
  Openers().EquationForm = [] {};
  Openers().MeasuredDataForm = [] {};
  Openers().WallGageForm = [] {};
  Openers().UnitsForm = [] {};
  Openers().ReportForm = [](int) {};
  Openers().WizardForm = []() -> QWidget* { return nullptr; };
  Commands().mnuNew_Click = [] {};
  Commands().mnuOpen_Click = [] {};
  Commands().mnuConvert_Click = [] {};
  Commands().mnuSave_Click = [] {};
  Commands().mnuSaveAs_Click = [] {};
  Commands().mnuFlumeCanalData_Click = [] {};
  Commands().mnuDesignsForm_Click = [] {};
  Commands().ShowFlumeDrawingOutput = [](const std::string&) {};
  QStringList ran;
  // Every action with a shortcut also records its name when triggered, so each key shows which
  // items ran.
  for (QAction* a : form->findChildren<QAction*>())
    if (!a->shortcut().isEmpty()) QObject::connect(a, &QAction::triggered, form.get(), [&ran, a] { ran << a->objectName(); });

  CaughtWarnings().clear();
  // Qt warns about a shortcut that more than one action claims ("Ambiguous"), so every message is
  // caught while the keys are pressed.
  const QtMessageHandler previous = qInstallMessageHandler(
      [](QtMsgType, const QMessageLogContext&, const QString& text) { CaughtWarnings() << text; });
  form->mnuDims_Click();
  QCoreApplication::processEvents();
  form->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
  QWidget* dims = Openers().LoadedFlumeDimsForm();
  ASSERT_NE(dims, nullptr);
  const struct {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    const char* item;
  } keys[] = {
      {Qt::Key_E, Qt::ControlModifier, "mnuDesignsForm"}, {Qt::Key_U, Qt::ControlModifier, "mnuUnits"},
      {Qt::Key_W, Qt::ControlModifier, "mnuWallGage"},    {Qt::Key_Z, Qt::ControlModifier, "mnuWizard"},
      {Qt::Key_A, Qt::ControlModifier, "mnuSaveAs"},      {Qt::Key_S, Qt::ControlModifier, "mnuSave"},
      {Qt::Key_N, Qt::ControlModifier, "mnuNew"},         {Qt::Key_O, Qt::ControlModifier, "mnuOpen"},
      {Qt::Key_F3, Qt::ShiftModifier, "mnuConvert"},      {Qt::Key_P, Qt::ControlModifier, "mnuPrint"},
      {Qt::Key_F, Qt::ControlModifier, "mnuFlumeCanalData"}, {Qt::Key_D, Qt::ControlModifier, "mnuDesignReview"},
      {Qt::Key_R, Qt::ControlModifier, "mnuRatingTables"}, {Qt::Key_Q, Qt::ControlModifier, "mnuEquation"},
      {Qt::Key_M, Qt::ControlModifier, "mnuMeasured"},
  };
  QStringList tried;
  // Only visible, enabled and editable boxes are tried. Each gets the focus, and every key must
  // trigger exactly its one item and leave the box's text unchanged.
  for (QLineEdit* box : dims->findChildren<QLineEdit*>()) {
    if (!box->isVisible() || !box->isEnabled() || box->isReadOnly()) continue;
    SCOPED_TRACE(box->objectName().toStdString());
    tried << box->objectName();
    box->setFocus(Qt::TabFocusReason);
    QCoreApplication::processEvents();
    ASSERT_TRUE(box->hasFocus());
    for (const auto& k : keys) {
      SCOPED_TRACE(k.item);
      const QString text = box->text();
      box->setCursorPosition(0);
      ran.clear();
      QTest::keyClick(box, k.key, k.modifiers);
      QCoreApplication::processEvents();
      EXPECT_EQ(ran, QStringList{k.item});
      EXPECT_EQ(box->text(), text) << "the box edited nothing with the key";
      // Some commands move the focus away, so it is put back before the next key.
      if (!box->hasFocus()) box->setFocus(Qt::TabFocusReason);
    }
  }
  // The earlier handler is restored before the checks, so later messages go where they went before
  // the test.
  qInstallMessageHandler(previous);
  // The value boxes the flume shows, and the description.
  EXPECT_GE(tried.size(), 9) << tried.join(" ").toStdString();
  EXPECT_TRUE(tried.contains("BPTxt_0") && tried.contains("BPTxt_9")) << tried.join(" ").toStdString();
  EXPECT_TRUE(CaughtWarnings().filter("Ambiguous").isEmpty()) << CaughtWarnings().join("\n").toStdString();
}

TEST_F(MainWindowWithDimsTest, WhatsThisOnTheDimensionsWindowShowsItsControlsTopics) {
  auto file = HelpFile::Load(ShippedHelpFile());
  ASSERT_TRUE(file.has_value());
  form->mnuDims_Click();
  QCoreApplication::processEvents();
  QWidget* dims = Openers().LoadedFlumeDimsForm();
  ASSERT_NE(dims, nullptr);
  // Each control's topic is its base number from the help constants plus its index, for example
  // BPTxt_2 at kBPTxt + 2.
  const struct {
    const char* control;
    int32_t number;
  } drops[] = {
      {"BPTxt_2", help::kBPTxt + 2},
      {"CmdEditSection_0", help::kCmdEditSection},
      {"ShowWSPChk_1", help::kShowWSPChk + 1},
      {"SectionsTab", help::kSectionsTab},
  };
  for (const auto& d : drops) {
    SCOPED_TRACE(d.control);
    auto* w = dims->findChild<QWidget*>(d.control);
    ASSERT_NE(w, nullptr);
    // Starts the what's-this mode from button 15, then clicks the control, so the click is the
    // drop.
    form->BeginWhatsThisDrag(Button(15));
    QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(3, 3));
    ASSERT_NE(ExistingHelpViewer(), nullptr);
    EXPECT_EQ(ExistingHelpViewer()->LastPopupHtml(), QString::fromStdString(file->FindTopic(d.number)->PopupHtml));
    EXPECT_FALSE(form->WhatsThisMode());
  }
}

}  // namespace

namespace {

// The working window as the engineer sees it, in small, usual and large main
// windows, with a point and with a comma as the decimal separator.
TEST_F(MainWindowWithDimsTest, ScreenshotsOfTheDimensionsWindowInThreeSizes) {
  // Three flumes: the defaults, the same with a movable crest, and one whose control section is
  // rebuilt with the section builder.
  const FlumeRecord plain = Document().CurrentFlume;
  FlumeRecord movable = plain;
  movable.CrestType = MovableCrest;
  FlumeRecord compound = plain;
  compound.Sections[ControlSection] = test::Section(7, 1, 1, 0, 2, 3, 1, 0.2f, 0.2f);
  const struct {
    const char* name;
    const FlumeRecord* flume;
  } flumes[] = {{"default", &plain}, {"movable", &movable}, {"compound", &compound}};
  const QSize sizes[] = {{800, 600}, {1280, 800}, {1920, 1080}};
  for (char separator : {'.', ','}) {
    // The locale and the global tables are set to the same separator, so the boxes show a comma in
    // the second pass.
    test::ScopedLocale locale(separator == ',' ? test::kCommaLocale : "C");
    InitGlobalTables(separator);
    for (const auto& fl : flumes) {
      for (const QSize& size : sizes) {
        // Each size and flume starts from an unloaded window, so the window is built afresh at
        // that size.
        CallHook(DocWindows().UnloadFlumeDimsForm);
        Document().CurrentFlume = *fl.flume;
        form->showNormal();
        form->resize(size);
        QCoreApplication::processEvents();
        form->mnuDims_Click();
        QCoreApplication::processEvents();
        QWidget* dims = Openers().LoadedFlumeDimsForm();
        ASSERT_NE(dims, nullptr);
        // The compound flume shows its second section tab. The default flume also has its third
        // view tab captured, for each size.
        if (fl.flume == &compound) dims->findChild<QTabWidget*>("SectionsTab")->setCurrentIndex(1);
        QCoreApplication::processEvents();
        SaveScreenshot(form.get(), QString("MainWindow_dims_%1_%2x%3%4")
                                       .arg(fl.name)
                                       .arg(size.width())
                                       .arg(size.height())
                                       .arg(separator == ',' ? "_comma" : ""));
        if (fl.flume == &plain) {
          dims->findChild<QTabWidget*>("ViewsTab")->setCurrentIndex(2);
          QCoreApplication::processEvents();
          SaveScreenshot(form.get(), QString("MainWindow_dims_review_%1x%2%3")
                                         .arg(size.width())
                                         .arg(size.height())
                                         .arg(separator == ',' ? "_comma" : ""));
        }
        // Every box shows its whole text.
        for (int i = 0; i <= 9; ++i) {
          auto* box = dims->findChild<QLineEdit*>(QString("BPTxt_%1").arg(i));
          if (box == nullptr || !box->isVisible()) continue;
          EXPECT_GE(box->width(), box->fontMetrics().horizontalAdvance(box->text()) + 4)
              << fl.name << " " << size.width() << " box " << i << " " << box->text().toStdString();
        }
      }
    }
  }
  // Puts the point separator back for later tests.
  InitGlobalTables('.');
}

}  // namespace
