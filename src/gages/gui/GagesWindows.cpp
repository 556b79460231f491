// The windows of this subsystem, registered into the hooks at start-up:
// the wall-gage, calibration, printer-setup and report windows.
#include "gages/PrinterCalibration.h"
#include "gages/gui/CalibrateForm.h"
#include "gages/gui/PrnCalForm.h"
#include "gages/gui/PrnSetupForm.h"
#include "gages/gui/ReportForm.h"
#include "gages/gui/WallGageForm.h"
#include "ui/WindowHooks.h"

namespace trovalin {

void RegisterGagesWindows() {
  WindowOpeners& o = Openers();
  o.PrnCalForm = [] {
    RepairPrinterCalibrations();
    PrnCalForm::ShowModal(MainWindowWidget());
  };
  o.PrnSetupForm = [] { PrnSetupForm::ShowModal(MainWindowWidget()); };
  o.CalibrateForm = [] { CalibrateForm::ShowModal(MainWindowWidget()); };
  o.WallGageForm = [] { WallGageForm::ShowModal(MainWindowWidget()); };
  o.ReportForm = [](int option) { ReportForm::ShowModal(MainWindowWidget(), option); };
  DocWindows().UnloadGageWindows = [] {
    WallGageForm::Unload();
    ReportForm::Unload();
  };
}

}  // namespace trovalin
