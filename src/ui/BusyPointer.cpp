#include "ui/BusyPointer.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QCursor>

#include "ui/CommitBox.h"

namespace trovalin {

namespace {
bool busyPointer = false;
}  // namespace

void SetBusyPointer(bool busy) {
  if (busy == busyPointer) return;
  busyPointer = busy;
  if (busy) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
  } else {
    QApplication::restoreOverrideCursor();
  }
}

bool BusyPointerShown() { return busyPointer; }

void ShowStatusButton(QAbstractButton* button, const QString& text) {
  SetBusyPointer(true);
  if (button != nullptr) {
    button->setText(text);
    button->setVisible(true);
    button->raise();
  }
  // Not inside a commit: the press or key that started it is still being
  // handled, and its release would be handled first. The button shows once
  // the handler returns.
  LetEventsRun();
}

void HideStatusButton(QAbstractButton* button) {
  if (button != nullptr) button->setVisible(false);
  SetBusyPointer(false);
}

StatusButtonShown::StatusButtonShown(QAbstractButton* button) : button_(button) {}

StatusButtonShown::StatusButtonShown(QAbstractButton* button, const QString& text) : button_(button) { Show(text); }

StatusButtonShown::~StatusButtonShown() { HideStatusButton(button_); }

void StatusButtonShown::Show(const QString& text) { ShowStatusButton(button_, text); }

}  // namespace trovalin
