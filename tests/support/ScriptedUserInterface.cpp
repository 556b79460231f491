/*
 * Each call the program makes to the host is appended to events as a ShownEvent, including the
 * status, busy and trapped-error calls that need no answer. Message and InputBox take their
 * replies from queues filled beforehand by Answer and AnswerInput, first in, first out. When a
 * queue is empty, Message answers as SilentUserInterface does and InputBox accepts the proposed
 * text. The constructor makes the object the host, and the destructor gives up the host only if
 * the object still holds it.
 */
#include "support/ScriptedUserInterface.h"

namespace trovalin::test {

ScriptedUserInterface::ScriptedUserInterface() { SetHost(this); }
ScriptedUserInterface::~ScriptedUserInterface() {
  // A host installed after this one is left in place.
  if (&Host() == this) SetHost(nullptr);
}

MessageAnswer ScriptedUserInterface::Message(std::string_view text, std::string_view title, MessageIcon icon,
                                             MessageButtons buttons, int) {
  events.push_back({ShownEvent::Message, std::string(text), std::string(title), icon, buttons, 0, 0});
  if (!answers_.empty()) {
    const MessageAnswer a = answers_.front();
    answers_.pop_front();
    return a;
  }
  // The script has run out, so the answer comes from a silent host called with 1 as its default
  // button.
  SilentUserInterface silent;
  return silent.Message(text, title, icon, buttons, 1);
}

std::optional<std::string> ScriptedUserInterface::InputBox(std::string_view prompt, std::string_view title,
                                                           std::string_view proposed) {
  events.push_back({ShownEvent::Input, std::string(prompt), std::string(title), MessageIcon::None,
                    MessageButtons::OkCancel, 0, 0});
  if (!inputs_.empty()) {
    auto a = inputs_.front();
    inputs_.pop_front();
    return a;
  }
  // With no scripted input left, the box is answered as if OK were pressed on the offered text.
  return std::string(proposed);
}

void ScriptedUserInterface::Status(std::string_view text, double seconds) {
  events.push_back({ShownEvent::Status, std::string(text), {}, MessageIcon::None, MessageButtons::Ok, seconds, 0});
}

void ScriptedUserInterface::Busy(std::string_view caption) {
  busy_ = true;
  events.push_back({ShownEvent::Busy, std::string(caption), {}, MessageIcon::None, MessageButtons::Ok, 0, 0});
}

void ScriptedUserInterface::BusyEnd() {
  busy_ = false;
  events.push_back({ShownEvent::BusyEnd, {}, {}, MessageIcon::None, MessageButtons::Ok, 0, 0});
}

void ScriptedUserInterface::TrappedError(std::string_view handler, int number, std::string_view text) {
  events.push_back(
      {ShownEvent::TrappedError, std::string(text), std::string(handler), MessageIcon::Critical, MessageButtons::OkCancel, 0, number});
}

// Only message boxes are listed, in the order they were shown; input boxes and statuses are left
// out.
std::vector<std::string> ScriptedUserInterface::Messages() const {
  std::vector<std::string> out;
  for (const auto& e : events)
    if (e.kind == ShownEvent::Message) out.push_back(e.text);
  return out;
}

std::vector<std::string> ScriptedUserInterface::Statuses() const {
  std::vector<std::string> out;
  for (const auto& e : events)
    if (e.kind == ShownEvent::Status) out.push_back(e.text);
  return out;
}

}  // namespace trovalin::test
