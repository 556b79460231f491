// The windows of this subsystem, registered into the hooks at start-up:
// the wall-gage, calibration, printer-setup and report windows.
#include "gages/PrinterCalibration.h"
#include "gages/gui/CalibrateForm.h"
#include "gages/gui/PrnCalForm.h"
#include "gages/gui/PrnSetupForm.h"
#include "gages/gui/ReportForm.h"
#include "gages/gui/WallGageForm.h"
#include "ui/CommandRegistry.h"
#include "ui/WindowHooks.h"

namespace trovalin {

// Each command is given to the main window under its name; the report commands pass 0 for the
// flume data report, 1 for the design review and -1 for the report already chosen.
void RegisterGagesCommands() {
  GiveMainWindowCommand("mnuWallGage",
                        MenuCommand("&Wall Gages", QKeySequence("Ctrl+W"), "Construct flume wall gages  ",
                                    [] { CallHook(Openers().WallGageForm); }));
  GiveMainWindowCommand("mnuFlumeDataReport",
                        MenuCommand("&Flume Data Report", {}, "", [] { CallHook(Openers().ReportForm, 0); }));
  GiveMainWindowCommand("mnuDesignReview", MenuCommand("&Review Current Design", QKeySequence("Ctrl+D"), "",
                                                       [] { CallHook(Openers().ReportForm, 1); }));
  // The toolbar's report button: the report window with the report its
  // option buttons already hold.
  GiveMainWindowCommand("ReportFormAsItIs", MenuCommand("", {}, "Flume data report or design review report  ",
                                                        [] { CallHook(Openers().ReportForm, -1); }));
  GiveMainWindowCommand("mnuCalibrateScreen", MenuCommand("Calibrate Screen for Wall Gage &Preview", {}, "",
                                                          [] { CallHook(Openers().CalibrateForm); }));
  GiveMainWindowCommand("mnuCalibratePrinter", MenuCommand("Calibrate Printer for Wall Gage &Output", {}, "",
                                                           [] { CallHook(Openers().PrnCalForm); }));
}

// Commands are registered first, then the openers they call through the hooks.
void RegisterGagesWindows() {
  RegisterGagesCommands();
  WindowOpeners& o = Openers();
  // Each opener shows its window modally over the main window.
  o.PrnCalForm = [] {
    // The stored calibrations are repaired before the dialog reads them.
    RepairPrinterCalibrations();
    PrnCalForm::ShowModal(MainWindowWidget());
  };
  o.PrnSetupForm = [] { PrnSetupForm::ShowModal(MainWindowWidget()); };
  o.CalibrateForm = [] { CalibrateForm::ShowModal(MainWindowWidget()); };
  o.WallGageForm = [] { WallGageForm::ShowModal(MainWindowWidget()); };
  o.ReportForm = [](int option) { ReportForm::ShowModal(MainWindowWidget(), option); };
  // When documents unload, only the wall-gage and report windows are unloaded; the other windows
  // here are left as they are.
  DocWindows().UnloadGageWindows = [] {
    WallGageForm::Unload();
    ReportForm::Unload();
  };
}

}  // namespace trovalin
