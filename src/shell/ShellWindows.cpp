// The shell's own windows and the document commands, registered into the
// hooks, and the one routine start-up calls to have every subsystem register.
#include <string>

#include "shell/DefSketchForm.h"
#include "shell/DocumentCommands.h"
#include "shell/ImportWindows.h"
#include "shell/MDIForm1.h"
#include "shell/SplashForm.h"
#include "ui/Dialogs.h"
#include "ui/WindowHooks.h"

namespace trovalin {

// Fills the shell's entries in the window openers and shell commands with lambdas that call the
// shell's own routines. It then has the import windows register.
void RegisterShellWindows() {
  WindowOpeners& o = Openers();
  o.DefSketchForm = [] { RunModal(*DefSketchForm::Instance()); };
  o.AboutBox = [] { SplashForm::Instance()->ShowAbout(); };
  o.CloseSplash = [] { SplashForm::Instance()->CloseSplash(); };

  ShellCommands& c = Commands();
  c.mnuNew_Click = [] { mnuNew_Click(); };
  c.mnuOpen_Click = [] { mnuOpen_Click(); };
  c.mnuRecent_Click = [](int i) { mnuRecent_Click(i); };
  c.mnuSave_Click = [] { mnuSave_Click(); };
  c.mnuSaveAs_Click = [] { mnuSaveAs_Click(); };
  c.mnuClose_Click = [] { mnuClose_Click(); };
  c.mnuEditData_Click = [] { mnuEditData_Click(); };
  c.mnuFlumeCanalData_Click = [] { mnuFlumeCanalData_Click(); };
  // These commands go through the main window. When MainForm gives no window they do nothing.
  c.mnuUserName_Click = [] {
    if (MDIForm1* m = MainForm()) m->mnuUserName_Click();
  };
  c.mnuDesignsForm_Click = [] { mnuDesignsForm_Click(); };
  c.mnuUndo_Click = [] { mnuUndo_Click(); };
  c.mnuPrintSetup_Click = [] {
    if (MDIForm1* m = MainForm()) m->mnuPrintSetup_Click();
  };
  c.ShowFlumeDrawingOutput = [](const std::string& d) { ShowFlumeDrawingOutput(d); };
  c.mnuShowWSP_Click = [](int index) {
    if (MDIForm1* m = MainForm()) m->mnuShowWSP_Click(static_cast<int16_t>(index));
  };
  c.mnuDesignReview_Click = [] {
    if (MDIForm1* m = MainForm()) m->mnuDesignReview_Click();
  };
  // DoMenuSaveAs reports through an out-parameter; this wrapper starts it false and returns it, so
  // the hook's callers get a plain bool.
  c.DoMenuSaveAs = [] {
    bool saved = false;
    DoMenuSaveAs(saved);
    return saved;
  };
  RegisterImportWindows();
}

// Each subsystem registers its own commands, in this order.
void RegisterProgramCommands() {
  RegisterEditorCommands();
  RegisterRatingCommands();
  RegisterDesignCommands();
  RegisterGagesCommands();
}

// The shell's windows register first, then each subsystem's, in the same subsystem order as the
// commands.
void RegisterProgramWindows() {
  RegisterShellWindows();
  RegisterEditorWindows();
  RegisterRatingWindows();
  RegisterDesignWindows();
  RegisterGagesWindows();
}

}  // namespace trovalin
