/*
 * Assembles the fixed English texts of the error box, the save-before-exit offer and the about
 * box's details. The support contact, version caption and web address are read from App() on each
 * call, so every text shows the state at that moment.
 */
#include "model/ShellMessages.h"

#include "model/AppState.h"

namespace trovalin {

std::string TrappedErrorMessage(std::string_view handlerName, std::string_view errorText, int errorNumber) {
  std::string m = "The following error was trapped by the ";
  m += handlerName;
  m += " error handler:\n\n";
  m += errorText;
  // The error number stays on the same line as the error text.
  m += " -- Error Code " + std::to_string(errorNumber) + "\n\n";
  m += "If you cannot resolve this problem, please contact " + App().SupportContact + "\n\n";
  m += "Click 'OK' to attempt to continue, or 'Cancel' to save your work and exit Trovalin.";
  return m;
}

std::string SaveBeforeExitMessage() {
  return "If you wish, you can save your work before Trovalin shuts down.  If you choose to save this "
         "flume, you will be given an opportunity to use a different filename.\n\n"
         "Do you want to save your work before Trovalin shuts down?";
}

std::string AboutDetailsMessage() {
  // A line of 72 dashes frames the details above and below.
  const std::string rule(72, '-');
  std::string m = App().VersionCaption + "\n" + rule + "\n";
  m += "To report problems or make suggestions\n";
  m += "for improvement, contact:\n\n";
  m += App().SupportContact + "\n\n";
  m += "The latest version of Trovalin is available at:\n";
  m += App().ProductWebAddress + "\n" + rule;
  return m;
}

}  // namespace trovalin
