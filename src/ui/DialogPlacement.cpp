#include "ui/DialogPlacement.h"

#include <QWidget>
#include <algorithm>

#include "ui/FormHelpers.h"

namespace trovalin {

void PlaceDialog(QWidget* dialog, int designWidthTwips, int designHeightTwips, bool enlarge, bool besideWizard) {
  dialog->resize(TwipsToPixels(0, 0, designWidthTwips, designHeightTwips).size());
  FitFormToScreen(dialog, 0, 9600, 7200, static_cast<int16_t>(designWidthTwips),
                  static_cast<int16_t>(designHeightTwips), enlarge, true);
  // The controls stand in layouts, which may need a little more room than the
  // design gave them with this system's fonts.
  dialog->resize(dialog->size().expandedTo(dialog->minimumSizeHint()));
  if (!besideWizard) {
    CenterForm(dialog);
    return;
  }
  PlaceBesideWizard(dialog);
}

void PlaceBesideWizard(QWidget* dialog) {
  PlaceByFrame(dialog, [dialog] {
    dialog->resize(dialog->size().boundedTo(RoomInsideFrame(dialog)));
    const QRect area = AvailableScreenArea(dialog);
    const QSize size = OuterGeometry(dialog).size();
    const int freeW = std::max(0, area.width() - size.width());
    const int freeH = std::max(0, area.height() - size.height());
    dialog->move(area.left() + freeW / 10, area.top() + static_cast<int>(0.4 * freeH));
  });
}

}  // namespace trovalin
