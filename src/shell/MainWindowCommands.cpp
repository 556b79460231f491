// The commands of the main window's menus and toolbar, each registered under
// the name of its menu item with its caption, shortcut key and tool tip (for
// those a toolbar button runs), the rule that enables it and what it runs.
// Where the items stand, which button runs which command and the buttons'
// pictures are the window's own (shell/MDIForm1.cpp). The commands that open
// the other subsystems' windows are theirs: each subsystem gives them at
// start-up (ui/CommandRegistry.h), and the window registers them first.
#include <QKeySequence>
#include <QString>

#include "model/AppSettings.h"
#include "shell/MDIForm1.h"
#include "ui/CommandRegistry.h"
#include "ui/WindowHooks.h"

namespace trovalin {

namespace {

// A command with no key, tip or rule.
CommandSpec Plain(const QString& caption, std::function<void()> run) { return MenuCommand(caption, {}, {}, std::move(run)); }

CommandSpec Keyed(const char* caption, const char* shortcut, std::function<void()> run) {
  return MenuCommand(caption, QKeySequence(shortcut), {}, std::move(run));
}

// A command that a toolbar button runs too, with the button's tip.
CommandSpec OnButton(CommandSpec c, const char* toolTip) {
  c.toolTip = toolTip;
  return c;
}

CommandSpec EnabledWhen(CommandSpec c, std::function<bool()> rule) {
  c.enabled = std::move(rule);
  return c;
}

// A check mark that `run` sets itself.
CommandSpec Checked(const QString& caption, bool checked, std::function<void()> run) {
  CommandSpec c;
  c.caption = caption;
  c.run = std::move(run);
  c.checkable = true;
  c.checked = checked;
  return c;
}

}  // namespace

void MDIForm1::RegisterCommands() {
  CommandRegistry& r = *commands_;
  AddGivenMainWindowCommands(r);
  const auto flumeShown = [this] { return flumeShown_; };
  const auto undoShown = [this] { return undoEnabled_; };
  const auto dimsShown = [this] { return dimsEnabled_; };

  // File
  r.Add("mnuNew",
        OnButton(Keyed("&New Flume", "Ctrl+N", [] { CallHook(Commands().mnuNew_Click); }), "Create a new flume  "));
  r.Add("mnuOpen", OnButton(Keyed("&Open Existing Flume File", "Ctrl+O", [] { CallHook(Commands().mnuOpen_Click); }),
                            "Open an existing flume  "));
  r.Add("mnuConvert",
        Keyed("&Load Flume from VORDA 3.0 Database", "Shift+F3", [] { CallHook(Commands().mnuConvert_Click); }));
  r.Add("mnuWizard", EnabledWhen(OnButton(Keyed("Review Data for Current Flume Using the Flume Wi&zard", "Ctrl+Z",
                                                [this] { mnuWizard_Click(); }),
                                          "Flume wizard  "),
                                 flumeShown));
  r.Add("mnuSave",
        EnabledWhen(OnButton(Keyed("&Save Flume", "Ctrl+S", [this] { mnuSave_Click(); }), "Save the current flume  "),
                    flumeShown));
  r.Add("mnuSaveAs",
        EnabledWhen(Keyed("Save Flume &As...", "Ctrl+A", [] { CallHook(Commands().mnuSaveAs_Click); }), flumeShown));
  r.Add("mnuPrintSetup", Plain("P&rinter Setup", [this] { mnuPrintSetup_Click(); }));
  r.Add("mnuPrint",
        EnabledWhen(OnButton(Keyed("&Print Flume Drawing", "Ctrl+P", [this] { FlumeDrawingOutput("printer"); }),
                             "Print flume drawing  "),
                    flumeShown));
  r.Add("mnuClip", EnabledWhen(Plain("Copy Flume Drawing to Clip&board", [this] { FlumeDrawingOutput("clipboard"); }),
                               flumeShown));
  r.Add("mnuClose", EnabledWhen(Plain("&Close", [this] { mnuClose_Click(); }), flumeShown));
  for (int i = 1; i <= kRecentFiles; ++i) {
    const QString caption = i < 10 ? QString("&%1").arg(i) : QString("1&0");
    r.Add(QString("mnuRecent_%1").arg(i), Plain(caption, [i] { CallHook(Commands().mnuRecent_Click, i); }));
  }
  r.Add("mnuExit", Plain("E&xit", [this] { close(); }));

  // Flume & Canal
  r.Add("mnuEditData", Plain("Flume &Properties && Canal Data", [this] { mnuEditData_Click(); }));
  r.Add("mnuEditDims", EnabledWhen(Plain("&Dimensions", [this] { mnuDims_Click(); }), dimsShown));
  r.Add("mnuUndoDefine", EnabledWhen(Plain("&Undo", [] { CallHook(Commands().mnuUndo_Click); }), undoShown));

  // Design
  const char* const tipCaptions[6] = {"Upstream C&hannel", "Upstrea&m Structures", "&Freeboard",
                                      "&Tailwater Levels", "&Sediment Transport",  "&Construction Stability"};
  for (int i = 0; i < 6; ++i) {
    r.Add(QString("mnuSiteTip_%1").arg(i),
          Plain(tipCaptions[i], [this, i] { ShowHelpTopic(help::kSiteSelectionTips + i); }));
  }
  r.Add("mnuDesignWizard", EnabledWhen(Plain("Flume &Wizard", [this] { mnuWizard_Click(); }), flumeShown));
  r.Add("mnuFlumeCanalData", OnButton(Keyed("&Flume Properties, Canal Data, && Design Requirements", "Ctrl+F",
                                            [this] { mnuFlumeCanalData_Click(); }),
                                      "Edit flume properties, canal and tailwater data, and design requirements  "));
  r.Add("mnuDims", EnabledWhen(OnButton(Keyed("&Dimensions", "Ctrl+G", [this] { mnuDims_Click(); }),
                                        "Edit flume and canal dimensions  "),
                               dimsShown));
  r.Add("mnuUndo", EnabledWhen(Plain("&Undo", [] { CallHook(Commands().mnuUndo_Click); }), undoShown));

  // Reports/Graphs
  r.Add("mnuPrintFlumeDrawing", Plain("Flume &Drawing Printout", [this] { FlumeDrawingOutput("printer"); }));
  r.Add("mnuClipFlumeDrawing", Plain("&Copy Flume Drawing to Clipboard", [this] { FlumeDrawingOutput("clipboard"); }));

  // Options
  r.Add("mnuUnits", Keyed("&Units", "Ctrl+U", [this] { mnuUnits_Click(); }));
  r.Add("mnuUserName", Plain("User &Name", [this] { mnuUserName_Click(); }));
  r.Add("mnuShowWSP_0", Checked("Show M&aximum Water Surface Profile", Settings().ShowWSP(0), [this] { mnuShowWSP_Click(0); }));
  r.Add("mnuShowWSP_1", Checked("Show &Minimum Water Surface Profile", Settings().ShowWSP(1), [this] { mnuShowWSP_Click(1); }));
  for (int i = 0; i < 2; ++i) {
    r.Add(QString("mnuExplorerDialog_%1").arg(i),
          Checked(i == 0 ? "&Explorer File-Open Dialog" : "&File-Open Dialog with Flume Summary",
                  (i == 0) == Settings().ExplorerDialogFlag, [this, i] {
                    // The chosen dialog carries the check mark, the other loses it.
                    Settings().ExplorerDialogFlag = (i == 0);
                    ShowOptionChecks();
                  }));
  }
  r.Add("mnuSaveSettingsNow", Plain("&Save Current Settings as Defaults", [this] { mnuSaveSettingsNow_Click(); }));
  r.Add("mnuSaveSettingsOnExit", Checked("Save Settings On E&xit", Settings().SaveSettingsOnExit, [this] {
          // Nothing is written now; the choice counts when the program ends.
          Settings().SaveSettingsOnExit = !Settings().SaveSettingsOnExit;
          ShowOptionChecks();
        }));

  // Help
  r.Add("mnuHelpContents", Plain("&Contents", [this] { ShowHelpContents(); }));
  r.Add("mnuHelpSearch", Plain("&Search for Help on...", [this] { ShowHelpSearch(); }));
  r.Add("mnuSketch", OnButton(Plain("&Review Flume Definition Sketch", [] { CallHook(Openers().DefSketchForm); }),
                              "Show a definition sketch for this flume  "));
  r.Add("mnuHelpOnHelp", Plain("&How to Use Help", [this] { ShowHelpOnHelp(); }));
  r.Add("mnuHelpAbout", Plain("&About Trovalin", [] { CallHook(Openers().AboutBox); }));
}

}  // namespace trovalin
