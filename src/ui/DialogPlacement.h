#pragma once
// Where the units, open and import dialogs stand when they load: their design
// size (in twips of the 9600 x 7200 design screen) fitted to this screen, then
// centred, or beside the wizard while it is open.
class QWidget;

namespace trovalin {

void PlaceDialog(QWidget* dialog, int designWidthTwips, int designHeightTwips, bool enlarge, bool besideWizard);
// Beside the wizard: a tenth of the free width from the screen's left edge,
// the top at 0.4 of the free height, by the dialog's frame.
void PlaceBesideWizard(QWidget* dialog);

}  // namespace trovalin
