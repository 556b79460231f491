#pragma once
// A host for tests: records every message, input box and status text, and
// answers from a script (or with the first button when the script is empty).
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "platform/UserInterface.h"

namespace trovalin::test {

struct ShownEvent {
  enum Kind { Message, Input, Status, Busy, BusyEnd, TrappedError } kind;
  std::string text;
  std::string title;
  MessageIcon icon = MessageIcon::None;
  MessageButtons buttons = MessageButtons::Ok;
  double seconds = 0;
  int number = 0;
};

class ScriptedUserInterface : public UserInterface {
 public:
  ScriptedUserInterface();   // installs itself as the host
  ~ScriptedUserInterface() override;  // restores the silent host

  MessageAnswer Message(std::string_view text, std::string_view title, MessageIcon icon, MessageButtons buttons,
                        int defaultButton) override;
  std::optional<std::string> InputBox(std::string_view prompt, std::string_view title,
                                      std::string_view proposed) override;
  void Status(std::string_view text, double seconds) override;
  void Busy(std::string_view caption) override;
  void BusyEnd() override;
  void TrappedError(std::string_view handler, int number, std::string_view text) override;

  // Answers for the next questions, in order.
  void Answer(MessageAnswer a) { answers_.push_back(a); }
  void AnswerInput(std::optional<std::string> a) { inputs_.push_back(std::move(a)); }

  std::vector<ShownEvent> events;
  std::vector<std::string> Messages() const;   // texts of the message boxes, in order
  std::vector<std::string> Statuses() const;   // texts of the timed status messages
  bool IsBusy() const { return busy_; }

 private:
  std::deque<MessageAnswer> answers_;
  std::deque<std::optional<std::string>> inputs_;
  bool busy_ = false;
};

}  // namespace trovalin::test
