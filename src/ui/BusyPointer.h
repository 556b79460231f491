#pragma once
// What the program shows while it is busy with a long operation: the
// hourglass pointer and, in the window doing the work, the status button that
// tells what it does. The status texts of the main window's status line are
// not here (ui/QtUserInterface.h).
class QAbstractButton;
class QString;

namespace trovalin {

// Hourglass pointer, the button shows the text in front of its window's other
// controls, and pending events run once so the screen shows it before the work
// (not while an entry box commits: see LetEventsRun in ui/CommitBox).
void ShowStatusButton(QAbstractButton* button, const QString& text);
// The button hides and the pointer returns to normal.
void HideStatusButton(QAbstractButton* button);
// The hourglass alone (used by the status button and the busy indicator).
void SetBusyPointer(bool busy);
bool BusyPointerShown();

}  // namespace trovalin
