/*
 * Sizes a dialog from its design size in twips, never below what its layout asks for, then places
 * it in the free area of its screen: centred across, and a little above the middle unless it
 * nearly fills the height; beside a wizard it goes near the left.
 */
#include "shell/DialogPlacement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <algorithm>

namespace trovalin {

void PlaceDialog(QWidget* dialog, int designWidthTwips, int designHeightTwips, bool /*enlarge*/, bool besideWizard) {
  // 15 twips to a pixel; a layout that needs more room than the design gets it.
  const QSize design(designWidthTwips / 15, designHeightTwips / 15);
  dialog->resize(design.expandedTo(dialog->sizeHint()));
  QScreen* screen = dialog->screen() ? dialog->screen() : QGuiApplication::primaryScreen();
  // With no screen the dialog keeps its new size and is not moved.
  if (!screen) return;
  const QRect area = screen->availableGeometry();
  const QSize size = dialog->frameGeometry().size().expandedTo(dialog->size());
  // Free space is clamped at zero, so a dialog larger than the area starts at the area's left or
  // top edge.
  const int freeW = std::max(0, area.width() - size.width());
  const int freeH = std::max(0, area.height() - size.height());
  int left = area.left() + freeW / 2;
  // Example: area 1000 high, dialog 600: 600 < 900, so top is 0.4 × 400 = 160, leaving 240 below;
  // a 950-high dialog is centred, top 25.
  int top = size.height() < 0.9 * area.height() ? area.top() + static_cast<int>(0.4 * freeH) : area.top() + freeH / 2;
  if (besideWizard) {
    // Example: 1200 pixels of free width puts the left edge 120 pixels in.
    left = area.left() + freeW / 10;
    top = area.top() + static_cast<int>(0.4 * freeH);
  }
  dialog->move(left, top);
}

}  // namespace trovalin
