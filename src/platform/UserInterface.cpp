/*
 * Supplies the silent host's answers and the process-wide current host, which starts as the silent
 * one and is swapped by SetHost.
 */
#include "platform/UserInterface.h"

namespace trovalin {

MessageAnswer SilentUserInterface::Message(std::string_view, std::string_view, MessageIcon,
                                           MessageButtons buttons, int) {
  // Picks the first button of each set: Yes for both yes/no sets, Retry, Abort, and Ok for Ok and
  // OkCancel.
  switch (buttons) {
    case MessageButtons::YesNo:
    case MessageButtons::YesNoCancel:
      return MessageAnswer::Yes;
    case MessageButtons::RetryCancel:
      return MessageAnswer::Retry;
    case MessageButtons::AbortRetryIgnore:
      return MessageAnswer::Abort;
    default:
      return MessageAnswer::Ok;
  }
}

namespace {
SilentUserInterface silentHost;
UserInterface* currentHost = &silentHost;
}  // namespace

UserInterface& Host() { return *currentHost; }

void SetHost(UserInterface* host) { currentHost = host != nullptr ? host : &silentHost; }

}  // namespace trovalin
