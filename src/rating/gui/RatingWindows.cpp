// The windows of this subsystem, registered into the hooks at start-up:
// the rating tables and graphs, the rating equation and the
// measured-data comparison. Each is hidden by its Close and unloaded with
// the flume.
#include "rating/gui/EquationForm.h"
#include "rating/gui/MeasuredDataForm.h"
#include "rating/gui/RatingForm.h"
#include "ui/WindowHooks.h"

namespace trovalin {

void RegisterRatingWindows() {
  Openers().RatingForm = [] { RatingForm::ShowModal(); };
  Openers().EquationForm = [] { EquationForm::ShowModal(); };
  Openers().MeasuredDataForm = [] { MeasuredDataForm::ShowModal(); };
  DocumentWindows& d = DocWindows();
  d.UnloadRatingForm = [] { RatingForm::Unload(); };
  d.UnloadEquationForm = [] { EquationForm::Unload(); };
  d.UnloadMeasuredDataForm = [] { MeasuredDataForm::Unload(); };
}

}  // namespace trovalin
