#pragma once
// What core code needs of the user: messages, questions, an input box, timed
// status texts and a busy indicator. The program implements it with windows;
// tests implement it with a script. The core never includes a window header.
#include <optional>
#include <string>
#include <string_view>

namespace trovalin {

enum class MessageIcon { None, Information, Exclamation, Critical, Question };
enum class MessageButtons { Ok, OkCancel, YesNo, YesNoCancel, RetryCancel, AbortRetryIgnore };
enum class MessageAnswer { Ok, Cancel, Yes, No, Retry, Abort, Ignore };

struct UserInterface {
  // An empty title shows the program's title.
  virtual MessageAnswer Message(std::string_view text, std::string_view title, MessageIcon icon,
                                MessageButtons buttons = MessageButtons::Ok, int defaultButton = 1) = 0;
  // The answer, or nothing when the user cancels.
  virtual std::optional<std::string> InputBox(std::string_view prompt, std::string_view title,
                                              std::string_view proposed) = 0;
  // A message in the status window that hides itself after the given seconds.
  virtual void Status(std::string_view text, double seconds) = 0;
  // As Status, but returns only when the window has hidden itself again.
  virtual void StatusModal(std::string_view text, double seconds) { Status(text, seconds); }
  // Hides the status window before its time is up (a no-op when none is shown).
  virtual void HideStatus() {}
  // The busy indicator: hourglass pointer and a caption ("Computing...");
  // calling it again changes the caption. BusyEnd restores the pointer.
  virtual void Busy(std::string_view caption) = 0;
  virtual void BusyEnd() = 0;
  // Lets pending window events run during a long computation.
  virtual void ProcessEvents() {}
  // A run-time failure trapped by the routine named `handler`.
  virtual void TrappedError(std::string_view handler, int number, std::string_view text) = 0;
  virtual ~UserInterface() = default;
};

// Answers every question with its first button, shows nothing. Used until the
// program installs its own host, and by computations that must stay silent.
class SilentUserInterface : public UserInterface {
 public:
  MessageAnswer Message(std::string_view, std::string_view, MessageIcon, MessageButtons buttons,
                        int) override;
  std::optional<std::string> InputBox(std::string_view, std::string_view, std::string_view) override {
    return std::nullopt;
  }
  void Status(std::string_view, double) override {}
  void Busy(std::string_view) override {}
  void BusyEnd() override {}
  void TrappedError(std::string_view, int, std::string_view) override {}
};

// The host that core routines talk to; never null.
UserInterface& Host();
// Installs a host (nullptr restores the silent one). The caller keeps it alive.
void SetHost(UserInterface* host);

// Shows the busy indicator for the lifetime of the object.
class BusyScope {
 public:
  BusyScope(UserInterface& ui, std::string_view caption) : ui_(ui) { ui_.Busy(caption); }
  ~BusyScope() { ui_.BusyEnd(); }
  BusyScope(const BusyScope&) = delete;
  BusyScope& operator=(const BusyScope&) = delete;

 private:
  UserInterface& ui_;
};

}  // namespace trovalin
