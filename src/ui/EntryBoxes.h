#pragma once
// How the program's entry boxes behave as the user types and moves through
// them: selecting a box's whole text, telling a real leaving or entering of a
// box from the focus a menu or pop-up borrows, and the key filter of number
// boxes. What a box does with its value when it commits is its window's own.
#include <functional>

class QEvent;
class QKeyEvent;
class QLineEdit;
class QWidget;

namespace trovalin {

// Selects the whole text of a text box (QLineEdit, QTextEdit, QPlainTextEdit,
// the edit of an editable combo or spin box); other controls are left alone.
void SelectAllText(QWidget* control);
// Makes the control select its whole text each time it gets the focus (also by
// a mouse click, whose own cursor placing would otherwise undo the selection).
void SelectAllTextOnFocus(QWidget* control);

// True for a focus-out that leaves a box, the moment a box commits its value.
// Qt takes the focus from the box for a moment while it opens a menu or a
// pop-up over it, and gives it back when that closes: that is no leaving. A
// commit then could report a failure in a message box, which closes the menu
// Qt is still opening (its menu bar then reads the menu it has just lost).
bool FocusLeavesBox(const QEvent* event);
// True for a focus-in that enters a box; the focus coming back when such a
// menu or pop-up closes is no entering either.
bool FocusEntersBox(const QEvent* event);

// The key filter of every number box, to be called with each key press the
// box receives. Digits, "+", "-" and the editing and moving keys pass as they
// are, and so does every key held with Ctrl or Meta (commands, not typing);
// a key held with Alt that comes here is typing (no access key took it). Both separator keys, "," and ".", type the decimal separator, in
// whichever locale. Any other character is refused with a beep, as Qt's
// validators refuse, so that a stray key never turns into another number in
// silence. True when the key was dealt with here (refused, or typed as the
// separator) and must go no further. `minus` false refuses "-" too.
bool FilterNumberBoxKey(QLineEdit* box, const QKeyEvent* key, bool minus = true);
// The sound a refused key makes (QApplication::beep unless replaced; an
// empty function restores it).
void SetRefusedKeySound(std::function<void()> sound);

}  // namespace trovalin
