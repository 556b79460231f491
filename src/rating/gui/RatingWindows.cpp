// The windows of this subsystem, registered into the hooks at start-up:
// the rating tables and graphs, the rating equation and the
// measured-data comparison. Each is hidden by its Close and unloaded with
// the flume.
#include "rating/gui/EquationForm.h"
#include "rating/gui/MeasuredDataForm.h"
#include "rating/gui/RatingForm.h"
#include "ui/CommandRegistry.h"
#include "ui/WindowHooks.h"

namespace trovalin {

void RegisterRatingCommands() {
  GiveMainWindowCommand("mnuRatingTables",
                        MenuCommand("&Rating Tables && Graphs", QKeySequence("Ctrl+R"),
                                    "Generate rating tables and curves  ", [] { CallHook(Openers().RatingForm); }));
  GiveMainWindowCommand("mnuEquation", MenuCommand("Rating &Equation", QKeySequence("Ctrl+Q"),
                                                   "Use curve-fitting to generate a flume rating equation  ",
                                                   [] { CallHook(Openers().EquationForm); }));
  GiveMainWindowCommand("mnuMeasured",
                        MenuCommand("&Measured Data Comparison", QKeySequence("Ctrl+M"), "Compare to measured data  ",
                                    [] { CallHook(Openers().MeasuredDataForm); }));
}

void RegisterRatingWindows() {
  RegisterRatingCommands();
  Openers().RatingForm = [] { RatingForm::ShowModal(); };
  Openers().EquationForm = [] { EquationForm::ShowModal(); };
  Openers().MeasuredDataForm = [] { MeasuredDataForm::ShowModal(); };
  DocumentWindows& d = DocWindows();
  d.UnloadRatingForm = [] { RatingForm::Unload(); };
  d.UnloadEquationForm = [] { EquationForm::Unload(); };
  d.UnloadMeasuredDataForm = [] { MeasuredDataForm::Unload(); };
}

}  // namespace trovalin
