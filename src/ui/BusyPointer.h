#pragma once
// What the program shows while it is busy with a long operation: the
// hourglass pointer and, in the window doing the work, the status button that
// tells what it does. The status texts of the main window's status line are
// not here (ui/QtUserInterface.h).
#include <QPointer>

class QAbstractButton;
class QString;

namespace trovalin {

// Hourglass pointer, the button shows the text in front of its window's other
// controls, and pending events run once so the screen shows it before the work
// (not while an entry box commits: see LetEventsRun in ui/CommitBox).
void ShowStatusButton(QAbstractButton* button, const QString& text);
// The button hides and the pointer returns to normal.
void HideStatusButton(QAbstractButton* button);
// The status button of a piece of work, for as long as the scope lasts: shown
// with its text where one is given (and with another by Show as the work goes
// on), and hidden with the pointer back to normal when the scope is left,
// however it is left, whether or not it was shown.
class StatusButtonShown {
 public:
  explicit StatusButtonShown(QAbstractButton* button);
  StatusButtonShown(QAbstractButton* button, const QString& text);
  ~StatusButtonShown();
  StatusButtonShown(const StatusButtonShown&) = delete;
  StatusButtonShown& operator=(const StatusButtonShown&) = delete;

  void Show(const QString& text);

 private:
  QPointer<QAbstractButton> button_;
};

// The hourglass alone (used by the status button and the busy indicator).
void SetBusyPointer(bool busy);
bool BusyPointerShown();

}  // namespace trovalin
