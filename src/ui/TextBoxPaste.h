#pragma once
// Pastes into the program's text boxes, whatever the clipboard holds.
#include <QClipboard>

class QMenu;
class QWidget;

namespace trovalin {

// True when the clipboard in `mode` offers no data at all: no format, as an
// X clipboard that nobody holds shows (nothing copied yet, the clipboard
// cleared, or the program that copied gone). A plain or rich text box of Qt
// (6.4) reads the first format of such data without looking whether there is
// one, and dies on it.
bool ClipboardOffersNothing(QClipboard::Mode mode = QClipboard::Clipboard);

// Keeps every paste into the plain and rich text boxes away from a clipboard
// that offers nothing: the paste keys (Ctrl+V, Shift+Insert, Ctrl+Shift+Insert
// for the selection) and the middle button's paste of the selection do
// nothing then. Line edits take only the clipboard's text and need nothing.
// Installed once.
void InstallTextBoxPaste();

// Makes the Paste entry of a text box's standard context menu look at the
// clipboard when it is chosen, not only when the menu opened: the program
// that held the clipboard may have gone in between.
void GuardMenuPaste(QWidget* box, QMenu* menu);

}  // namespace trovalin
