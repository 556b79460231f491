#pragma once
// The program's host for core routines: message boxes, the input box, the
// status window, the hourglass with a window's status button, and the shared
// error reporter. main() installs one:  static QtUserInterface ui; SetHost(&ui);
#include <QPointer>
#include <functional>
#include <string>

#include "platform/UserInterface.h"

class QAbstractButton;

namespace trovalin {

class QtUserInterface : public UserInterface {
 public:
  MessageAnswer Message(std::string_view text, std::string_view title, MessageIcon icon,
                        MessageButtons buttons = MessageButtons::Ok, int defaultButton = 1) override;
  std::optional<std::string> InputBox(std::string_view prompt, std::string_view title,
                                      std::string_view proposed) override;
  void Status(std::string_view text, double seconds) override;       // not waited for
  void StatusModal(std::string_view text, double seconds) override;  // waits until it hides
  void HideStatus() override;
  void Busy(std::string_view caption) override;
  void BusyEnd() override;
  void ProcessEvents() override;
  void TrappedError(std::string_view handler, int number, std::string_view text) override;

  // The button that Busy shows with its caption (the active output window's
  // status button); none, or an empty caption: the hourglass alone.
  void SetStatusButton(QAbstractButton* button);
  QAbstractButton* StatusButton() const;

  // The clock that paces Busy's captions, in seconds; tests may replace it
  // (empty: the monotonic clock), and no host is then held back by a time
  // read from the clock replaced.
  static void SetClock(std::function<double()> clock);

 private:
  QPointer<QAbstractButton> statusButton_;
  bool buttonShown_ = false;
  // Busy since the last BusyEnd: the caption shown last (its digits left out),
  // when, and on which clock (a time from a clock replaced since paces nothing).
  bool busy_ = false;
  std::string lastCaption_;
  double lastShown_ = 0;
  unsigned shownOnClock_ = 0;
};

// While it lives, the captions that core routines show through the program's
// host ("Computing...12 of 400") appear on `button`, a window's status button.
class StatusButtonScope {
 public:
  explicit StatusButtonScope(QAbstractButton* button);
  ~StatusButtonScope();
  StatusButtonScope(const StatusButtonScope&) = delete;
  StatusButtonScope& operator=(const StatusButtonScope&) = delete;

 private:
  QtUserInterface* host_ = nullptr;
  QPointer<QAbstractButton> previous_;
};

}  // namespace trovalin
